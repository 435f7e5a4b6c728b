#include "ErrorOf.h"
#include "ExInternet.h"
#include "ExShell.h"
#include "ExVersion.h"
#include "LocaleScope.h"
#include "TestProgramDir.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Keeps what would have been opened, and opens nothing.
struct ShellRecorder
{
    QList<TExShellRequest> Requests;
    TExShellFunc Previous;
    ShellRecorder()
    {
        Previous = ExSetShellSeam([this](const TExShellRequest &r) {
            Requests << r;
            return QString();
        });
    }
    ~ShellRecorder() { ExSetShellSeam(Previous); }
};

} // namespace

TEST(ExShell, OpenURLPutsHttpInFrontOfWwwAddressesOnly)
{
    const struct
    {
        const char *Address;
        const char *Opened;
    } cases[] = {
        {"www.exemplo.com.br/a?b=1", "http://www.exemplo.com.br/a?b=1"},
        {"WWW.exemplo.com", "http://WWW.exemplo.com"},
        {"https://www.exemplo.com", "https://www.exemplo.com"},
        {"mailto:a@b.com", "mailto:a@b.com"},
    };
    for (const auto &c : cases) {
        ShellRecorder shell;
        OpenURL(c.Address, swMaximized);
        ASSERT_EQ(shell.Requests.size(), 1);
        EXPECT_EQ(shell.Requests[0].FileName, c.Opened);
        EXPECT_EQ(shell.Requests[0].Operation, "open");
        EXPECT_EQ(shell.Requests[0].ShowMode, swMaximized);
    }
}

TEST(ExShell, AFileThatCannotBeOpenedGivesItsCauseInPortugueseWhateverTheLocale)
{
    const LocaleScope cLocale("C");
    TestProgramDir dir;
    const QString missing = dir.File("ZUV.exe");
    const QString locked = dir.File("trancado/relatorio.pdf");
    QDir(dir.Path()).mkpath("trancado");
    QFile(locked).open(QIODevice::WriteOnly);
    QFile::setPermissions(dir.File("trancado"), QFile::WriteOwner); // the folder cannot be searched
    const bool permissionsHold = !QFileInfo(locked).exists(); // not under root
    const struct
    {
        QString File;
        const char *Cause;
    } cases[] = {
        {missing, "Arquivo não encontrado"},
        {dir.File("nao-existe/x.txt"), "Arquivo não encontrado"},
        {locked, "Permissão negada"},
    };
    for (const auto &c : cases) {
        if (c.File == locked && !permissionsHold)
            continue;
        const QString error = ErrorOf([&] { ShellOpen(c.File); });
        EXPECT_EQ(error, "Não foi possível acessar o arquivo.\r" + QString::fromUtf8(c.Cause) + ".\r\r" + c.File);
    }
    QFile::setPermissions(dir.File("trancado"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_NO_THROW(SelectFileInExplorer(dir.File("nao-existe/x.txt")));
}

TEST(ExShell, AWebAddressThatCannotBeOpenedNamesTheSiteWithoutItsParameters)
{
    const TExShellFunc previous = ExSetShellSeam([](const TExShellRequest &) { return QString("Nenhum programa abre o endereço"); });
    const struct
    {
        const char *Address;
        const char *Site;
    } cases[] = {
        {"https://www.exemplo.com.br/link?Person_UUID=123&OS_Name=Linux#topo", "www.exemplo.com.br"},
        {"www.exemplo.com.br/?a=1", "www.exemplo.com.br"},
        {"https://usuario:senha@exemplo.com/", "exemplo.com"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ErrorOf([&] { OpenURL(c.Address, swMaximized); }),
                  "Não foi possível abrir o navegador para o site " + QString::fromUtf8(c.Site) + ".")
            << c.Address;
    ExSetShellSeam(previous);
}

TEST(ExShell, ProgramsGetTheirParametersAsArgumentsNeverThroughAShell)
{
    TestProgramDir dir;
    const QString program = dir.File("programa.sh");
    const QString out = dir.File("argumentos.txt");
    {
        QFile script(program);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.tmp\" && mv \"$0.tmp\" " + QFile::encodeName(out) + "\n");
    }
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    ShellOpenWithParams(program, "\"/pasta com espaço/Zelpar\" ; touch " + dir.File("injetado"));
    QElapsedTimer timer;
    timer.start();
    while (!QFile::exists(out) && timer.elapsed() < 30000)
        QThread::msleep(20);
    EXPECT_EQ(dir.ReadFile("argumentos.txt"), "/pasta com espaço/Zelpar\n;\ntouch\n" + dir.File("injetado") + "\n");
    EXPECT_FALSE(QFile::exists(dir.File("injetado")));
}

TEST(ExInternet, ReachabilityGoesThroughTheSeam)
{
    auto previous = ExSetReachabilitySeam([] { return false; });
    EXPECT_FALSE(IsInternetConnected());
    ExSetReachabilitySeam([] { return true; });
    EXPECT_TRUE(IsInternetConnected());
    ExSetReachabilitySeam(previous);
}

TEST(ExVersion, TextsParseCompareAndFormatAsNumbers)
{
    const struct
    {
        const char *Text;
        quint16 Parts[4];
    } parses[] = {
        {"4.1.9", {4, 1, 9, 0}},
        {"v 4 - 1 / beta 22 x 7", {4, 1, 22, 7}},
        {"", {0, 0, 0, 0}},
        {"1.70000.3.4", {1, 0, 3, 4}},
        {"1.2.3.4.5", {1, 2, 3, 4}},
    };
    for (const auto &p : parses) {
        TExFileVersion v;
        StrToVersion(p.Text, v);
        EXPECT_EQ(v, TExFileVersion::Of(p.Parts[0], p.Parts[1], p.Parts[2], p.Parts[3])) << p.Text;
    }
    EXPECT_EQ(CompareVersionStr("4.1.10.0", "4.1.9.0"), 1);
    EXPECT_EQ(CompareVersionStr("4.1.9.0", "4.1.10.0"), -1);
    EXPECT_EQ(CompareVersionStr("4.1.9", "4.1.9.0"), 0);
    EXPECT_EQ(CompareVersionStr("65535.0.0.0", "1.65535.65535.65535"), 1);
    EXPECT_EQ(VersionToStr(TExFileVersion::Of(1, 2, 3, 4), true), "1.2.3.4");
    EXPECT_EQ(VersionToStr(TExFileVersion::Of(1, 2, 3, 4), false), "1.2.3");

    TExFileVersion app;
    GetAppVersion(app);
    EXPECT_NE(app, TExFileVersion());
    TExFileVersion other;
    GetFileVersion("/bin/sh", other);
    EXPECT_EQ(other, TExFileVersion());
}
