#include "ExApplication.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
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

// The desktop cuts a title longer than its window's bar: a narrow dialog widens to
// show its whole title, and what it placed by hand moves to the middle.
TEST(ExApplication, ANarrowDialogWidensToItsWholeTitle)
{
    const TitleScope scope(QStringLiteral("Corvalind Zelpar"));
    QDialog window;
    auto *ok = new QPushButton(QStringLiteral("OK"), &window);
    ok->setGeometry(55, 60, 75, 25);
    auto *rotulo = new QLabel(QStringLiteral("Data inicial"), &window);
    rotulo->move(15, 20);
    window.setFixedSize(185, 100);
    EXPECT_EQ(DesktopTitle(window, QStringLiteral("Período")), "Período — Corvalind Zelpar");
    QApplication::processEvents();
    const int largura = ExTitleBarWidth(window.windowHandle()->title());
    EXPECT_GT(largura, 185);
    EXPECT_GE(window.width(), largura);
    EXPECT_LE(window.width(), largura + 1) << "grown evenly on both sides";
    EXPECT_EQ(window.height(), 100);
    const int metade = (window.width() - 185) / 2;
    EXPECT_EQ(ok->geometry().center().x(), 55 + 37 + metade) << "the button keeps the middle";
    EXPECT_EQ(rotulo->pos(), QPoint(15 + metade, 20));

    QDialog largo;
    largo.resize(900, 100);
    DesktopTitle(largo, QStringLiteral("Aviso"));
    QApplication::processEvents();
    EXPECT_EQ(largo.width(), 900) << "a wide dialog stays as it is";
}
