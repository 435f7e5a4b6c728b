#pragma once

#include "ExCustomComboEdit.h"
#include "ExCustomDBEdit.h"
#include "ExLabelled.h"

// The data-aware edit of the edit windows, with its caption label.
class TExDBEdit : public TExCustomDBEdit, public TExLabelled
{
    Q_OBJECT
public:
    explicit TExDBEdit(QWidget *parent = nullptr);
};

// The inner editor of TExDBComboEdit: clicks its composite's button on the shortcut.
class TExDBComboEditor : public TExCustomDBEdit
{
    Q_OBJECT
public:
    using TExCustomDBEdit::TExCustomDBEdit;

protected:
    void keyPressEvent(QKeyEvent *e) override;
};

// A data-aware edit with a button (the lookup fields of the customer window). Its
// font and size reach the editor, as in TExComboEdit.
class TExDBComboEdit : public TExCustomComboEdit
{
    Q_OBJECT
public:
    explicit TExDBComboEdit(QWidget *parent = nullptr);

    TExDBComboEditor *Editor() const { return m_editor; }
    TDataSource *DataSource() const { return m_editor->DataSource(); }
    void SetDataSource(TDataSource *source) { m_editor->SetDataSource(source); }
    QString DataField() const { return m_editor->DataField(); }
    void SetDataField(const QString &name) { m_editor->SetDataField(name); }
    TField *Field() const { return m_editor->Field(); }

    // True without a field or with a null one.
    bool IsNull() const override;
    // Empties the editor as a user would: the field is emptied when editing ends.
    void Clear() override;

private:
    TExDBComboEditor *m_editor;
};
