#include "ExApplication.h"

#include <QDialog>
#include <QGuiApplication>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

// The program's title while the object lives (none given before stays none).
class TitleScope
{
public:
    explicit TitleScope(const QString &title)
        : m_previous(ExApplicationTitle() == QCoreApplication::applicationName() ? QString() : ExApplicationTitle())
    {
        ExSetApplicationTitle(title);
    }
    ~TitleScope() { ExSetApplicationTitle(m_previous); }
    TitleScope(const TitleScope &) = delete;
    TitleScope &operator=(const TitleScope &) = delete;

private:
    QString m_previous;
};

// The title the desktop gets for a window shown with Title.
QString DesktopTitle(QDialog &window, const QString &title)
{
    window.setWindowTitle(title);
    window.show();
    return window.windowHandle()->title();
}

} // namespace

TEST(ExApplication, TheProgramNameFollowsOnlyTitlesThatDoNotHoldIt)
{
    const TitleScope scope(QStringLiteral("Corvalind Zelpar"));
    const struct
    {
        const char *Title;
        const char *Shown;
    } cases[] = {
        {"Corvalind Zelpar :: Login", "Corvalind Zelpar :: Login"},
        {"Corvalind Zelpar 1.0 :: Empresa", "Corvalind Zelpar 1.0 :: Empresa"},
        {"Corvalind Zelpar - Atualização do banco de dados", "Corvalind Zelpar - Atualização do banco de dados"},
        {"Aviso", "Aviso — Corvalind Zelpar"},
        {"", "Corvalind Zelpar"},
    };
    for (const auto &c : cases) {
        QDialog window;
        EXPECT_EQ(DesktopTitle(window, QString::fromUtf8(c.Title)), QString::fromUtf8(c.Shown)) << c.Title;
        EXPECT_EQ(window.windowTitle(), QString::fromUtf8(c.Title));  // the window keeps its own
    }
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName())
        << "Qt's display name would be appended to every title";
}

TEST(ExApplication, WithoutATitleTheApplicationsNameStandsForIt)
{
    const TitleScope scope{QString()};
    EXPECT_EQ(ExApplicationTitle(), QCoreApplication::applicationName());
    QDialog window;
    EXPECT_EQ(DesktopTitle(window, QStringLiteral("Aviso")), "Aviso");
}

TEST(ExApplication, ATitleChangedOnAShownWindowIsCompletedOnce)
{
    const TitleScope scope(QStringLiteral("Corvalind Zelpar"));
    QDialog window;
    EXPECT_EQ(DesktopTitle(window, QStringLiteral("Aguarde...")), "Aguarde... — Corvalind Zelpar");
    window.setWindowTitle(QStringLiteral("Importando"));
    EXPECT_EQ(window.windowHandle()->title(), "Importando — Corvalind Zelpar");
    window.setWindowTitle(QStringLiteral("Corvalind Zelpar :: Login"));
    EXPECT_EQ(window.windowHandle()->title(), "Corvalind Zelpar :: Login");
    window.hide();
    window.show();
    EXPECT_EQ(window.windowHandle()->title(), "Corvalind Zelpar :: Login");
}
