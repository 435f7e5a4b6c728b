/*
 * Test base for the real-X cases. SetUp fails the case when the shared desktop could not start,
 * and otherwise opens a screen watcher and a keyboard on its display. The helpers turn every wait
 * that times out into a runtime_error. Start launches the program and logs in, Open drives a menu,
 * and Ended saves the screen, ends the program and opens its database. TearDown collects the
 * failure files, then releases the program, the keyboard and the screen in that order.
 */
#include "RealX.h"

#include "XDesktop.h"

#include <QDir>
#include <QFile>
#include <iostream>
#include <stdexcept>

namespace {

// Best effort: when the file cannot be opened nothing is written, and the other failure files are
// still saved.
void Save(const QString &path, const QString &text)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text.toUtf8());
}

} // namespace

void RealX::SetUp()
{
    const XDesktop &desktop = XDesktop::Get();
    // A fatal failure here keeps the test body from running; screen stays null, so TearDown saves
    // nothing.
    ASSERT_TRUE(desktop.Failure().isEmpty()) << desktop.Failure().toStdString();
    screen = std::make_unique<XScreen>(desktop.Display());
    // The keyboard holds a reference to the screen, which must outlive it.
    keys = std::make_unique<XKeyboard>(*screen);
}

void RealX::TearDown()
{
    // The screen is null when SetUp stopped early.
    if (HasFailure() && screen) {
        const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
        // For suite X11/PerguntaDeExclusao and name
        // TheRecordGoesOnlyByAReadAnswerAndNothingElseOpens/Clientes_EnterHeldFrom150ms the folder
        // is
        // X11_PerguntaDeExclusao.TheRecordGoesOnlyByAReadAnswerAndNothingElseOpens_Clientes_EnterHeldFrom150ms.
        const QString dir = QDir::current().filePath(
            QStringLiteral("x11-falhas/") +
            QStringLiteral("%1.%2").arg(QString::fromLatin1(info->test_suite_name()), QString::fromLatin1(info->name()))
                .replace(QLatin1Char('/'), QLatin1Char('_')));
        // Files from an earlier run of the same case are removed first.
        QDir(dir).removeRecursively();
        QDir().mkpath(dir);
        const QString shot = dir + QStringLiteral("/tela.png");
        if (m_judged)
            QFile::copy(m_shots.filePath(QStringLiteral("tela.png")), shot);
        else
            screen->Screenshot(shot);
        Save(dir + QStringLiteral("/teclas.txt"), keys->Log());
        Save(dir + QStringLiteral("/janelas.txt"), screen->Report());
        // Ended first, so its output file holds all it wrote before the copy.
        if (program) {
            program->End();
            QFile::copy(program->OutputFile(), dir + QStringLiteral("/saida.txt"));
        }
        std::cout << "[x11] the screen, the key log (teclas.txt), the windows and bells seen (janelas.txt) and the "
                     "program's output (saida.txt) are in "
                  << dir.toStdString() << std::endl;
    }
    // Program first, then the keyboard, then the screen the keyboard refers to.
    program.reset();
    keys.reset();
    screen.reset();
}

XWindowSeen RealX::Drawn(const std::function<bool(const XWindowSeen &)> &match, qint64 since, const QString &what,
                         qint64 bound)
{
    const std::optional<XWindowSeen> seen = screen->Drawn(match, since, bound);
    if (!seen)
        throw std::runtime_error(("no " + what + " drawn in time").toStdString());
    return *seen;
}

XWindowSeen RealX::Drawn(const QString &title, qint64 since)
{
    // The title in quotes names the window in the timeout message.
    return Drawn([&title](const XWindowSeen &w) { return w.Titled(title); }, since, '"' + title + '"');
}

void RealX::Gone(const XWindowSeen &window)
{
    // False while the window is unlisted or not gone, so an unknown window waits the whole bound.
    const auto gone = [&] {
        for (const XWindowSeen &w : screen->Seen())
            if (w.Id == window.Id)
                return w.Gone >= 0;
        return false;
    };
    if (!screen->Until(gone, kWindowBound))
        throw std::runtime_error(("\"" + window.Title + "\" did not go in time").toStdString());
}

void RealX::Send()
{
    if (!keys->Send())
        throw std::runtime_error("the X server did not take the keys in time");
}

XWindowSeen RealX::Start(const QByteArray &local, const QByteArray &instalacao)
{
    program = std::make_unique<ProgramOnX>(screen->Name(), local, instalacao);
    if (!program->Failure().isEmpty())
        throw std::runtime_error(program->Failure().toStdString());
    // Since 0 takes any login drawn since the screen began watching. The longer start bound allows
    // for a slow start.
    const XWindowSeen login =
        Drawn([](const XWindowSeen &w) { return w.Titled(QStringLiteral("Corvalind Zelpar :: Login")); }, 0,
              QStringLiteral("login"), kStartBound);
    keys->At(login.Drawn, 500, QStringLiteral("the login drawn")).Type(ProgramOnX::Password() + '\n');
    Send();
    // The main window's title starts with the program's name and has no "::", which the login
    // title has.
    return Drawn(
        [](const XWindowSeen &w) {
            return w.Title.startsWith(QStringLiteral("Corvalind Zelpar")) && !w.Title.contains(QStringLiteral("::"));
        },
        login.Drawn, QStringLiteral("main window"));
}

XWindowSeen RealX::Open(const QString &menu, const QString &item, const QString &title)
{
    // Taken before Alt is sent, so both the menu and the window must come after it.
    const qint64 since = screen->Now();
    keys->At(since, 300, QStringLiteral("Alt+") + menu).Key(menu, {QStringLiteral("Alt_L")});
    Send();
    // The program's menu, not one of the window manager's.
    const XWindowSeen popup = Drawn(
        [](const XWindowSeen &w) { return w.Popup && w.Title.startsWith(QStringLiteral("Corvalind Zelpar")); }, since,
        QStringLiteral("menu"));
    keys->At(popup.Drawn, 300, QStringLiteral("the menu drawn")).Type(item);
    Send();
    return Drawn(title, since);
}

QList<XWindowSeen> RealX::Shown(const QString &title, qint64 since) const
{
    QList<XWindowSeen> shown;
    for (const XWindowSeen &w : screen->Seen())
        if (w.Titled(title) && !w.Showings.isEmpty() && w.Showings.last() >= since)
            shown << w;
    return shown;
}

int RealX::Bells(qint64 since) const
{
    return int(std::count_if(screen->Bells().begin(), screen->Bells().end(), [since](qint64 at) { return at >= since; }));
}

void RealX::Observed(const QString &what) const
{
    std::cout << "[x11] " << ::testing::UnitTest::GetInstance()->current_test_info()->name() << ": "
              << what.toStdString() << "; keys at most " << keys->Late() << " ms late" << std::endl;
}

std::unique_ptr<TExDatabaseLaz> RealX::Ended()
{
    // Taken before the program ends, so it shows the screen as the case was judged; m_judged says
    // whether it was saved.
    m_judged = screen->Screenshot(m_shots.filePath(QStringLiteral("tela.png")));
    // EXPECT and not ASSERT, so the database is still read after a kill.
    EXPECT_TRUE(program->End()) << "the program did not end on SIGTERM: it was killed";
    auto db = NewTestConnection(program->Database());
    db->Open();
    return db;
}
