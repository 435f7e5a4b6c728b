#include "ExGraphUtil.h"

#include <gtest/gtest.h>

TEST(ExGraphUtil, CenterRectInsideCutsWhatDoesNotFit)
{
    const QRect bounds(0, 0, 300, 200);
    struct Case { QSize size; QRect expected; };
    const Case cases[] = {
        {{100, 50}, QRect(QPoint(100, 75), QSize(100, 50))},
        {{400, 50}, QRect(QPoint(0, 75), QSize(300, 50))},
        {{400, 300}, QRect(QPoint(0, 0), QSize(300, 200))},
        {{101, 51}, QRect(QPoint(99, 74), QSize(101, 51))},  // halves truncate
    };
    for (const Case &c : cases)
        EXPECT_EQ(CenterRectInside(bounds, QRect(QPoint(7, 9), c.size)), c.expected) << c.size.width();
}

TEST(ExGraphUtil, CenterRectOnAWorkAreaThatDoesNotStartAtZero)
{
    // A panel of 60 pixels on the left of a 1024 x 768 screen.
    EXPECT_EQ(CenterRect(QRect(60, 0, 964, 768), QRect(0, 0, 200, 100)), QRect(442, 334, 200, 100));
    EXPECT_EQ(CenterRect(QRect(-10, 0, 10, 10), QRect(0, 0, 5, 5)).left(), -7);  // toward zero
}

TEST(ExGraphUtil, IntersectionIsNotNormalisedWhenApart)
{
    const QRect r = RectIntersection(QRect(0, 0, 10, 10), QRect(20, 20, 10, 10));
    EXPECT_EQ(r.left(), 20);
    EXPECT_EQ(RectWidth(r), -10);
    EXPECT_EQ(RectHeight(r), -10);
}

TEST(ExGraphUtil, ColoursAreBgrAndDependOnDepth)
{
    EXPECT_EQ(ColorToQColor(0xC8FFFF), QColor(0xFF, 0xFF, 0xC8));  // light yellow
    EXPECT_EQ(DefaultHighlightColor(), 0xC8FFFFu);  // the offscreen screen is 32 bits deep
    EXPECT_EQ(DefaultZebraColor(), 0xE6E6E6u);
    EXPECT_EQ(DefaultCurrentRowColor(), DefaultHighlightColor());
}
