#pragma once

#include "ExCharCase.h"
#include "ExControlColors.h"
#include "ExLabelled.h"

#include <QComboBox>
#include <QVariant>

// The kit's combo box: the platform's, under the kit's name.
class TExCustomComboBox : public QComboBox
{
    Q_OBJECT
public:
    using QComboBox::QComboBox;
};

// A combo box with its caption label whose items carry integer codes (the zoom list
// of the report preview).
class TExComboBox : public TExCustomComboBox, public TExLabelled, public TExColored
{
    Q_OBJECT
public:
    explicit TExComboBox(QWidget *parent = nullptr);

    TExCharCase CharCase() const { return m_charCase; }
    void SetCharCase(TExCharCase value) { m_charCase = value; }
    // Appends Caption in CharCase with Code as its code.
    void AddItemCode(const QString &caption, int code);
    // The code of the selected item; 0 when none is selected.
    int SelectedCode() const;
    // Selects the item of Code (none when no item has it).
    void SetSelectedCode(int code);
    // The value kept with the selected item; invalid when none is selected.
    QVariant SelectedObject() const;
    void SetSelectedObject(const QVariant &value);

protected:
    // Only the disabled state greys a combo box.
    bool ColorGreyed() const override { return !isEnabled(); }

private:
    TExCharCase m_charCase = ecNormal;
};
