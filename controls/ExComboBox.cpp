/*
 * A combo box whose items keep an integer code or any value as item data; selecting by code or by
 * value goes through findData.
 */
#include "ExComboBox.h"


TExComboBox::TExComboBox(QWidget *parent)
    : TExCustomComboBox(parent), TExLabelled(this, poLeftCenter), TExColored(this, TExColored::Window())
{
}

void TExComboBox::AddItemCode(const QString &caption, int code)
{
    addItem(ExApplyCharCase(m_charCase, caption), code);
}

int TExComboBox::SelectedCode() const
{
    // No selection reads as 0, the same as an item whose code is 0.
    return currentIndex() < 0 ? 0 : currentData().toInt();
}

void TExComboBox::SetSelectedCode(int code)
{
    // findData gives -1 for an unknown code, which clears the selection.
    setCurrentIndex(findData(code));
}

QVariant TExComboBox::SelectedObject() const
{
    return currentIndex() < 0 ? QVariant() : currentData();
}

void TExComboBox::SetSelectedObject(const QVariant &value)
{
    setCurrentIndex(value.isValid() ? findData(value) : -1);
}
