#include "ExDBMemo.h"

#include "DbField.h"
#include "ExGuard.h"
#include "ExSeams.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QScopedValueRollback>

TExDBMemo::TExDBMemo(QWidget *parent)
    : TExCaseMemo(parent), TExLabelled(this, poLeftTop), TExColored(this, QColor())
{
    // A field of a window like the others: Tab and Shift+Tab move on, and no tab
    // character reaches the record.
    setTabChangesFocus(true);
    m_link.OnDataChange = [this] { ShowField(); };
    m_link.OnActiveChange = [this] { ActiveChanged(); };
    m_link.OnUpdateData = [this] { m_link.Field()->SetAsString(toPlainText()); };
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_showing)
            m_link.Modified();
    });
}

void TExDBMemo::ShowField()
{
    const QScopedValueRollback showing(m_showing, true);
    TField *f = m_link.Field();
    // The same text is left alone, so that entering Edit keeps the caret and the
    // selection (the first key typed in the middle stays in the middle).
    const QString text = f ? f->AsString() : QString();
    if (text != toPlainText())
        setPlainText(text);
    document()->setModified(false);
}

void TExDBMemo::ActiveChanged()
{
    TField *f = m_link.Field();
    if (f && (f->DataType() == TExFieldType::ftString || f->DataType() == TExFieldType::ftFixedChar) && f->Size() > 0)
        SetMaxLength(f->Size());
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
    if (editing && !isReadOnly() && !EditOrRefuse(e))
        return;
    TExCaseMemo::keyPressEvent(e);
}

bool TExDBMemo::EditOrRefuse(QEvent *e)
{
    bool canEdit = false;
    ExGuard(this, [&] { canEdit = StartEdit(); });
    if (!canEdit && e) {
        ExBeep();
        e->accept();
    }
    return canEdit;
}

void TExDBMemo::insertFromMimeData(const QMimeData *source)
{
    if (EditOrRefuse(nullptr))
        TExCaseMemo::insertFromMimeData(source);
}

void TExDBMemo::inputMethodEvent(QInputMethodEvent *e)
{
    // A composed accent is typing too: it puts the record into edit first.
    if (!e->commitString().isEmpty() && !isReadOnly() && !EditOrRefuse(e))
        return;
    TExCaseMemo::inputMethodEvent(e);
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
