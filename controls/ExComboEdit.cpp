/*
 * The inner editor defers to its composite parent: each key press goes first to HandleEditorKey
 * for the button shortcut, and the caption comes from the composite's label.
 */
#include "ExComboEdit.h"

#include <QKeyEvent>

TExComboEditor::TExComboEditor(QWidget *parent) : TExCustomEdit(parent)
{
}

QString TExComboEditor::GetFieldCaption() const
{
    const auto *composite = qobject_cast<const TExCustomComboEdit *>(parentWidget());
    return composite ? composite->LabelFieldCaption() : QString();
}

void TExComboEditor::keyPressEvent(QKeyEvent *e)
{
    auto *composite = qobject_cast<TExCustomComboEdit *>(parentWidget());
    if (composite && composite->HandleEditorKey(e)) {
        e->accept();
        return;
    }
    TExCustomEdit::keyPressEvent(e);
}

// The cast holds because the editor passed to the base constructor is a TExComboEditor.
TExComboEdit::TExComboEdit(QWidget *parent)
    : TExCustomComboEdit(new TExComboEditor, parent), m_editor(static_cast<TExComboEditor *>(EditorWidget()))
{
}
