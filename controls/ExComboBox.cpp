#include "ExComboBox.h"

#include <QEvent>

TExComboBox::TExComboBox(QWidget *parent) : TExCustomComboBox(parent), TExLabelled(this, poLeftCenter)
{
    UpdateColor();
}

void TExComboBox::AddItemCode(const QString &caption, int code)
{
    addItem(ExApplyCharCase(m_charCase, caption), code);
}

int TExComboBox::SelectedCode() const
{
    return currentIndex() < 0 ? 0 : currentData().toInt();
}

void TExComboBox::SetSelectedCode(int code)
{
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

void TExComboBox::SetDisabledColor(const QColor &color)
{
    m_colors.Disabled = color;
    UpdateColor();
}

void TExComboBox::SetEnabledColor(const QColor &color)
{
    m_colors.Enabled = color;
    UpdateColor();
}

void TExComboBox::changeEvent(QEvent *e)
{
    TExCustomComboBox::changeEvent(e);
    if (e->type() == QEvent::EnabledChange)
        UpdateColor();
}
