#include "ExDBMemo.h"

#include "DbField.h"
#include "ExGuard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QScopedValueRollback>

TExDBMemo::TExDBMemo(QWidget *parent)
    : QPlainTextEdit(parent), TExLabelled(this, poLeftTop), TExColored(this, QColor())
{
    m_link.OnDataChange = [this] { ShowField(); };
    m_link.OnActiveChange = [this] { ActiveChanged(); };
    m_link.OnUpdateData = [this] { m_link.Field()->SetAsString(toPlainText()); };
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (m_showing)
            return;
        m_link.Modified();
        const QString text = toPlainText();
        if (m_maxLength > 0 && text.size() > m_maxLength) {
            // Too long (a paste): the end is cut, as a limited edit does.
            const QScopedValueRollback showing(m_showing, true);
            setPlainText(text.left(m_maxLength));
            moveCursor(QTextCursor::End);
        }
    });
}

void TExDBMemo::ShowField()
{
    const QScopedValueRollback showing(m_showing, true);
    TField *f = m_link.Field();
    setPlainText(f ? f->AsString() : QString());
    document()->setModified(false);
}

void TExDBMemo::ActiveChanged()
{
    TField *f = m_link.Field();
    if (f && (f->DataType() == TExFieldType::ftString || f->DataType() == TExFieldType::ftFixedChar) && f->Size() > 0)
        m_maxLength = f->Size();
}

bool TExDBMemo::StartEdit()
{
    if (!m_link.Field() || m_link.Field()->ReadOnly())
        return false;
    try {
        return m_link.Edit();
    } catch (...) {
        // The data set refused: show the field as it is and report.
        QApplication::processEvents();
        ShowField();
        throw;
    }
}

void TExDBMemo::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        if (m_link.Field() && document()->isModified()) {
            m_link.Reset();
            selectAll();
            document()->setModified(false);
            e->accept();
        } else {
            e->ignore();  // nothing to undo: the window's Esc (Cancel) gets it
        }
        return;
    }
    const QString typed = e->text();
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    const bool editing = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Backspace ||
                         e->key() == Qt::Key_Delete || e->matches(QKeySequence::Paste) ||
                         e->matches(QKeySequence::Cut) || e->matches(QKeySequence::Undo) ||
                         (!ctrl && !typed.isEmpty() && typed.at(0).unicode() >= 32);
    if (editing && !isReadOnly()) {
        bool canEdit = false;
        ExGuard(this, [&] { canEdit = StartEdit(); });
        if (!canEdit) {
            QApplication::beep();
            e->accept();
            return;
        }
        if (m_maxLength > 0 && !typed.isEmpty() && typed.at(0).unicode() >= 32 && !textCursor().hasSelection() &&
            toPlainText().size() >= m_maxLength) {
            e->accept();
            return;
        }
    }
    ExHandleKeyInCase(m_charCase, e, [this](QKeyEvent *key) { QPlainTextEdit::keyPressEvent(key); });
}

void TExDBMemo::insertFromMimeData(const QMimeData *source)
{
    bool canEdit = false;
    ExGuard(this, [&] { canEdit = StartEdit(); });
    if (canEdit)
        QPlainTextEdit::insertFromMimeData(source);
}

void TExDBMemo::focusOutEvent(QFocusEvent *e)
{
    QPlainTextEdit::focusOutEvent(e);
    m_link.UpdateRecordOnFocusOut(e->reason());
}

void TExDBMemo::changeEvent(QEvent *e)
{
    QPlainTextEdit::changeEvent(e);
    if (e->type() == QEvent::ReadOnlyChange)
        m_link.SetReadOnly(isReadOnly());
}
