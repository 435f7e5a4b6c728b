/*
 * Exercises several edit controls on the fixture's shown form. It covers TExComboBox items that
 * carry codes and are shown in upper case, and the rule that greys the combo while disabled and
 * the memo also while read-only. It also covers where the memo's label is placed, and
 * TExLinkLabel's click, accelerator and hover. The shell call is replaced by a recording override,
 * so opening an address is observed without launching anything.
 */
#include "ExComboBox.h"
#include "ExLinkLabel.h"
#include "ExMemo.h"
#include "ExShell.h"
#include "FormFixture.h"

#include <QTest>

using OtherEditsTest = FormTest;

TEST_F(OtherEditsTest, ComboBoxItemsCarryCodesInTheirCase)
{
    auto *combo = new TExComboBox(&form);
    combo->SetCharCase(ecUpperCase);
    combo->AddItemCode(QStringLiteral("abc"), 2);
    combo->AddItemCode(QStringLiteral("Def"), 5);
    // Clearing the selection first shows that having no selection reads as code 0 and an invalid
    // object.
    combo->setCurrentIndex(-1);
    EXPECT_EQ(combo->SelectedCode(), 0) << "no selection";
    EXPECT_FALSE(combo->SelectedObject().isValid());
    combo->SetSelectedCode(2);
    EXPECT_EQ(combo->currentText(), "ABC");
    EXPECT_EQ(combo->SelectedCode(), 2);
    // An unknown code clears the selection rather than leaving the previous item selected.
    combo->SetSelectedCode(7);
    EXPECT_EQ(combo->currentIndex(), -1);
    // SetSelectedObject finds the item by the same value that AddItemCode stored with it.
    combo->SetSelectedObject(5);
    EXPECT_EQ(combo->currentText(), "DEF");
}

TEST_F(OtherEditsTest, ComboBoxGreysOnlyWhileDisabledAndMemoAlsoWhileReadOnly)
{
    auto *combo = new TExComboBox(&form);
    auto *memo = new TExMemo(&form);
    combo->SetDisabledColor(Qt::gray);
    combo->SetEnabledColor(Qt::white);
    memo->SetDisabledColor(Qt::gray);
    memo->SetEnabledColor(Qt::white);
    memo->setReadOnly(true);
    EXPECT_EQ(memo->Color(), QColor(Qt::gray));
    memo->setReadOnly(false);
    EXPECT_EQ(memo->Color(), QColor(Qt::white));
    combo->setEnabled(false);
    EXPECT_EQ(combo->Color(), QColor(Qt::gray));
    combo->setEnabled(true);
    EXPECT_EQ(combo->Color(), QColor(Qt::white));
}

TEST_F(OtherEditsTest, MemoLabelStandsAboveItsTopLeftCorner)
{
    auto *memo = new TExMemo(&form);
    memo->setGeometry(100, 80, 200, 100);
    memo->SetLabelCaption(QStringLiteral("Mensagem"));
    memo->show();
    EXPECT_EQ(memo->LabelPos(), poLeftTop);
    memo->SetLabelPos(poTopLeft);
    // In poTopLeft the label's bottom-left corner sits at the memo's left edge, 100, and three
    // pixels above its top: 80 - 2 - 1 = 77.
    EXPECT_EQ(memo->Label()->geometry().bottomLeft(), QPoint(100, 80 - 2 - 1));
}

TEST_F(OtherEditsTest, LinkLabelClicksAndOpensItsAddressWhenItHasOne)
{
    QStringList opened;
    // The override holds only until it leaves scope. Meanwhile it records each file name the label
    // asks the shell to open.
    const SeamOverride<TExShellFunc, ExSetShellSeam> shell([&](const TExShellRequest &request) {
        opened << request.FileName;
        return QString();
    });
    auto *link = new TExLinkLabel(&form);
    link->SetCaption(QStringLiteral("&Suporte"));
    link->show();
    int clicks = 0;
    link->OnClick = [&](QObject *) { ++clicks; };
    QTest::mouseClick(link, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    // With no URL the click still reaches OnClick, but nothing is handed to the shell.
    EXPECT_TRUE(opened.isEmpty()) << "an empty URL only clicks";

    link->SetURL(QStringLiteral("https://example.com/suporte"));
    // Alt+S reaches the label through the "&" in its caption. Now that a URL is set, the click
    // also passes that address to the shell.
    QTest::keyClick(&form, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(opened, QStringList{QStringLiteral("https://example.com/suporte")});
}

TEST_F(OtherEditsTest, LinkLabelTurnsHotUnderTheMouse)
{
    auto *link = new TExLinkLabel(&form);
    link->SetCaption(QStringLiteral("Site"));
    link->show();
    // Sending enter and leave directly puts the label in and out of the hot state regardless of
    // where the real pointer is.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(link, &enter);
    EXPECT_TRUE(link->Hot());
    EXPECT_TRUE(link->font().underline());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(link, &leave);
    // Leaving drops the underline again.
    EXPECT_FALSE(link->font().underline());
}
