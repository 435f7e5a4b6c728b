/*
 * Tests TExPageControl's change events and its Ctrl+Tab handling, TExPanel's accelerator and
 * click, TExSpeedButton's Showing, and TExListView's background picture, all on the fixture's
 * shown form. PageControlTest adds a three-page control whose BeforeChange and AfterChange log
 * "before from>to" and "after from>to" as page indices. BeforeChange also calls Abort when veto is
 * set. The tests drive the control by mouse, key or code and then compare that log with the calls
 * they expect, in order.
 */
#include "ExButtons.h"
#include "ExException.h"
#include "ExListView.h"
#include "ExPageControl.h"
#include "ExPanel.h"
#include "FormFixture.h"
#include "MessageBoxRecorder.h"
#include "WindowSystemKeys.h"

#include <QLineEdit>
#include <QTabBar>
#include <QTest>

namespace {

class PageControlTest : public FormTest
{
protected:
    // The base SetUp runs first so the form is already shown and active when the page control is
    // added to it.
    void SetUp() override
    {
        FormTest::SetUp();
        pages = new TExPageControl(&form);
        for (const char *name : {"Geral", "Rede", "Impressão"})
            pages->addTab(new QWidget, QString::fromUtf8(name));
        pages->resize(400, 200);
        pages->show();
        // Logging happens before the optional Abort, so a vetoed change still leaves its "before"
        // entry.
        pages->BeforeChange = [this](QObject *, QWidget *from, QWidget *to) {
            events << QStringLiteral("before %1>%2").arg(pages->indexOf(from)).arg(pages->indexOf(to));
            if (veto)
                Abort();
        };
        pages->AfterChange = [this](QObject *, QWidget *from, QWidget *to) {
            events << QStringLiteral("after %1>%2").arg(pages->indexOf(from)).arg(pages->indexOf(to));
        };
    }

    // Clicks the centre of the tab's rectangle on the tab bar, which takes the same path as a
    // user's click.
    void ClickTab(int index)
    {
        QTabBar *bar = pages->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    }

    TExPageControl *pages = nullptr;
    QStringList events;
    // When true, the next BeforeChange aborts the change.
    bool veto = false;
};

} // namespace

TEST_F(PageControlTest, ChangingPageCallsBeforeThenAfter)
{
    ClickTab(2);
    EXPECT_EQ(pages->currentIndex(), 2);
    // One click gives exactly one before and one after, both from page 0 to page 2.
    EXPECT_EQ(events, (QStringList{"before 0>2", "after 0>2"}));
}

TEST_F(PageControlTest, AVetoKeepsTheOldPageAndSkipsAfterChange)
{
    veto = true;
    ClickTab(1);
    EXPECT_EQ(pages->currentIndex(), 0);
    // The tab bar is set back too, so the highlighted tab matches the page shown.
    EXPECT_EQ(pages->tabBar()->currentIndex(), 0);
    EXPECT_EQ(events, QStringList{"before 0>1"});
    veto = false;
    ClickTab(1);
    // Because the vetoed attempt left page 0 current, the allowed change reports from 0 again.
    EXPECT_EQ(events.last(), "after 0>1") << "the page left is still the old one";
}

TEST_F(PageControlTest, ClickingTheActiveTabOrChangingByCodeCallsNothing)
{
    // Clicking the tab that is already active and setting the page by code both leave the log
    // empty. Only the later user click logs, from page 2.
    ClickTab(0);
    pages->SetActivePage(pages->widget(2));
    EXPECT_EQ(pages->ActivePage(), pages->widget(2));
    EXPECT_TRUE(events.isEmpty());
    ClickTab(1);
    EXPECT_EQ(events.first(), "before 2>1");
}

using PanelsTest = FormTest;

TEST_F(PanelsTest, ThePanelsAcceleratorAndClickPerformOnClick)
{
    auto *panel = new TExPanel(&form);
    panel->setGeometry(10, 10, 200, 30);
    panel->SetCaption(QStringLiteral("&Importar"));
    panel->show();
    int clicks = 0;
    panel->OnClick = [&](QObject *) { ++clicks; };
    QTest::keyClick(&form, Qt::Key_I, Qt::AltModifier);
    EXPECT_EQ(clicks, 1);
    QTest::mouseClick(panel, Qt::LeftButton);
    EXPECT_EQ(clicks, 2);
    panel->setEnabled(false);
    QTest::keyClick(&form, Qt::Key_I, Qt::AltModifier);
    EXPECT_EQ(clicks, 2);
}

TEST_F(PanelsTest, ASpeedButtonOnAHiddenPanelIsNotShowing)
{
    auto *panel = new TExPanel(&form);
    auto *button = new TExSpeedButton(panel);
    panel->show();
    EXPECT_TRUE(button->Showing());
    panel->hide();
    // Hiding the parent does not hide the button itself, yet Showing is false. Showing depends on
    // the parents being visible, and a button without a parent is not showing.
    EXPECT_FALSE(button->isHidden());
    EXPECT_FALSE(button->Showing());
    auto *loose = new TExSpeedButton;
    EXPECT_FALSE(loose->Showing()) << "no parent";
    delete loose;
}

TEST_F(PanelsTest, AListViewDrawsItsPictureBehindTheItems)
{
    auto *list = new TExListView(&form);
    list->setGeometry(0, 0, 200, 150);
    list->addItem(QStringLiteral("Clientes"));
    list->show();
    // Without a picture the viewport fills its own background. Setting a picture turns that off so
    // the picture drawn behind the items stays visible.
    EXPECT_TRUE(list->viewport()->autoFillBackground()) << "without a picture the background is erased";
    QPixmap picture(10, 10);
    picture.fill(Qt::green);
    list->Background().SetPicture(picture);
    EXPECT_FALSE(list->viewport()->autoFillBackground());
    const QImage shot = list->viewport()->grab().toImage();
    // The pixel near the bottom-right corner lies below the single item, so it must show the green
    // picture.
    EXPECT_EQ(QColor(shot.pixel(shot.width() - 5, shot.height() - 5)), QColor(Qt::green));
}

// A window with two page controls: Ctrl+Tab, as the window system hands it over, turns
// the one that holds the focus and leaves the other alone.
TEST_F(PageControlTest, WithTwoPageControlsCtrlTabTurnsTheOneThatHoldsTheFocus)
{
    // The first two pages each get a line edit so the focus can sit inside a page.
    QList<QLineEdit *> campos;
    for (int i = 0; i < 2; ++i) {
        campos << new QLineEdit(pages->widget(i));
        campos.last()->show();
    }
    auto *outras = new TExPageControl(&form);
    for (const char *name : {"Cliente", "Entrega"})
        outras->addTab(new QLineEdit, QString::fromLatin1(name));
    outras->setGeometry(0, 200, 400, 100);
    outras->show();
    // Each case puts the focus somewhere and gives the indices both controls must show after one
    // Ctrl+Tab. The indices accumulate over the cases; for example, the second case turns only
    // outras, from 0 to 1.
    const struct
    {
        const char *Caso;
        QWidget *Foco;
        int Pages, Outras;
    } casos[] = {
        {"the focus in the first", campos[0], 1, 0},
        {"the focus in the second", outras->widget(0), 1, 1},
        {"again in the first", campos[1], 2, 1},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.Caso);
        c.Foco->setFocus();
        // The key enters through the window system rather than being sent to a widget. The control
        // that holds the focus must therefore be the one that turns.
        PressKeyFromWindowSystem(form.windowHandle(), Qt::Key_Tab, Qt::ControlModifier);
        // Waits up to 20 seconds for both indices to match, and prints both if they never do.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return pages->currentIndex() == c.Pages && outras->currentIndex() == c.Outras; }, 20000))
            << pages->currentIndex() << " " << outras->currentIndex();
    }
}

TEST_F(PageControlTest, CtrlTabMovesToTheNextPageAndWraps)
{
    pages->widget(0)->setFocus();
    // Ctrl+Tab moves forward and Ctrl+Shift+Backtab moves back. Going back from page 0 wraps to
    // the last page, 2.
    QTest::keyClick(pages, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(pages->currentIndex(), 1);
    QTest::keyClick(pages, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(pages->currentIndex(), 0);
    QTest::keyClick(pages, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(pages->currentIndex(), 2) << "wraps around";
    // Three moves, each logging one before and one after, make six entries.
    EXPECT_EQ(events.size(), 6) << "each move goes through BeforeChange and AfterChange";
}
