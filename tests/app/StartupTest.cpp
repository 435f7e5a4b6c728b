/*
 * Runs the start-up block in this process, with any login cancelled, and checks four things. A
 * program folder without its database gives one error box and ends the program. A folder with a
 * test database connects with no box. An application exception's text gets a full stop only when
 * it lacks one. The installation file's port reaches the connection. Each run resets the
 * terminated flag before and after, and deletes DM afterwards, so no state carries over into the
 * next test.
 */
#include "ExApplication.h"
#include "ExDatabaseLaz.h"
#include "ExException.h"
#include "ExInstalacao.h"
#include "MessageBoxRecorder.h"
#include "SeamOverrides.h"
#include "TestDatabase.h"
#include "uDM.h"
#include "uMainBlock.h"

#include <QFile>

namespace {

// Runs the start-up in this process and frees the data module afterwards.
struct StartupRun
{
    int ExitCode;
    bool Connected;
    bool Terminated;
};

// The login, when it comes, is cancelled.
StartupRun RunStartup()
{
    const ModalAnswer cancelLogin(mrCancel);
    // Cleared first so that a flag left set by an earlier run is not read as this run ending the
    // program.
    ExResetApplicationTerminated();
    StartupRun run;
    run.ExitCode = RunMainBlock();
    // DM is checked before use because a failed start may leave no data module to ask.
    run.Connected = DM && DM->Database()->Connected();
    run.Terminated = ExApplicationTerminated();
    delete DM;
    ExResetApplicationTerminated();
    return run;
}

} // namespace

TEST(Startup, MissingDatabaseShowsOneBoxAndEndsTheProgram)
{
    TestProgramDir dir;
    MessageBoxRecorder boxes;
    const StartupRun run = RunStartup();

    ASSERT_EQ(boxes.Requests().size(), 1);
    const TExMessageBoxRequest &box = boxes.Requests().first();
    EXPECT_EQ(box.Caption, "Corvalind Zelpar");
    EXPECT_EQ(box.DlgType, mtError);
    EXPECT_EQ(box.Buttons, TMsgDlgButtons(mbOK));
    EXPECT_TRUE(box.Text.contains("Dados.fdb")) << box.Text.toStdString();
    EXPECT_FALSE(box.Text.contains("I/O error") || box.Text.contains("TExIBConnection")) << box.Text.toStdString();
    // The advice text already ends with its own full stop, so the next check makes sure no second
    // one is added after it.
    EXPECT_TRUE(box.Text.endsWith(TExDatabaseLaz::ConnectAdvice()));  // ends with its own full stop
    EXPECT_FALSE(box.Text.endsWith(".."));
    EXPECT_TRUE(run.Terminated);
    EXPECT_FALSE(run.Connected);
    EXPECT_NE(run.ExitCode, 0);
    EXPECT_EQ(DM, nullptr);
}

TEST(Startup, ExistingDatabaseOpensWithoutAnyBox)
{
    TestProgramDir dir;
    CreateTestDatabase(dir.File("Dados.fdb"));
    MessageBoxRecorder boxes;
    const StartupRun run = RunStartup();

    EXPECT_TRUE(boxes.Requests().isEmpty());
    EXPECT_TRUE(run.Connected);
    EXPECT_FALSE(run.Terminated);
    EXPECT_EQ(run.ExitCode, 0);
}

TEST(Startup, ApplicationExceptionDisplayAddsAFullStopOnlyWhenMissing)
{
    // Each message is shown once, and the empty one shows as a lone "." because a full stop is
    // added to any text that lacks one.
    const struct
    {
        const char *Message;
        const char *Shown;
    } cases[] = {
        {"Falhou", "Falhou."},
        {"Falhou.", "Falhou."},
        {"Código 12", "Código 12."},
        {"", "."},
    };
    // Without this title the box's caption would not match the expected program name.
    ExSetApplicationTitle(QString::fromUtf8(kApplicationTitle));
    for (const auto &c : cases) {
        MessageBoxRecorder boxes;
        ExShowApplicationException(Exception(QString::fromUtf8(c.Message)));
        ASSERT_EQ(boxes.Requests().size(), 1);
        EXPECT_EQ(boxes.Requests().first().Text, QString::fromUtf8(c.Shown));
        EXPECT_EQ(boxes.Requests().first().Caption, "Corvalind Zelpar");
    }
}

TEST(Startup, InstallationSettingsGiveTheConnectionValues)
{
    TestProgramDir dir;
    CreateTestDatabase(dir.File("Dados.fdb"));
    {
        QFile file(dir.File("Config/Instalacao.ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Instalacao]\nBancoDadosPorta=3050\n");
    }
    RecarregarInstalacao();
    MessageBoxRecorder boxes;
    const ModalAnswer cancelLogin(mrCancel);
    ExResetApplicationTerminated();
    RunMainBlock();
    // The exit code is ignored here; DM is kept alive only long enough to read its connection
    // values.
    ASSERT_NE(DM, nullptr);
    EXPECT_EQ(DM->Database()->ServerPort(), 3050);
    EXPECT_EQ(DM->Database()->UserName(), "SYSDBA");
    EXPECT_EQ(DM->Database()->Password(), "quinbolex");
    EXPECT_TRUE(DM->Database()->Connected());
    delete DM;
    RecarregarInstalacao();
}
