/*
 * A combo box that switches between a free-text edit and a fixed list, reports when it takes the
 * focus, and hands plain Enter to OnEnter. In free-text mode an event filter on the line edit
 * catches Enter there, and each user edit is rewritten in the chosen character case.
 */
#include "ExFilterComboBox.h"

#include "ExGuard.h"
#include "ExString.h"

#include <QKeyEvent>
#include <QLineEdit>

TExFilterComboBox::TExFilterComboBox(QWidget *parent) : QComboBox(parent)
{
    setInsertPolicy(QComboBox::NoInsert);
}

void TExFilterComboBox::SetFreeText(bool freeText)
{
    if (freeText == isEditable())
        return;
    setEditable(freeText);
    if (freeText) {
        setInsertPolicy(QComboBox::NoInsert);
        // In an editable box the keys reach the line edit first, so Enter has to be caught there.
        lineEdit()->installEventFilter(this);
        // textEdited fires only on user edits, so the setText in ApplyCharCase does not call it
        // again.
        connect(lineEdit(), &QLineEdit::textEdited, this, &TExFilterComboBox::ApplyCharCase);
    }
}

void TExFilterComboBox::ApplyCharCase(const QString &text)
{
    if (m_charCase == ecNormal)
        return;
    const QString changed = m_charCase == ecUpperCase ? StrUpper(text) : StrLower(text);
    if (changed == text)
        return;
    // setText moves the cursor to the end, so its position is saved and put back.
    const int cursor = lineEdit()->cursorPosition();
    lineEdit()->setText(changed);
    lineEdit()->setCursorPosition(cursor);
}

void TExFilterComboBox::focusInEvent(QFocusEvent *e)
{
    if (OnFocusIn)
        ExGuard(this, OnFocusIn);
    QComboBox::focusInEvent(e);
}

bool TExFilterComboBox::HandleEnter(QKeyEvent *e)
{
    // The keypad modifier is masked off, so both Enter keys count while Shift+Enter and the like
    // do not.
    if (!OnEnter || (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter)
        || (e->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    // The accepted event does not travel on to the parent widget.
    e->accept();
    ExGuard(this, OnEnter);
    return true;
}

void TExFilterComboBox::keyPressEvent(QKeyEvent *e)
{
    if (!HandleEnter(e))
        QComboBox::keyPressEvent(e);
}

bool TExFilterComboBox::eventFilter(QObject *watched, QEvent *e)
{
    // Returning true keeps the key from the line edit.
    if (watched == lineEdit() && e->type() == QEvent::KeyPress && HandleEnter(static_cast<QKeyEvent *>(e)))
        return true;
    return QComboBox::eventFilter(watched, e);
}
