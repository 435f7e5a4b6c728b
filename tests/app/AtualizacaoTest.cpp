/*
 * Tests VerificarAtualizacao, the update check, against a local HTTPS server that serves the
 * information file and the installer. The shell, the message boxes, the clock and, for the timer,
 * the reachability are replaced by seams that record calls or give answers. The AtualizacaoTest
 * fixture points Instalacao.ini at the server, and each test fills the information file's lines
 * (Versao, Mensagem, Pagina, Download, SHA256) before calling the check, silent (true) or from the
 * menu (false). Each test then checks what was fetched, which boxes appeared and what the shell
 * was asked to open. AtualizacaoPeloTimer starts the same check from the data module's timer, on a
 * test database.
 */
#include "DataModuleFixture.h"
#include "ErrorOf.h"
#include "ExDialogs.h"
#include "ExApplication.h"
#include "ExCurl.h"
#include "ExHTTP.h"
#include "ExInternet.h"
#include "ExInstalacao.h"
#include "ExShell.h"
#include "ExSysUtil.h"
#include "ExVersion.h"
#include "ExWaitDlg.h"
#include "MessageBoxRecorder.h"
#include "SeamOverrides.h"
#include "TestHttpServer.h"
#include "TestProgramDir.h"
#include "Typist.h"
#include "uAtualizacao.h"
#include "uConfigLocal.h"
#include "uDM.h"
#include "uGanchos.h"
#include "uMainBlock.h"

#include <QCryptographicHash>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QTest>
#include <atomic>
#include <gtest/gtest.h>

namespace {

using Shell = SeamOverride<TExShellFunc, ExSetShellSeam>;

// The maker's site on a local HTTPS server: the information file at "/zelpar.upd",
// the installer at "/instalar.exe".
class AtualizacaoTest : public ::testing::Test
{
protected:
    // The program folder of the test; the address is written into its Config/Instalacao.ini.
    TestProgramDir dir;
    // The handler reads info and infoStatus as each request arrives, so a test can change them
    // between checks. Any other target receives the installer.
    TestHttpServer site{TestHttpServer::Tls, [this](const TestHttpRequest &r) {
                            if (r.Target == "/zelpar.upd")
                                return TestHttpResponse{infoStatus, {}, info};
                            return TestHttpResponse::Ok(installer);
                        }};
    QByteArray info;
    int infoStatus = 200;
    // Fixed bytes, so tests can compute their SHA-256 for the information file and compare the
    // saved download with them.
    const QByteArray installer = QByteArray(50000, 'I');
    // A fixed clock, so the day a check stores is always the day Today() computes.
    FixedClock clock{QDateTime(QDate(2024, 5, 10), QTime(9, 0))};
    QList<TExShellRequest> shell;
    // Records each shell request and reports success with an empty string, so nothing is actually
    // opened or run.
    Shell shellSeam{[this](const TExShellRequest &r) {
        shell.append(r);
        return QString();
    }};
    ModalAnswer runWindows{[](QDialog &form) { return form.exec(); }};

    void SetUp() override
    {
        // Makes the HTTPS client accept the test server's certificate; TearDown clears it again.
        ExSetTrustedCAFile(TestHttpServer::CAFile());
        SetAddress(site.Url(QStringLiteral("/zelpar.upd")));
    }
    void TearDown() override
    {
        // Undoes every global the check touches, so the next test starts with no stored day and
        // with the program not marked as terminated.
        ExSetTrustedCAFile(QString());
        LiberarConfigLocal();
        RecarregarInstalacao();
        ExResetApplicationTerminated();
        // A started installer leaves its download folder behind; that whole folder is removed
        // here.
        for (const TExShellRequest &r : shell)
            if (r.FileName.endsWith(QLatin1String("instalar_zelpar.exe")))
                QDir(QFileInfo(r.FileName).absolutePath()).removeRecursively();
    }
    void SetAddress(const QString &url)
    {
        QFile ini(dir.File(QStringLiteral("Config/Instalacao.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // Replaces the whole file with the one key; RecarregarInstalacao then makes the program
        // read the new address.
        ini.write("[Instalacao]\nEnderecoAtualizacao=" + url.toUtf8() + "\n");
        ini.close();
        RecarregarInstalacao();
    }
    // Counts only GET requests for the information file, not those for the installer.
    int Fetches() const { return int(site.Targets().count(QStringLiteral("GET /zelpar.upd"))); }
    // The day number the check stores as DataAtualizacao, counted from the same day zero as the
    // fixed clock's date.
    static int Today() { return int(QDate(1899, 12, 30).daysTo(QDate(2024, 5, 10))); }
    // The running program's version, so an information file can offer exactly the installed
    // version.
    static QByteArray CurrentVersion()
    {
        TExFileVersion v;
        GetAppVersion(v);
        return VersionToStr(v, true).toLatin1();
    }
};

TEST_F(AtualizacaoTest, SilentChecksFetchOnceADayAndTheMenuFetchesAgain)
{
    info = "Versao=" + CurrentVersion() + "\r\n";
    // The second silent check finds today already stored and does not fetch again.
    VerificarAtualizacao(true);
    VerificarAtualizacao(true);
    EXPECT_EQ(Fetches(), 1);
    EXPECT_EQ(ConfigLocal()->ReadIntegerDef(QStringLiteral("DataAtualizacao"), 0), Today());
    MessageBoxRecorder boxes;
    // The menu check ignores the stored day, fetches again and reports the equal version.
    VerificarAtualizacao(false);
    EXPECT_EQ(Fetches(), 2);
    ASSERT_EQ(boxes.Requests().size(), 1);  // the equal version, from the menu only
    EXPECT_EQ(boxes.Requests()[0].Text, QStringLiteral("Não existe atualização disponível no momento."));
}

TEST_F(AtualizacaoTest, TheMessageAppearsUnderTheQuestionLineByLine)
{
    // Each '|' in Mensagem becomes a line break, and the message sits below the question after an
    // empty line.
    info = "Versao=99.0\nMensagem=Novidades:|- item 1|- item 2\n";
    MessageBoxRecorder boxes(mrNo);
    VerificarAtualizacao(false);
    ASSERT_EQ(boxes.Requests().size(), 1);
    EXPECT_EQ(boxes.Requests()[0].Text, QStringLiteral("Existe uma nova versão deste programa.\nDeseja atualizar "
                                                       "agora?\n\nNovidades:\n- item 1\n- item 2"));
    EXPECT_EQ(boxes.Requests()[0].DlgType, mtWarning);
    EXPECT_EQ(boxes.Requests()[0].Buttons, mbYes | mbNo);
    EXPECT_TRUE(shell.isEmpty());
}

TEST_F(AtualizacaoTest, YesOpensThePageMaximisedAndTheProgramKeepsRunning)
{
    // With Pagina given, Yes opens the page rather than the Download address.
    info = "Versao=99.0\nPagina=https://example.invalid/novidades\nDownload=https://example.invalid/x.exe\n";
    MessageBoxRecorder boxes(mrYes);
    VerificarAtualizacao(false);
    ASSERT_EQ(shell.size(), 1);
    EXPECT_EQ(shell[0].FileName, QStringLiteral("https://example.invalid/novidades"));
    EXPECT_EQ(shell[0].ShowMode, swMaximized);
    EXPECT_FALSE(ExApplicationTerminated());
}

TEST_F(AtualizacaoTest, AWrongOrMissingDigestNeverStartsTheInstaller)
{
    const QByteArray download = site.Url(QStringLiteral("/instalar.exe")).toUtf8();
    // Two cases: a digest of 64 'a' characters that does not match the installer, and no SHA256
    // line at all.
    for (const QByteArray &digestLine : {QByteArray("SHA256=" + QByteArray(64, 'a')), QByteArray()}) {
        shell.clear();
        info = "Versao=99.0\nDownload=" + download + "\n" + digestLine + "\n";
        MessageBoxRecorder boxes(mrYes);
        VerificarAtualizacao(false);
        ASSERT_EQ(shell.size(), 1) << digestLine.constData();
        EXPECT_EQ(shell[0].FileName, QString::fromUtf8(download));  // opened in the browser
        EXPECT_EQ(boxes.Requests().size(), 2);  // the question, then why
        EXPECT_FALSE(ExApplicationTerminated());
    }
}

TEST_F(AtualizacaoTest, AnHttpAddressOrAFailedFetchStoresNothing)
{
    MessageBoxRecorder boxes;
    // A plain http address is never fetched.
    SetAddress(QStringLiteral("http://localhost:%1/zelpar.upd").arg(site.Port()));
    VerificarAtualizacao(false);
    EXPECT_EQ(Fetches(), 0);

    SetAddress(site.Url(QStringLiteral("/zelpar.upd")));
    // The server answers 404 while the body still offers a newer version. The box names the
    // status, and no day is stored.
    infoStatus = 404;
    info = "Versao=99.0\n";
    VerificarAtualizacao(false);
    EXPECT_EQ(Fetches(), 1);
    ASSERT_EQ(boxes.Requests().size(), 2);
    EXPECT_TRUE(boxes.Requests()[1].Text.contains(QStringLiteral("404")));
    // Still zero after a failed check, so a silent check later that day still fetches.
    EXPECT_EQ(ConfigLocal()->ReadIntegerDef(QStringLiteral("DataAtualizacao"), 0), 0);
}

TEST_F(AtualizacaoTest, AnInstallerWithTheDigestIsStartedWithTheProgramFolder)
{
    // The digest is written in upper case, and it is still accepted.
    const QByteArray digest = QCryptographicHash::hash(installer, QCryptographicHash::Sha256).toHex();
    info = "Versao=99.0\nDownload=" + site.Url(QStringLiteral("/instalar.exe")).toUtf8() + "\nSHA256=" +
           digest.toUpper() + "\n";
    MessageBoxRecorder boxes(mrYes);
    // Starting the installer ends the check with EAbort and marks the application terminated.
    EXPECT_THROW(VerificarAtualizacao(false), EAbort);  // the silent end after the start
    ASSERT_EQ(shell.size(), 1);
    // The installer receives the program folder, quoted, as /DIR.
    EXPECT_EQ(shell[0].Parameters, QStringLiteral("/DIR=\"%1\"").arg(AppDir()));
    QFile saved(shell[0].FileName);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), installer);
    // 0x0077 covers every group and other permission bit, so the download folder is open to its
    // owner alone.
    EXPECT_EQ(QFileInfo(QFileInfo(shell[0].FileName).absolutePath()).permissions() & 0x0077, 0);
    EXPECT_TRUE(ExApplicationTerminated());
}

// The day's silent check asks its question while the user types in a window: an Enter
// typed a moment after the question appeared (about 100 ms) is not its answer, though
// Yes is its default; the question waits for the person who reads it, nothing is
// installed, and the keys go on to the window they were typed in.
TEST_F(AtualizacaoTest, AnEnterTypedAsTheUpdateQuestionAppearsNeverAnswersIt)
{
    const QByteArray digest = QCryptographicHash::hash(installer, QCryptographicHash::Sha256).toHex();
    info = "Versao=99.0\nDownload=" + site.Url(QStringLiteral("/instalar.exe")).toUtf8() + "\nSHA256=" + digest + "\n";
    QLineEdit janela;
    janela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
    janela.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
    // Atomic because the typist's thread reads the flag that the box-shown callback sets.
    std::atomic<bool> mostrada = false;
    Typist datilografo;
    MessageBoxRecorder boxes;
    boxes.OnShownBoxes([&] { mostrada = true; });
    boxes.LookUpWhen([&] { return datilografo.Done(); });
    boxes.AnswerShownBoxesWithKey(Qt::Key_Escape);
    // Types letters into the window until the question appears, then an Enter about 100 ms later,
    // the keystroke that must not answer it.
    datilografo.Start([&](Typist &t) {
        t.TypeUntil([&] { return mostrada.load(); }, QStringLiteral("abcdefghij"));
        t.CatchUp();
        t.Pause(100);
        t.Type(QStringLiteral("\n"), Typist::ptTypist);
    });
    QTest::qWait(300);  // the typing is under way
    VerificarAtualizacao(true);
    datilografo.Join();
    // Presses() minus one: every key except the Enter was a letter, and each of them must reach
    // the line edit.
    EXPECT_TRUE(QTest::qWaitFor([&] { return janela.text().size() == datilografo.Presses() - 1; }, 10000))
        << "every letter typed reached the window";
    ASSERT_EQ(boxes.Requests().size(), 1);
    // Only the Esc sent by the recorder answered the box; the Enter reached no box.
    EXPECT_EQ(boxes.KeysTaken(), QList<QList<int>>{{Qt::Key_Escape}}) << "answered by the person who read it";
    EXPECT_TRUE(shell.isEmpty()) << "no installer started";
    EXPECT_FALSE(ExApplicationTerminated());
}

} // namespace

// The wait window is gone before the message; the library's English is not shown.
TEST_F(AtualizacaoTest, AFailedFetchIsShownInPortugueseWithoutTheWaitWindowBehindIt)
{
    // A name under .invalid never resolves, so the fetch fails at name lookup.
    SetAddress(QStringLiteral("https://servidor-que-nao-existe.invalid/zelpar.upd"));
    QStringList texts;
    bool waitShown = false;
    SeamOverride<TExMessageBoxFunc, ExSetMessageBoxSeam> boxes([&](TExMessageBoxRequest &r) {
        texts << r.Text;
        // Notes whether any wait window is still open at the moment a message box appears.
        waitShown = waitShown || TExWaitDlg::AnyShowing();
        return int(mrOk);
    });
    VerificarAtualizacao(false);
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(texts[0], QStringLiteral("Erro ao fazer o download do arquivo:\nhttps://servidor-que-nao-existe.invalid/"
                                       "zelpar.upd\n\nNão foi possível encontrar o servidor "
                                       "\"servidor-que-nao-existe.invalid\".\n\nVerifique a conexão com a internet e "
                                       "tente novamente."));
    EXPECT_FALSE(waitShown);
}

// A failed download says so (the error page is no installer) and a second check in
// the same run then installs: nothing of the first check stays in the way.
TEST_F(AtualizacaoTest, AnErrorPageIsAFailedDownloadAndASecondCheckInTheSameRunInstalls)
{
    const QByteArray digest = QCryptographicHash::hash(installer, QCryptographicHash::Sha256).toHex();
    info = "Versao=99.0\nDownload=" + site.Url(QStringLiteral("/instalar.exe")).toUtf8() + "\nSHA256=" + digest + "\n";
    // The information file is served, while the installer's address answers with a 404 page.
    site.SetHandler([this](const TestHttpRequest &r) {
        return r.Target == "/zelpar.upd" ? TestHttpResponse::Ok(info) : TestHttpResponse{404, {}, "Não encontrado"};
    });
    {
        MessageBoxRecorder boxes(mrYes);
        // Yes to the question, then OK to each of the three messages of the failed download.
        boxes.QueueAnswers({mrYes, mrOk, mrOk, mrOk});
        VerificarAtualizacao(false);
        QStringList texts;
        for (const TExMessageBoxRequest &r : boxes.Requests())
            texts << r.Text;
        ASSERT_EQ(texts.size(), 4) << texts.join(" | ").toStdString();
        EXPECT_TRUE(texts[1].contains(QStringLiteral("O servidor respondeu com o código de status 404.")));
        EXPECT_EQ(texts[2], QStringLiteral("O download foi interrompido inesperadamente."));
        EXPECT_EQ(texts[3], QStringLiteral("Download cancelado."));
        // No message mentions SHA-256: the error page is reported as a failed download, never as a
        // wrong digest.
        EXPECT_FALSE(texts.join(' ').contains(QStringLiteral("SHA-256")));
        EXPECT_TRUE(shell.isEmpty());
    }
    // The same run now serves the installer, and the second check has to install it.
    site.SetHandler([this](const TestHttpRequest &r) {
        return TestHttpResponse::Ok(r.Target == "/zelpar.upd" ? info : installer);
    });
    MessageBoxRecorder boxes(mrYes);
    EXPECT_THROW(VerificarAtualizacao(false), EAbort);
    ASSERT_EQ(shell.size(), 1);
    EXPECT_TRUE(ExApplicationTerminated());
}

namespace {

// The data module's update timer on a database of the test's own, the maker's site
// offering a newer version with its page.
class AtualizacaoPeloTimer : public DataModuleTest
{
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        LigarCamadas();  // the timer reaches the update check above it
        ExSetTrustedCAFile(TestHttpServer::CAFile());
        QFile ini(m_dir.File(QStringLiteral("Config/Instalacao.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Instalacao]\nEnderecoAtualizacao=" + site.Url(QStringLiteral("/zelpar.upd")).toUtf8() + "\n");
        ini.close();
        RecarregarInstalacao();
    }
    void TearDown() override
    {
        // Returns the hooks to their defaults, undoing LigarCamadas for the next test.
        Ganchos() = TGanchos();
        LiberarConfigLocal();
        QFile::remove(m_dir.File(QStringLiteral("Config/Instalacao.ini")));
        RecarregarInstalacao();
        ExSetTrustedCAFile(QString());
        DataModuleTest::TearDown();
    }

    // A newer version with a page and no Download line, so a Yes would only open the page.
    TestHttpServer site{TestHttpServer::Tls, [](const TestHttpRequest &) {
                            return TestHttpResponse::Ok("Versao=99.0\nPagina=https://example.invalid/novidades\n");
                        }};
    // Reports the internet as reachable, so the timer's check goes ahead.
    SeamOverride<TExReachabilityFunc, ExSetReachabilitySeam> online{[] { return true; }};
    Shell shellSeam{[](const TExShellRequest &) { return QString(); }};
};

} // namespace

// The day's check comes from the timer while the user reads "Confirmar este pedido?": its
// question waits until that box has been answered, never coming over it (where the box
// under it, left to wait, would take no key any more); each box is answered by its reader.
TEST_F(AtualizacaoPeloTimer, TheTimersQuestionWaitsUntilTheBoxTheUserReadsHasBeenAnswered)
{
    QWidget janela;
    janela.show();
    janela.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
    // Were a box never answered, it goes after a while, so the test can tell.
    QTimer socorro;
    QObject::connect(&socorro, &QTimer::timeout, [] {
        if (auto *caixa = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
            caixa->done(QMessageBox::Cancel);
    });
    socorro.start(20000);
    MessageBoxRecorder caixas;
    caixas.AnswerShownBoxesWithKey(Qt::Key_Escape);
    bool primeiraRespondida = false, sobreOutra = false;
    int mostradas = 0;
    // The first box shown is the user's confirmation, and it starts the timer at 10 ms. Any later
    // box shown before Confirm returns would have come over it.
    caixas.OnShownBoxes([&] {
        if (++mostradas == 1)
            DM->TimerAtualizacao()->start(10);  // it ticks while the box is read
        else
            sobreOutra = !primeiraRespondida;
    });
    // Confirm waits in its own loop while the timer ticks, and returns once the Esc answers it.
    const bool sim = Confirm(QStringLiteral("Confirmar este pedido?"));
    primeiraRespondida = true;
    // Waits until the update question has also been shown and answered, with no modal window left.
    EXPECT_TRUE(QTest::qWaitFor([&] { return caixas.Requests().size() == 2 && !QApplication::activeModalWidget(); },
                                20000));
    // Stopped so the timer fires no more checks after the test.
    DM->TimerAtualizacao()->stop();
    EXPECT_FALSE(sim) << "answered by its reader's Esc";
    ASSERT_EQ(caixas.Requests().size(), 2);
    EXPECT_TRUE(caixas.Requests()[1].Text.startsWith(QStringLiteral("Existe uma nova versão deste programa.")));
    EXPECT_FALSE(sobreOutra) << "the update's question came over the box being read";
    EXPECT_EQ(caixas.KeysTaken(), QList<QList<int>>({{Qt::Key_Escape}, {Qt::Key_Escape}}));
}
