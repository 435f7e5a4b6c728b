#pragma once

#include <QAbstractButton>
#include <QDialog>
#include <QListWidget>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <gtest/gtest.h>

// A left click on the button, as a user clicks it.
inline void ClickButton(QAbstractButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

// Clicks the check box of the list's item at Row with the mouse, as a user ticks it.
inline void ClickItemCheck(QListWidget *list, int row)
{
    QListWidgetItem *item = list->item(row);
    list->scrollToItem(item);
    QStyleOptionViewItem option;
    option.initFrom(list);
    option.rect = list->visualItemRect(item);
    option.features |= QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    option.text = item->text();
    const QRect check = list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, check.center());
}

// The labels of the list's items, and which of them are ticked.
inline QStringList ItemTexts(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

inline QList<bool> ItemChecks(const QListWidget *list)
{
    QList<bool> checks;
    for (int i = 0; i < list->count(); ++i)
        checks << (list->item(i)->checkState() == Qt::Checked);
    return checks;
}

// A modal window answered by a test: shown, the act done in it, and closed with its
// Close button when the act left it open; its result.
template <typename Form, typename Act, typename Button>
int ActInWindow(Form &form, const Act &act, Button *(Form::*close)() const)
{
    form.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    act(form);
    if (form.isVisible())
        ClickButton((form.*close)());
    EXPECT_FALSE(form.isVisible());
    return form.result();
}
