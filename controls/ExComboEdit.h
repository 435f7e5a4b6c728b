#pragma once

#include "ExCustomComboEdit.h"
#include "ExCustomEdit.h"

// The inner editor of TExComboEdit: a typed edit that clicks its composite's button
// on the button's shortcut and names the composite's caption when a value is missing.
class TExComboEditor : public TExCustomEdit
{
    Q_OBJECT
public:
    explicit TExComboEditor(QWidget *parent = nullptr);
    QString GetFieldCaption() const override;

protected:
    void keyPressEvent(QKeyEvent *e) override;
};

// An edit with a button (the attachment field of the send-mail window).
class TExComboEdit : public TExCustomComboEdit
{
    Q_OBJECT
public:
    explicit TExComboEdit(QWidget *parent = nullptr);

    TExComboEditor *Editor() const { return m_editor; }

    bool IsNull() const override { return m_editor->IsNull(); }
    void Clear() override { m_editor->clear(); }

    TAlignment Alignment() const { return m_editor->Alignment(); }
    void SetAlignment(TAlignment value) { m_editor->SetAlignment(value); }
    TExDataType DataType() const { return m_editor->DataType(); }
    void SetDataType(TExDataType value) { m_editor->SetDataType(value); }
    QString DisplayFormat() const { return m_editor->DisplayFormat(); }
    void SetDisplayFormat(const QString &value) { m_editor->SetDisplayFormat(value); }
    bool Required() const { return m_editor->Required(); }
    void SetRequired(bool value) { m_editor->SetRequired(value); }
    bool TrimText() const { return m_editor->TrimText(); }
    void SetTrimText(bool value) { m_editor->SetTrimText(value); }
    QString AsString() const { return m_editor->AsString(); }
    void SetAsString(const QString &value) { m_editor->SetAsString(value); }
    void Validate() { m_editor->Validate(); }

private:
    TExComboEditor *m_editor;
};
