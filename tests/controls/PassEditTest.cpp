/*
 * Checks that TExPassEdit keeps its text to itself. The typed text is readable through AsString,
 * but not through the clipboard, accessibility, the input method or the displayed text. Its colour
 * follows the enabled and read-only rule shared by the other edits, until a colour is set
 * directly.
 */
#include "ExPassEdit.h"
#include "FormFixture.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QTest>

using PassEditTest = FormTest;

TEST_F(PassEditTest, ThePasswordCannotBeReadFromOutside)
{
    auto *edit = new TExPassEdit(&form);
    edit->show();
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("segredo"));
    EXPECT_EQ(edit->AsString(), "segredo");
    EXPECT_EQ(edit->PasswordChar(), QLatin1Char('*'));

    // Seeding the clipboard with a known text shows that copy and cut, by method or by shortcut,
    // never replace it.
    QApplication::clipboard()->setText(QStringLiteral("antes"));
    edit->selectAll();
    edit->copy();
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "antes");
    // Cut neither fills the clipboard nor removes the text.
    EXPECT_EQ(edit->AsString(), "segredo") << "cut takes nothing away";

    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(edit);
    ASSERT_NE(accessible, nullptr);
    EXPECT_FALSE(accessible->text(QAccessible::Value).contains(QStringLiteral("segredo")));
    EXPECT_FALSE(edit->inputMethodQuery(Qt::ImSurroundingText).toString().contains(QStringLiteral("segredo")));
    EXPECT_FALSE(edit->displayText().contains(QStringLiteral("segredo")));
}

TEST_F(PassEditTest, ColoursFollowEnabledAndReadOnlyUntilSetDirectly)
{
    auto *edit = new TExPassEdit(&form);
    edit->SetEnabledColor(Qt::white);
    edit->SetDisabledColor(Qt::gray);
    edit->setReadOnly(true);
    EXPECT_EQ(edit->Color(), QColor(Qt::gray));
    // A colour set directly holds only until the next read-only change reapplies the enabled or
    // disabled colour.
    edit->SetColor(Qt::red);
    EXPECT_EQ(edit->Color(), QColor(Qt::red)) << "a direct colour lasts until the rule runs again";
    edit->setReadOnly(false);
    EXPECT_EQ(edit->Color(), QColor(Qt::white));
}
