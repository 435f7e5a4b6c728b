/*
 * Provides the captioned data edit, an inner editor whose composite may take each key first, and
 * the composite's null test and clearing, both done through that editor.
 */
#include "ExDBEdit.h"

#include "DbField.h"

#include <QKeyEvent>

TExDBEdit::TExDBEdit(QWidget *parent) : TExCustomDBEdit(parent), TExLabelled(this, poLeftCenter)
{
}

void TExDBComboEditor::keyPressEvent(QKeyEvent *e)
{
    auto *composite = qobject_cast<TExCustomComboEdit *>(parentWidget());
    if (composite && composite->HandleEditorKey(e)) {
        e->accept();
        return;
    }
    TExCustomDBEdit::keyPressEvent(e);
}

TExDBComboEdit::TExDBComboEdit(QWidget *parent)
    : TExCustomComboEdit(new TExDBComboEditor, parent), m_editor(static_cast<TExDBComboEditor *>(EditorWidget()))
{
}

bool TExDBComboEdit::IsNull() const
{
    return !m_editor->Field() || m_editor->Field()->IsNull();
}

void TExDBComboEdit::Clear()
{
    // Nothing is emptied unless the record could go into edit.
    if (m_editor->DataLink().Edit()) {
        m_editor->clear();
        m_editor->DataLink().Modified();
    }
}
