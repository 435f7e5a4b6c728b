/*
 * Checks that keys sent through SimulateKeyDown and SimulateKeyUp reach the focused window as the
 * window system would report them: Tab pressed under a held Shift arrives as Backtab, and a Tab
 * after Shift's release arrives as plain Tab.
 */
#include "ExSimulateKeys.h"

#include <QKeyEvent>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

TEST(ExSimulateKeys, SimulatedShiftTabReachesTheFocusedWidgetAsBacktab)
{
    struct KeyLog : QWidget
    {
        QList<int> keys;
        void keyPressEvent(QKeyEvent *e) override { keys << e->key(); }
    } widget;
    widget.setFocusPolicy(Qt::StrongFocus);
    widget.show();
    widget.activateWindow();
    widget.setFocus();
    // Keys go where the focus is, so the window must be active before any key is sent.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&widget));
    SimulateKeyDown(Qt::Key_Shift);
    SimulateKeyDown(Qt::Key_Tab);
    SimulateKeyUp(Qt::Key_Tab);
    SimulateKeyUp(Qt::Key_Shift);
    SimulateKeyDown(Qt::Key_Tab);
    SimulateKeyDown(-1);
    EXPECT_EQ(widget.keys, QList<int>({Qt::Key_Backtab, Qt::Key_Tab}));
}
