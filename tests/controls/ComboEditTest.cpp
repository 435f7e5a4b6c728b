/*
 * Checks how TExComboEdit places its editor and button, when the button fires, and which values
 * and state it passes on to its editor. Each test gets a fresh combo on the fixture's form: 200 by
 * 23 pixels at (100, 50), shown, with an OnButtonClick handler that counts calls in clicks. The
 * tests drive the control through its setters and through QTest key and mouse events. They judge
 * the outcome from the child widgets' geometry, focus and enabled state, and from the click count.
 */
#include "ExComboEdit.h"
#include "FormFixture.h"

#include <QTest>

namespace {

class ComboEditTest : public FormTest
{
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        combo = new TExComboEdit(&form);
        combo->setGeometry(100, 50, 200, 23);
        // The handler checks that the sender is the composite itself, not its inner button, before
        // counting.
        combo->OnButtonClick = [this](QObject *sender) {
            EXPECT_EQ(sender, combo);
            ++clicks;
        };
        combo->show();
    }

    TExComboEdit *combo = nullptr;
    int clicks = 0;
};

} // namespace

TEST_F(ComboEditTest, LaysOutEditorAndButtonAndWidensTheEditorWithoutTheButton)
{
    EXPECT_EQ(combo->Editor()->geometry().topLeft(), QPoint(0, 0));
    // With a 23-pixel button in a 200-pixel combo, the editor gets 200 - 23 - 1 = 176, and the
    // button starts at 177, one pixel past it.
    EXPECT_EQ(combo->Editor()->width(), 176);
    EXPECT_EQ(combo->Button()->geometry(), QRect(177, 0, 23, combo->Editor()->height()));
    EXPECT_EQ(combo->height(), combo->Editor()->height()) << "the editor sizes the composite";

    // A hidden button gives the editor the full width, and showing it again takes the same 24
    // pixels back.
    combo->SetButtonVisible(false);
    EXPECT_EQ(combo->Editor()->width(), 200);
    combo->SetButtonVisible(true);
    EXPECT_EQ(combo->Editor()->width(), 176);
    combo->SetButtonWidth(30);
    // A 30-pixel button leaves 200 - 30 - 1 = 169 for the editor and starts at 170.
    EXPECT_EQ(combo->Editor()->width(), 169);
    EXPECT_EQ(combo->Button()->x(), 170);
}

TEST_F(ComboEditTest, AltDownClicksTheButtonOnlyWhileItIsVisibleAndEnabled)
{
    combo->setFocus();
    ASSERT_TRUE(combo->Editor()->hasFocus());
    // Alt+Down typed in the editor counts as one button click.
    QTest::keyClick(combo->Editor(), Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(clicks, 1);

    combo->SetButtonEnabled(false);
    // Neither the disabled press nor the hidden one below may reach the handler, so the count
    // stays at 1.
    QTest::keyClick(combo->Editor(), Qt::Key_Down, Qt::AltModifier);
    combo->SetButtonEnabled(true);
    combo->SetButtonVisible(false);
    QTest::keyClick(combo->Editor(), Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ComboEditTest, ButtonOfAReadOnlyEditDoesNotMoveTheFocus)
{
    QWidget *elsewhere = new QLineEdit(&form);
    elsewhere->show();
    elsewhere->setFocus();
    ASSERT_TRUE(elsewhere->hasFocus());
    // In read-only mode the click still runs the handler but leaves the focus on the other line
    // edit.
    combo->SetReadOnly(true);
    QTest::mouseClick(combo->Button(), Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(elsewhere->hasFocus());

    combo->SetReadOnly(false);
    // Once editable again, a click also moves the focus into the editor.
    QTest::mouseClick(combo->Button(), Qt::LeftButton);
    EXPECT_EQ(clicks, 2);
    EXPECT_TRUE(combo->Editor()->hasFocus());
}

TEST_F(ComboEditTest, AnEmptyGlyphBringsTheDotsBack)
{
    QPixmap own(16, 16);
    own.fill(Qt::red);
    combo->SetButtonGlyph(own);
    EXPECT_EQ(combo->ButtonKind(), cbkCustom);
    // A null pixmap switches the kind back from custom to the ellipsis, whose glyph is 12 by 2.
    combo->SetButtonGlyph(QPixmap());
    EXPECT_EQ(combo->ButtonKind(), cbkEllipsis);
    EXPECT_EQ(combo->ButtonGlyph().size(), QSize(12, 2));

    const QImage dots = ExEllipsisGlyph().toImage();
    // Only columns 1-2, 5-6 and 9-10 of the top row are opaque, which gives three two-pixel dots
    // with two-pixel gaps.
    for (int x = 0; x < 12; ++x)
        EXPECT_EQ(qAlpha(dots.pixel(x, 0)) != 0, x == 1 || x == 2 || x == 5 || x == 6 || x == 9 || x == 10) << x;
}

TEST_F(ComboEditTest, ForwardsValuesAndStateToTheEditor)
{
    // Choosing the integer type also right-justifies the text.
    combo->SetDataType(dtInteger);
    EXPECT_EQ(combo->Alignment(), taRightJustify);
    combo->SetAsString(QStringLiteral("+007"));
    // Validate normalises the typed "+007" to "7".
    combo->Validate();
    EXPECT_EQ(combo->AsString(), "7");
    EXPECT_FALSE(combo->IsNull());
    combo->Clear();
    EXPECT_TRUE(combo->IsNull());
    // Disabling the composite disables both children and switches Color to DisabledColor.
    combo->setEnabled(false);
    EXPECT_FALSE(combo->Editor()->isEnabled());
    EXPECT_FALSE(combo->Button()->isEnabled());
    EXPECT_EQ(combo->Color(), combo->DisabledColor());
}
