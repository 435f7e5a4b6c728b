// The program's start-up driven end to end on a fresh embedded database: the shipped
// update file, the backup, the login and the main window.
#include "BancoVazio.h"
#include "DbField.h"
#include "ExApplication.h"
#include "ExCurl.h"
#include "ExDBGrid.h"
#include "ExDBUpdateConfirmDlg.h"
#include "ExDBUpdateItems.h"
#include "ExDatabaseLaz.h"
#include "ExGuard.h"
#include "ExInstalacao.h"
#include "ExPassEdit.h"
#include "ExShell.h"
#include "ExVersion.h"
#include "MessageBoxRecorder.h"
#include "PrivateFirebird.h"
#include "SchemaDatabase.h"
#include "SeamOverrides.h"
#include "TcpRelay.h"
#include "TestChild.h"
#include "TestHttpServer.h"
#include "WaitFor.h"
#include "WindowInput.h"
#include "WindowSystemKeys.h"
#include "uAtualizacao.h"
#include "uConfigGlobal.h"
#include "uConfigLocal.h"
#include "uDM.h"
#include "uFormPedidoEdit.h"
#include "uFormPessoaEdit.h"
#include "uFormPrincipal.h"
#include "uFormSenhaDlg.h"
#include "uMainBlock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <csignal>
#include <thread>
#include <unistd.h>
#include <QLineEdit>
#include <QPushButton>

namespace {

// A new installation: the empty database and the shipped update file.
struct NewInstallation
{
    NewInstallation()
    {
        ExInstallDBUpdateConfirmDlg();
        CriarBancoVazio(dir.File("Dados.fdb"), QStringLiteral("SYSDBA"), QString());
        QFile::copy(ShippedUpdateFile(), dir.File("Zelpar.dbu"));
    }
    TestProgramDir dir;
};

// What one start saw.
struct Start
{
    int ExitCode = -1;
    int UpdateQuestions = 0;
    int Logins = 0;
    bool WrongPasswordKeptTheLogin = false;
    QString MainTitle;
    int BoxesAtClose = -1;
    QList<TExMessageBoxRequest> Boxes;
};

// What a start does besides the answers: the main window's event loop (by default the
// window is closed at once) and the answer to other modal windows (by default Cancel).
struct Drive
{
    std::function<int(TFormPrincipal &)> MainLoop;
    std::function<int(QDialog &)> OtherWindows;
};

// Runs the start-up: the update is answered Yes (or No), the login first with a
// wrong password and then with the default one, and the main window is closed from
// its event loop; message boxes are answered BoxAnswer.
Start RunProgram(int updateAnswer = mrYes, int boxAnswer = mrOk, const Drive &drive = {})
{
    Start start;
    MessageBoxRecorder boxes(boxAnswer);
    const ModalAnswer answers([&](QDialog &dialog) -> int {
        if (qobject_cast<TExDBUpdateConfirmDlg *>(&dialog)) {
            ++start.UpdateQuestions;
            return updateAnswer;
        }
        auto *login = qobject_cast<TFormSenhaDlg *>(&dialog);
        if (!login)
            return drive.OtherWindows ? drive.OtherWindows(dialog) : int(mrCancel);
        ++start.Logins;
        login->show();
        login->edtSenha()->setText(QStringLiteral("80698"));
        login->btnOk()->click();
        start.WrongPasswordKeptTheLogin = login->isVisible() && login->edtSenha()->text().isEmpty();
        login->edtSenha()->setText(QStringLiteral("80697"));
        login->btnOk()->click();
        return login->result();
    });
    const auto loop = SetMainLoopSeam([&](TFormPrincipal &principal) {
        principal.AtualizarControles();
        start.MainTitle = principal.windowTitle();
        if (drive.MainLoop)
            return drive.MainLoop(principal);
        const int before = boxes.Requests().size();
        principal.close();
        start.BoxesAtClose = boxes.Requests().size() - before;
        return principal.isVisible() ? 1 : 0;
    });
    ExResetApplicationTerminated();
    start.ExitCode = RunMainBlock();
    SetMainLoopSeam(loop);
    start.Boxes = boxes.Requests();
    LiberarConfigGlobal();
    LiberarConfigLocal();
    delete DM;
    ExResetApplicationTerminated();
    return start;
}

QString ProgramVersion()
{
    TExFileVersion version;
    GetAppVersion(version);
    return VersionToStr(version, true);
}

// An empty database on the tests' private server, its update to be confirmed.
QString BancoVazioNoServidor(PrivateFirebird &server)
{
    const QString banco = server.DataFile("Dados.fdb");
    CriarBancoVazio(server.ConnectionString(banco), server.UserName(), server.Password());
    ExInstallDBUpdateConfirmDlg();
    return banco;
}

} // namespace

TEST(StartupFlow, ANewInstallationIsUpdatedBackedUpAndReachesTheMainWindow)
{
    NewInstallation install;
    const Start first = RunProgram();

    EXPECT_EQ(first.UpdateQuestions, 1);
    EXPECT_EQ(QDir(install.dir.Path()).entryList({"Dados.fdb-*.zuv"}).size(), 1) << "one backup before the update";
    EXPECT_EQ(first.Logins, 1);
    EXPECT_TRUE(first.WrongPasswordKeptTheLogin);
    EXPECT_EQ(first.MainTitle, "Corvalind Zelpar " + ProgramVersion()) << "no company before the first import, no bare separator";
    EXPECT_EQ(first.BoxesAtClose, 0) << "no backup program: closing asks nothing";
    EXPECT_EQ(first.ExitCode, 0);
    QStringList texts;
    for (const auto &box : first.Boxes)
        texts << box.Text;
    EXPECT_TRUE(texts.contains("Senha inválida.")) << texts.join(" | ").toStdString();

    const Start second = RunProgram();
    EXPECT_EQ(second.UpdateQuestions, 0);
    EXPECT_EQ(second.Logins, 1);
    EXPECT_EQ(second.ExitCode, 0);
}

TEST(StartupFlow, ASecondStartOnTheSameDatabaseSaysTheProgramIsAlreadyOpen)
{
    NewInstallation install;
    QProcess first;  // a program that holds the database, as the first start does
    first.start(QStringLiteral(ZELPAR_TEST_HOLD_DATABASE), {install.dir.File("Dados.fdb")});
    ASSERT_TRUE(first.waitForReadyRead(30000)) << first.readAllStandardError().toStdString();
    ASSERT_EQ(first.readLine().trimmed(), "aberto");

    const Start second = RunProgram();
    first.closeWriteChannel();
    EXPECT_TRUE(first.waitForFinished(30000));
    ASSERT_EQ(second.Boxes.size(), 1);
    EXPECT_EQ(second.Boxes.first().Text, "O programa já está aberto neste computador.");
    EXPECT_EQ(second.Boxes.first().Caption, "Corvalind Zelpar");
    EXPECT_EQ(second.UpdateQuestions, 0);
    EXPECT_EQ(second.Logins, 0);
    EXPECT_NE(second.ExitCode, 0);

    // Once the other program has closed, the database opens.
    const Start third = RunProgram();
    EXPECT_EQ(third.Logins, 1);
    EXPECT_EQ(third.ExitCode, 0);
}

TEST(StartupFlow, TwoComputersOnOneServersDatabaseBothReachTheMainWindowAndOfferTheBackupAtClose)
{
    PrivateFirebird server;
    ASSERT_TRUE(server.Failure().isEmpty()) << server.Failure().toStdString();
    const QString banco = BancoVazioNoServidor(server);
    QProcess primeiro;  // the first computer, still attached through the server while the second starts
    for (int computador = 1; computador <= 2; ++computador) {
        TestProgramDir dir;
        QFile::copy(ShippedUpdateFile(), dir.File("Zelpar.dbu"));
        QFile zuv(dir.File("ZUV.exe"));
        ASSERT_TRUE(zuv.open(QIODevice::WriteOnly));
        zuv.close();
        QFile instalacao(dir.File("Config/Instalacao.ini"));
        ASSERT_TRUE(instalacao.open(QIODevice::WriteOnly));
        instalacao.write(server.Instalacao(banco));
        instalacao.close();
        RecarregarInstalacao();

        const Start start = RunProgram(mrYes, mrNo);
        EXPECT_EQ(start.UpdateQuestions, computador == 1 ? 1 : 0) << computador;
        EXPECT_EQ(start.Logins, 1) << computador;
        EXPECT_EQ(start.ExitCode, 0) << computador;
        EXPECT_FALSE(QFile::exists(dir.File("Dados.fdb")));
        // No database file in the program folder, yet the backup program is offered.
        EXPECT_EQ(start.BoxesAtClose, 1) << computador;
        EXPECT_EQ(start.Boxes.last().Text, "Fazer cópia de segurança agora?");
        if (computador == 1) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("ISC_USER", server.UserName());
            env.insert("ISC_PASSWORD", server.Password());
            primeiro.setProcessEnvironment(env);
            primeiro.start(QStringLiteral(ZELPAR_TEST_HOLD_DATABASE), {server.ConnectionString(banco)});
            ASSERT_TRUE(primeiro.waitForReadyRead(30000)) << primeiro.readAllStandardError().toStdString();
            ASSERT_EQ(primeiro.readLine().trimmed(), "aberto");
        }
    }
    primeiro.closeWriteChannel();
    EXPECT_TRUE(primeiro.waitForFinished(30000));
    RecarregarInstalacao();
}

TEST(StartupFlow, AShippedUpdateRecordsItsVersionsInTheSettingsTable)
{
    NewInstallation install;
    RunProgram();
    auto db = NewTestConnection(install.dir.File("Dados.fdb"));
    db->Open();
    TExDBUpdateItems items;
    items.LoadFromFile(ShippedUpdateFile());
    items.Last();
    EXPECT_EQ(Scalar(*db, "SELECT Valor FROM Config WHERE Nome = 'VersaoBancoDados'").AsString(),
              QString::number(items.Version()));
}

TEST(StartupFlow, ADeclinedUpdateEndsTheStartWithTheAbortMessage)
{
    NewInstallation install;
    const Start start = RunProgram(mrNo);

    ASSERT_EQ(start.Boxes.size(), 1);
    EXPECT_EQ(start.Boxes.first().Text, "Operação abortada.");
    EXPECT_EQ(start.Logins, 0);
    EXPECT_NE(start.ExitCode, 0);
}

TEST(StartupFlow, ADatabaseWithoutTheSettingsTableGivesAClearError)
{
    TestProgramDir dir;
    CreateTestDatabase(dir.File("Dados.fdb"));
    QFile::copy(ShippedUpdateFile(), dir.File("Zelpar.dbu"));
    const Start start = RunProgram();

    ASSERT_EQ(start.Boxes.size(), 1);
    EXPECT_TRUE(start.Boxes.first().Text.contains("tabela de configurações")) << start.Boxes.first().Text.toStdString();
    EXPECT_FALSE(start.Boxes.first().Text.contains("Table unknown"));
    EXPECT_EQ(start.UpdateQuestions, 0);
    EXPECT_EQ(start.Logins, 0);
}

TEST(StartupFlow, AnErrorWhileTheMainWindowIsBuiltIsShownAndEndsTheProgramInOrder)
{
    NewInstallation install;
    ASSERT_EQ(RunProgram().ExitCode, 0);
    // "Config" becomes a file: the settings folder cannot be made.
    ASSERT_TRUE(QDir(install.dir.File("Config")).removeRecursively());
    {
        QFile file(install.dir.File("Config"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const Start start = RunProgram();

    EXPECT_NE(start.ExitCode, 0);
    EXPECT_TRUE(start.MainTitle.isEmpty()) << "the main window's event loop never ran";
    ASSERT_FALSE(start.Boxes.isEmpty());
    EXPECT_TRUE(start.Boxes.last().Text.contains("Não foi possível criar a pasta")) << start.Boxes.last().Text.toStdString();
    EXPECT_EQ(start.Boxes.last().DlgType, mtError);
}

// Stands in while nothing of the program handles SIGTERM, so that the signal a test
// raises cannot end the test itself.
volatile sig_atomic_t g_sigtermUnhandled = 0;

namespace {

// Runs the program on an installation that has started once: the main window's loop
// opens a window through Abrir and ends where nothing else ends it; Janela answers the
// modal windows (it raises the signal and runs the window's own loop); message boxes
// are answered BoxAnswer.
Start RunProgramUntilSignal(const std::function<void()> &abrir, const std::function<int(QDialog &)> &janela,
                            int boxAnswer = mrOk)
{
    struct sigaction own{}, previous{};
    own.sa_handler = [](int) { g_sigtermUnhandled = 1; };
    sigemptyset(&own.sa_mask);
    EXPECT_EQ(sigaction(SIGTERM, &own, &previous), 0);
    g_sigtermUnhandled = 0;
    Drive drive;
    drive.OtherWindows = janela;
    drive.MainLoop = [&](TFormPrincipal &) {
        QTimer::singleShot(0, [&] { ExGuard([&] { abrir(); }); });
        QTimer limit;  // ends the loop where nothing else does
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        limit.start(20000);
        return QApplication::exec();
    };
    const Start start = RunProgram(mrYes, boxAnswer, drive);
    sigaction(SIGTERM, &previous, nullptr);
    EXPECT_EQ(g_sigtermUnhandled, 0) << "the program handles the signal";
    for (const TExMessageBoxRequest &box : start.Boxes)
        EXPECT_NE(box.Text, QStringLiteral("Deseja salvar as alterações?"));
    return start;
}

// A window of the program shown and active, as the user meets it.
void Exibir(QDialog &janela)
{
    janela.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&janela));
    janela.activateWindow();
    QApplication::setActiveWindow(&janela);
}

// The customer window opened for a new customer, as its command does.
void IncluirCliente()
{
    ConfigGlobal().SetClienteCadastrar(true);
    TFormPessoaEdit::IncluirPessoa(static_cast<TExCustomDataSet *>(nullptr));
}

void Teclar(Qt::Key key)
{
    QTest::keyClick(QApplication::focusWidget(), key);
}

} // namespace

TEST(StartupFlow, ASigtermCancelsTheEditInProgressAsksNothingAndEndsTheProgramWithZero)
{
    NewInstallation install;
    ASSERT_EQ(RunProgram().ExitCode, 0);
    int stateAfter = -1;
    const Start start = RunProgramUntilSignal(
        IncluirCliente,
        [&](QDialog &dialog) {
            auto *edit = qobject_cast<TFormPessoaEdit *>(&dialog);
            if (!edit)
                return int(mrCancel);
            edit->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(edit));
            auto *nome = edit->findChild<QWidget *>(QStringLiteral("edtNome"));
            if (!nome) {
                ADD_FAILURE() << "no edtNome";
                return int(mrCancel);
            }
            nome->setFocus();
            QTest::keyClicks(nome, QStringLiteral("CLIENTE EM EDICAO"));
            EXPECT_EQ(edit->dsPrincipal()->State(), dsInsert);
            ::raise(SIGTERM);
            const int result = edit->exec();  // the window's own loop, where the signal arrives
            stateAfter = edit->dsPrincipal()->State();
            return result;
        });

    EXPECT_EQ(start.ExitCode, 0);
    EXPECT_EQ(stateAfter, dsBrowse) << "the new customer was dropped";
    auto db = NewTestConnection(install.dir.File("Dados.fdb"));
    db->Open();
    EXPECT_EQ(Scalar(*db, "SELECT COUNT(*) FROM Pessoa WHERE Nome = 'CLIENTE EM EDICAO'").AsLargeInt(), 0);
}

// The order window ends on a SIGTERM as on Esc, without its questions: the row being
// typed goes, and a new order left without items is not kept; one with an item is.
TEST(StartupFlow, ASigtermDropsANewOrderWithoutItemsAndKeepsOneWithAnItem)
{
    NewInstallation install;
    ASSERT_EQ(RunProgram().ExitCode, 0);
    auto db = NewTestConnection(install.dir.File("Dados.fdb"));
    db->Open();
    for (const char *sql :
         {"INSERT INTO Pessoa (Id, Codigo, UUID, Nome, Cliente, Importado) VALUES (1, 100, 'pe1', 'ANA', 1, 1)",
          "INSERT INTO Pessoa (Id, Codigo, UUID, Nome, Cliente, Importado) VALUES (50, 500, 'pe50', 'RITA', 2, 1)",
          "INSERT INTO TabelaPreco VALUES (1, 'tp1', 1, 'A VISTA', 1, 1)",
          "INSERT INTO Produto (Id, UUID, Codigo, Descricao, PrecoVenda, Importado) "
          "VALUES (1, 'pr1', 'P1', 'CANETA', 10, 1)"})
        Exec(*db, QString::fromUtf8(sql));
    db->Close();

    for (const bool comItem : {true, false}) {
        SCOPED_TRACE(comItem ? "an item posted" : "no item");
        const Start start = RunProgramUntilSignal(
            [] {
                ConfigGlobal().SetVendedor_Id(50);
                TFormPedidoEdit::IncluirPedido(static_cast<TExCustomDataSet *>(nullptr));
            },
            [&](QDialog &dialog) {
                auto *pedido = qobject_cast<TFormPedidoEdit *>(&dialog);
                if (!pedido)
                    return int(mrCancel);
                Exibir(*pedido);
                QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("100"));
                for (int i = 0; i < 10 && QApplication::focusWidget() != pedido->grdPedidoItem(); ++i)
                    Teclar(Qt::Key_Tab);
                Teclar(Qt::Key_Return);  // the first row writes the header
                if (comItem) {
                    // Each key to what has the focus: the grid's first key opens its editor.
                    QTest::keyClick(QApplication::focusWidget(), 'P');
                    QTest::keyClick(QApplication::focusWidget(), '1');
                    Teclar(Qt::Key_Tab);
                    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1"));
                    Teclar(Qt::Key_Return);  // posts the item and begins the next row
                }
                EXPECT_EQ(pedido->dsPedidoItem()->State(), dsInsert);
                EXPECT_FALSE(pedido->dsPrincipal()->FieldByName(QStringLiteral("Id"))->IsNull());
                ::raise(SIGTERM);
                return pedido->exec();  // the window's own loop, where the signal arrives
            });
        EXPECT_EQ(start.ExitCode, 0);
        for (const TExMessageBoxRequest &box : start.Boxes)
            EXPECT_NE(box.Text, QStringLiteral("Confirmar este pedido?"));
        db->Open();
        EXPECT_EQ(Scalar(*db, "SELECT LIST(QtdItem) FROM Pedido").AsString(), "1")
            << "the order with its item, and no other";
        db->Close();
    }
}

namespace {

constexpr char kClienteNoServidor[] = "CLIENTE NO SERVIDOR";

// The program on a server's database reached through a relay that holds the server's
// answers while a new customer is saved: an Esc and a SIGTERM arrive while the save
// waits, and the answers come later. Exits with the program's status; 7 when the Esc
// reached a window while the row was being written, 8 when the save did not end as a
// save ends (its AfterPost, no message).
const bool g_salvarComSinal = RegisterTestChild(QStringLiteral("SalvarComSinal"), [](const QStringList &args) {
    SetAppDirOverride(args.value(0));
    TcpRelay relay(args.value(1).toInt());
    QFile instalacao(QDir(args.value(0)).filePath(QStringLiteral("Config/Instalacao.ini")));
    if (relay.Port() == 0 || !instalacao.open(QIODevice::WriteOnly))
        return 2;
    instalacao.write(args.value(2).arg(relay.Port()).toUtf8());
    instalacao.close();
    RecarregarInstalacao();
    bool teclaDuranteGravacao = false;
    bool gravou = false;
    QStringList erros;
    const Start start = RunProgramUntilSignal(
        IncluirCliente,
        [&](QDialog &dialog) {
            auto *edit = qobject_cast<TFormPessoaEdit *>(&dialog);
            if (!edit)
                return int(mrCancel);
            Exibir(*edit);
            auto *nome = edit->findChild<QWidget *>(QStringLiteral("edtNome"));
            if (!nome)
                return int(mrCancel);
            nome->setFocus();
            QTest::keyClicks(nome, QString::fromUtf8(kClienteNoServidor));
            TDataSet *pessoa = edit->dsPrincipal();
            pessoa->FieldByName(QStringLiteral("TipoPessoa"))->SetText(QStringLiteral("Física"));
            pessoa->FieldByName(QStringLiteral("CPF_CNPJ"))->SetText(QStringLiteral("529.982.247-25"));
            // Keys are seen where the application gets them, before any window.
            struct Teclas : QObject
            {
                TDataSet *Pessoa;
                bool &Durante;
                Teclas(TDataSet *pessoa, bool &durante) : Pessoa(pessoa), Durante(durante) {}
                bool eventFilter(QObject *, QEvent *event) override
                {
                    if (event->type() == QEvent::KeyPress && Pessoa->Writing())
                        Durante = true;
                    return false;
                }
            } teclas(pessoa, teclaDuranteGravacao);
            qApp->installEventFilter(&teclas);
            pessoa->AfterPost = [&](TDataSet *) { gravou = true; };
            QWindow *janela = edit->windowHandle();
            relay.HoldAnswers(true);
            const int pedidos = relay.Requests();
            std::thread fora([&relay, janela, pedidos] {
                // Once the save has asked the server, whose answer is held.
                WaitFor([&] { return relay.Requests() > pedidos; }, std::chrono::seconds(30));
                PressKeyFromWindowSystem(janela, Qt::Key_Escape);
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                ::kill(::getpid(), SIGTERM);
                std::this_thread::sleep_for(std::chrono::milliseconds(700));
                relay.HoldAnswers(false);
            });
            {
                MessageBoxRecorder caixas;
                ClickButton(edit->btnOk());  // the save, waiting for the held answers
                fora.join();
                for (const TExMessageBoxRequest &box : caixas.Requests())
                    erros << box.Text;
            }
            // The window's own loop, where what waited arrives.
            const int result = edit->isVisible() ? edit->exec() : edit->result();
            qApp->removeEventFilter(&teclas);
            return result;
        });
    for (const QString &erro : erros)
        std::printf("na gravação: %s\n", qPrintable(erro));
    std::printf("gravou=%d tecla=%d saida=%d\n", int(gravou), int(teclaDuranteGravacao), start.ExitCode);
    std::fflush(stdout);
    if (teclaDuranteGravacao)
        return 7;
    if (!gravou || !erros.isEmpty())
        return 8;  // the save did not end as a save ends
    return start.ExitCode;
});

} // namespace

// A SIGTERM and an Esc that arrive while a new customer's save waits for the server
// neither undo the save nor crash the program: the end comes once the save is over,
// with status 0, and the database holds the whole row or nothing.
TEST(StartupFlow, ASigtermAndAnEscWhileASaveWaitsForTheServerEndTheProgramAfterTheSave)
{
    PrivateFirebird server;
    ASSERT_TRUE(server.Failure().isEmpty()) << server.Failure().toStdString();
    const QString banco = BancoVazioNoServidor(server);
    TestProgramDir dir;
    QFile::copy(ShippedUpdateFile(), dir.File("Zelpar.dbu"));
    WriteInstalacao(dir, server.Instalacao(banco, 0, 10));
    ASSERT_EQ(RunProgram().ExitCode, 0);

    // The port is the relay's, known in the child.
    QString instalacao = QString::fromUtf8(server.Instalacao(banco, 1, 10));
    instalacao.replace(QStringLiteral("BancoDadosPorta=1\n"), QStringLiteral("BancoDadosPorta=%1\n"));
    const TestChildEnd end =
        RunTestChild(QStringLiteral("SalvarComSinal"), {dir.Path(), QString::number(server.Port()), instalacao}, 90000);
    RecarregarInstalacao();

    EXPECT_TRUE(end.Finished) << end.Output.toStdString();
    EXPECT_FALSE(end.Crashed) << end.Output.toStdString();
    EXPECT_EQ(end.Code, 0) << end.Output.toStdString();
    auto db = server.NewConnection(banco);
    db->Open();
    const qint64 linhas =
        Scalar(*db, QStringLiteral("SELECT COUNT(*) FROM Pessoa WHERE Nome = '%1'").arg(kClienteNoServidor)).AsLargeInt();
    EXPECT_LE(linhas, 1);
    if (linhas == 1) {
        EXPECT_FALSE(Scalar(*db, QStringLiteral("SELECT UUID FROM Pessoa WHERE Nome = '%1'").arg(kClienteNoServidor))
                         .AsString()
                         .isEmpty())
            << "the whole row";
    }
}

// The program itself, in a program folder of its own on the offscreen platform: from
// the moment its data module stands (the database opening, or the login waiting
// behind the default-password warning), SIGTERM and SIGINT end it as a closed main
// window does, with status 0.
TEST(StartupFlow, TheProgramEndsWithStatusZeroOnSigtermAndOnSigint)
{
    NewInstallation install;
    ASSERT_EQ(RunProgram().ExitCode, 0);
    // The program folder is the executable's own folder.
    const QString program = install.dir.File("zelpar");
    if (::link(ZELPAR_PROGRAM, QFile::encodeName(program).constData()) != 0) {
        ASSERT_TRUE(QFile::copy(QStringLiteral(ZELPAR_PROGRAM), program));
    }
    for (const int signal : {SIGTERM, SIGINT}) {
        QTemporaryDir temp;  // its marker and temporary files, apart from every other program's
        ASSERT_TRUE(temp.isValid());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("TMPDIR"), temp.path());
        QProcess zelpar;
        zelpar.setProcessEnvironment(env);
        zelpar.start(program, {});
        ASSERT_TRUE(zelpar.waitForStarted(10000)) << signal;
        // The marker that tells other programs it runs comes with its data module.
        QElapsedTimer waited;
        waited.start();
        while (!QFileInfo::exists(temp.filePath(QStringLiteral("CorvalindZelpar"))) && waited.elapsed() < 60000 &&
               zelpar.state() == QProcess::Running)
            zelpar.waitForFinished(50);
        ASSERT_EQ(zelpar.state(), QProcess::Running) << zelpar.readAllStandardError().toStdString();
        ASSERT_TRUE(QFileInfo::exists(temp.filePath(QStringLiteral("CorvalindZelpar"))));
        ASSERT_EQ(::kill(pid_t(zelpar.processId()), signal), 0);
        const bool ended = zelpar.waitForFinished(10000);
        if (!ended)
            zelpar.kill();
        EXPECT_TRUE(ended) << "signal " << signal;
        EXPECT_EQ(zelpar.exitStatus(), QProcess::NormalExit) << "signal " << signal;
        EXPECT_EQ(zelpar.exitCode(), 0) << "signal " << signal << " "
                                        << zelpar.readAllStandardError().toStdString();
        zelpar.waitForFinished(10000);
    }
    // The database is whole: it opens again.
    auto db = NewTestConnection(install.dir.File("Dados.fdb"));
    db->Open();
    EXPECT_TRUE(db->Connected());
}

// A SIGTERM that comes while the update's installer downloads ends the program once
// the download has returned (it stops short for the end): no installer is started, and
// nothing more is asked or told.
TEST(StartupFlow, ASigtermDuringTheUpdatesDownloadEndsTheProgramAfterItAndStartsNoInstaller)
{
    NewInstallation install;
    ASSERT_EQ(RunProgram().ExitCode, 0);
    // The installer comes slowly: a byte every 2 ms, thirty seconds at least; the
    // signal is sent as its download begins.
    const QByteArray instalador(15000, 'I');
    std::atomic<qint64> sinal{0};
    QElapsedTimer relogio;
    relogio.start();
    TestHttpServer site(TestHttpServer::Tls, [&](const TestHttpRequest &r) {
        if (r.Target == "/zelpar.upd")
            return TestHttpResponse::Ok("Versao=99.0\nDownload=" + r.Header("Host").prepend("https://") +
                                        "/instalar.exe\nSHA256=" +
                                        QCryptographicHash::hash(instalador, QCryptographicHash::Sha256).toHex() + "\n");
        sinal = relogio.elapsed();
        ::kill(::getpid(), SIGTERM);
        TestHttpResponse lento = TestHttpResponse::Ok(instalador);
        lento.TrickleMs = 2;
        return lento;
    });
    ExSetTrustedCAFile(TestHttpServer::CAFile());
    WriteInstalacao(install.dir, "[Instalacao]\nEnderecoAtualizacao=" + site.Url("/zelpar.upd").toUtf8() + "\n");
    QList<TExShellRequest> iniciados;
    SeamOverride<TExShellFunc, ExSetShellSeam> shell([&](const TExShellRequest &r) {
        iniciados.append(r);
        return QString();
    });
    const Start start = RunProgramUntilSignal([] { VerificarAtualizacao(false); },
                                              [](QDialog &download) { return download.exec(); }, mrYes);
    const qint64 fim = relogio.elapsed();
    QFile::remove(install.dir.File("Config/Instalacao.ini"));
    RecarregarInstalacao();
    ExSetTrustedCAFile(QString());
    for (const TExShellRequest &r : iniciados)  // a started installer's folder outlives the program
        if (r.FileName.endsWith(QLatin1String("instalar_zelpar.exe")))
            QDir(QFileInfo(r.FileName).absolutePath()).removeRecursively();

    EXPECT_EQ(start.ExitCode, 0);
    EXPECT_TRUE(iniciados.isEmpty()) << iniciados.first().FileName.toStdString();
    QStringList textos;
    for (const TExMessageBoxRequest &box : start.Boxes)
        textos << box.Text;
    ASSERT_FALSE(textos.isEmpty());
    EXPECT_TRUE(textos.last().startsWith("Existe uma nova versão deste programa.")) << textos.join(" | ").toStdString();
    EXPECT_EQ(site.Targets(), QStringList({"GET /zelpar.upd", "GET /instalar.exe"}));
    ASSERT_GT(sinal.load(), 0);
    EXPECT_LT(fim - sinal, 15000) << "the download went on to its end";
}
