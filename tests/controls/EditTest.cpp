/*
 * Tests TExEdit on a live form: required and conversion validation, trimming and normalising,
 * colour and alignment rules, the attached label's position and visibility, key filtering, Space
 * fill, display formatting, and normalising when the focus leaves. EditTest builds every edit at
 * (100, 50), 120 x 21, on the fixture's form, with a label caption. The label's position can
 * therefore be traced with the same numbers used for label placement. ErrorOf runs a call and
 * returns the message of the exception it throws, or an empty text when nothing is thrown.
 */
#include "ErrorOf.h"
#include "ExConvertError.h"
#include "ExComboEdit.h"
#include "ExDateText.h"
#include "ExEdit.h"
#include "FormFixture.h"
#include "MessageBoxRecorder.h"
#include "SeamOverrides.h"

#include <QFocusEvent>
#include <QTest>

namespace {

class EditTest : public FormTest
{
protected:
    TExEdit *MakeEdit(const QString &caption)
    {
        // The form owns the edit, so the test never deletes it.
        auto *edit = new TExEdit(&form);
        edit->setGeometry(100, 50, 120, 21);
        edit->SetLabelCaption(caption);
        edit->show();
        return edit;
    }
};

} // namespace

// The message quotes the caption without its '&' accelerator. While the label is hidden, the
// generic message is used instead. A combo edit follows the same rule.
TEST_F(EditTest, RequiredMessageNamesTheLabelOnlyWhileItIsShown)
{
    TExEdit *edit = MakeEdit(QStringLiteral("&Nome"));
    edit->SetRequired(true);
    EXPECT_EQ(ErrorOf([&] { edit->Validate(); }), "O campo 'Nome' não pode ficar em branco.");
    edit->SetLabelVisible(false);
    EXPECT_EQ(ErrorOf([&] { edit->Validate(); }), "Este campo não pode ficar em branco.");
    edit->setText(QStringLiteral("x"));
    EXPECT_EQ(ErrorOf([&] { edit->Validate(); }), "");

    auto *combo = new TExComboEdit(&form);
    combo->SetLabelCaption(QStringLiteral("Anexo"));
    combo->SetRequired(true);
    combo->show();
    EXPECT_EQ(ErrorOf([&] { combo->Validate(); }), "O campo 'Anexo' não pode ficar em branco.");
}

// A refused conversion throws EConvertError, moves the focus to the edit and selects the whole
// text.
TEST_F(EditTest, FailedValidationSelectsTheTextAndTakesTheFocus)
{
    TExEdit *edit = MakeEdit(QStringLiteral("Qtd"));
    auto *other = MakeEdit(QStringLiteral("Outro"));
    other->setFocus();
    edit->SetDataType(dtInteger);
    edit->setText(QStringLiteral("12x"));
    EXPECT_EQ(ErrorOf<EConvertError>([&] { edit->Validate(); }), "\"12x\" não é um valor inteiro válido");
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->selectedText(), "12x");
}

// An empty text is validated and calls OnValidate once, leaving the edit null with AsInteger 0. "
// +007 " is trimmed and normalised to "7". Validating again with no change calls nothing. With
// TrimText off, a string keeps its spaces.
TEST_F(EditTest, ValidationTrimsNormalisesAndCallsOnValidateOnce)
{
    TExEdit *edit = MakeEdit(QStringLiteral("Qtd"));
    edit->SetDataType(dtInteger);
    int calls = 0;
    edit->OnValidate = [&](QObject *sender) {
        EXPECT_EQ(sender, edit);
        ++calls;
    };
    edit->Validate();
    EXPECT_EQ(calls, 1) << "an empty text is validated too";
    EXPECT_TRUE(edit->IsNull());
    EXPECT_EQ(edit->AsInteger(), 0);

    edit->setText(QStringLiteral("  +007 "));
    edit->Validate();
    EXPECT_EQ(edit->text(), "7");
    EXPECT_EQ(calls, 2);
    edit->Validate();
    EXPECT_EQ(calls, 2) << "a validated text is not validated again";
    edit->SetTrimText(false);
    edit->SetDataType(dtString);
    edit->setText(QStringLiteral(" a "));
    edit->Validate();
    EXPECT_EQ(edit->text(), " a ");
}

// SetColor is overridden by the enabled colour. Read-only and disabled both show the disabled
// colour, and enabling again restores the enabled one.
TEST_F(EditTest, ColourRuleWinsOverAColourSetFromOutside)
{
    TExEdit *edit = MakeEdit(QStringLiteral("Nome"));
    edit->SetEnabledColor(Qt::yellow);
    edit->SetDisabledColor(Qt::gray);
    edit->SetColor(Qt::red);
    EXPECT_EQ(edit->Color(), QColor(Qt::yellow));
    edit->setReadOnly(true);
    EXPECT_EQ(edit->Color(), QColor(Qt::gray));
    edit->setReadOnly(false);
    edit->setEnabled(false);
    EXPECT_EQ(edit->Color(), QColor(Qt::gray));
    edit->setEnabled(true);
    EXPECT_EQ(edit->Color(), QColor(Qt::yellow));
}

// Each SetDataType resets the alignment from the kind, but an Alignment set afterwards is kept.
TEST_F(EditTest, DataTypeSetsTheAlignmentOfNumbers)
{
    TExEdit *edit = MakeEdit(QStringLiteral("Valor"));
    for (const auto &[type, alignment] : {std::pair{dtFloat, taRightJustify}, std::pair{dtDate, taLeftJustify},
                                          std::pair{dtCurrency, taRightJustify}, std::pair{dtString, taLeftJustify}}) {
        edit->SetDataType(type);
        EXPECT_EQ(edit->Alignment(), alignment) << int(type);
    }
    edit->SetDataType(dtInteger);
    edit->SetAlignment(taCenter);
    EXPECT_EQ(edit->Alignment(), taCenter) << "a later Alignment stays";
}

// With a 40 x 13 label and a 2 pixel gap, TopLeft sits at (100, 50 - 15 = 35). Moving the edit to
// (200, 100) moves the label to (200, 85). LeftCenter gives (200 - 42, 100 + 4) = (158, 104).
TEST_F(EditTest, LabelFollowsTheEditsPlaceVisibilityAndParent)
{
    TExEdit *edit = MakeEdit(QStringLiteral("Nome"));
    TExLabel *label = edit->Label();
    edit->SetLabelWidth(40);
    label->resize(40, 13);
    edit->SetLabelPos(poTopLeft);
    EXPECT_EQ(label->pos(), QPoint(100, 35));
    edit->move(200, 100);
    EXPECT_EQ(label->pos(), QPoint(200, 85));
    edit->SetLabelPos(poLeftCenter);
    EXPECT_EQ(label->pos(), QPoint(158, 104));

    // The label hides with the edit, but showing the edit again does not override LabelVisible
    // false.
    edit->hide();
    EXPECT_TRUE(label->isHidden());
    edit->SetLabelVisible(false);
    edit->show();
    EXPECT_TRUE(label->isHidden()) << "LabelVisible False keeps it hidden";
    edit->SetLabelVisible(true);
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->parentWidget(), &form);

    // Reparenting the edit moves its label to the same parent.
    QWidget panel(&form);
    panel.show();
    edit->setParent(&panel);
    edit->show();
    EXPECT_EQ(label->parentWidget(), &panel);
}

// Width 0 sizes the label to its caption; any other value fixes the width.
TEST_F(EditTest, LabelWidthZeroSizesTheLabelToItsText)
{
    TExEdit *edit = MakeEdit(QStringLiteral("Nome do cliente"));
    const int natural = edit->Label()->width();
    edit->SetLabelWidth(80);
    EXPECT_EQ(edit->LabelWidth(), 80);
    EXPECT_EQ(edit->Label()->width(), 80);
    edit->SetLabelWidth(0);
    EXPECT_EQ(edit->LabelWidth(), 0);
    EXPECT_EQ(edit->Label()->width(), natural);
}

// Refused keys are dropped one by one ('a' for integer, '-' for date), while Backspace still
// passes.
TEST_F(EditTest, KeysOutsideTheDataTypeAreRefused)
{
    TExEdit *edit = MakeEdit(QStringLiteral("Qtd"));
    edit->setFocus();
    edit->SetDataType(dtInteger);
    QTest::keyClicks(edit, QStringLiteral("1a-+2"));
    EXPECT_EQ(edit->text(), "1-+2");
    edit->clear();
    edit->SetDataType(dtDate);
    QTest::keyClicks(edit, QStringLiteral("07/03-"));
    EXPECT_EQ(edit->text(), "07/03");
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), "07/0") << "control keys always pass";
}

// Space writes the clock's date, puts the cursor at the end (position 10), selects nothing and
// marks the edit modified. A time zone gets no fill.
TEST_F(EditTest, SpaceFillsTodayInDateEditsOnly)
{
    const FixedClock clock(QDateTime(QDate(2025, 3, 7), QTime(9, 5, 3)));
    TExEdit *edit = MakeEdit(QStringLiteral("Data"));
    edit->setFocus();
    edit->SetDataType(dtDate);
    QTest::keyClick(edit, Qt::Key_Space);
    EXPECT_EQ(edit->text(), "07/03/2025");
    EXPECT_EQ(edit->cursorPosition(), 10);
    EXPECT_FALSE(edit->hasSelectedText());
    EXPECT_TRUE(edit->isModified());

    edit->clear();
    edit->SetDataType(dtTimeZone);
    QTest::keyClick(edit, Qt::Key_Space);
    EXPECT_EQ(edit->text(), "");
}

// Unfocused, the edit shows the formatted value; focused, it holds the plain text that AsCurrency
// reads.
TEST_F(EditTest, ShowsTheFormattedValueOnlyWhileUnfocused)
{
    TExEdit *edit = MakeEdit(QStringLiteral("Valor"));
    edit->SetDataType(dtCurrency);
    edit->SetDisplayFormat(QStringLiteral(",0.00"));
    edit->setText(QStringLiteral("1234,5"));
    EXPECT_EQ(edit->DisplayText(), "1.234,50");
    edit->setFocus();
    EXPECT_EQ(edit->text(), "1234,5") << "the text under edit is the plain one";
    EXPECT_EQ(edit->AsCurrency(), Currency::FromRaw(12345000));
}

TEST_F(EditTest, LeavingTheFieldNormalisesForUserFocusChangesOnly)
{
    // The today seam gives the year used when "0703" is completed on leaving.
    const TodayOverride today([] { return QDate(2025, 6, 15); });
    TExEdit *edit = MakeEdit(QStringLiteral("Data"));
    TExEdit *next = MakeEdit(QStringLiteral("Outro"));
    edit->SetDataType(dtDate);
    int exits = 0;
    edit->OnExit = [&](QObject *) { ++exits; };
    edit->setFocus();
    edit->setText(QStringLiteral("0703"));

    // A focus loss to another window leaves the text untouched.
    QFocusEvent toBox(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(edit, &toBox);
    EXPECT_EQ(edit->text(), "0703") << "another window taking the focus does not validate";

    // A Tab to the next edit normalises the text and fires OnExit once.
    next->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(edit->text(), "07/03/2025");
    EXPECT_EQ(exits, 1);
}

TEST_F(EditTest, AnInvalidFieldReportsOneErrorAndGetsTheFocusBack)
{
    TExEdit *edit = MakeEdit(QStringLiteral("Qtd"));
    TExEdit *next = MakeEdit(QStringLiteral("Outro"));
    edit->SetDataType(dtInteger);
    edit->setFocus();
    edit->setText(QStringLiteral("12x"));
    int exits = 0;
    edit->OnExit = [&](QObject *) { ++exits; };

    // The box takes the focus from the edit as a real one would.
    QStringList shown;
    // The box is replaced by a recorder that also takes the focus from the edit, with the reason a
    // real box would give, so the edit has to cope with losing the focus while it is reporting.
    const SeamOverride<TExMessageBoxFunc, ExSetMessageBoxSeam> box([&](TExMessageBoxRequest &request) {
        shown << request.Text;
        QFocusEvent toBox(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(edit, &toBox);
        return int(mrOk);
    });
    next->setFocus(Qt::TabFocusReason);
    // Lets queued events run so that the report and the focus return can finish.
    QApplication::processEvents();
    QApplication::processEvents();
    // Only one box is shown, despite the second focus loss. Its text is the conversion message
    // with a period added.
    EXPECT_EQ(shown, QStringList{QStringLiteral("\"12x\" não é um valor inteiro válido.")});
    // The focus goes back to the invalid edit, and OnExit is not fired.
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(exits, 0);
}

// Alt plus the caption's accelerator letter clicks the label once and moves the focus to its edit.
TEST_F(EditTest, TheLabelsAcceleratorClicksItAndFocusesTheEdit)
{
    TExEdit *edit = MakeEdit(QStringLiteral("&Nome"));
    TExEdit *other = MakeEdit(QStringLiteral("Outro"));
    other->setFocus();
    int clicks = 0;
    edit->Label()->OnClick = [&](QObject *) { ++clicks; };
    QTest::keyClick(&form, Qt::Key_N, Qt::AltModifier);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(edit->hasFocus());
}
