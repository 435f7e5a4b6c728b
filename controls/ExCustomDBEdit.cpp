#include "ExCustomDBEdit.h"

#include "DbDataSet.h"
#include "DbField.h"
#include "ExClock.h"
#include "ExDataType.h"
#include "ExSeams.h"
#include "ExValidChars.h"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>

TExCustomDBEdit::TExCustomDBEdit(QWidget *parent) : QLineEdit(parent), TExColored(this, QColor())
{
    m_link.OnDataChange = [this] { ShowField(); };
    m_link.OnActiveChange = [this] { ActiveChanged(); };
    m_link.OnUpdateData = [this] {
        if (TField *f = m_link.Field())
            f->SetText(text());
    };
    connect(this, &QLineEdit::textEdited, this, [this] {
        // A paste or a drop also starts the edit; a field that cannot change refuses it.
        if (!m_link.Edit()) {
            ShowField();
            ExBeep();
            return;
        }
        m_link.Modified();
    });
    setValidator(ExNewValidCharsValidator(this, [this] { return ValidChars(); }));
}

QString TExCustomDBEdit::ValidChars() const
{
    const TField *f = m_link.Field();
    return f ? f->ValidChars() : QString();
}

void TExCustomDBEdit::ShowField()
{
    TField *f = m_link.Field();
    if (!f) {
        setText(QString());
        return;
    }
    // The text to edit while focused, the formatted one otherwise; the same text is
    // left alone so that entering Edit keeps the caret and the selection.
    const QString shown = hasFocus() ? f->Text() : f->DisplayText();
    if (shown != text())
        setText(shown);
    // Without the focus a long value shows its beginning, not the end the caret went to.
    if (!hasFocus())
        home(false);
}

void TExCustomDBEdit::ActiveChanged()
{
    TField *f = m_link.Field();
    if (f && (f->DataType() == TExFieldType::ftString || f->DataType() == TExFieldType::ftFixedChar) && f->Size() > 0 &&
        f->Size() != maxLength())
        setMaxLength(f->Size());  // the binding gives the size in characters already
    // The field again, under its own length: a new length sets the text anew (cut to the
    // former length, the caret at its end).
    ShowField();
}

bool TExCustomDBEdit::ModifyingKey(const QKeyEvent *e) const
{
    if (e->matches(QKeySequence::Paste) || e->matches(QKeySequence::Cut) || e->matches(QKeySequence::Undo) ||
        e->matches(QKeySequence::Redo))
        return true;
    if (e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete)
        return true;
    const QString typed = e->text();
    return !typed.isEmpty() && typed.at(0).unicode() >= 32 && typed.at(0).unicode() != 127 &&
           !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

void TExCustomDBEdit::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        if (m_link.IsModified() && m_link.Field()) {
            m_link.Reset();
            selectAll();
            e->accept();
        } else {
            e->ignore();  // nothing to undo: the window's Esc (Cancel) gets it
        }
        return;
    }
    if (!isReadOnly() && ExKeypadDecimalAsSeparator(this, e, ValidChars())) {
        e->accept();
        return;
    }
    // A character the field does not allow is refused before it starts an edit.
    if (!isReadOnly() && ExRefuseTypedKey(e, ValidChars(), m_charCase)) {
        e->accept();
        return;
    }
    if (ModifyingKey(e) && !isReadOnly()) {
        if (!m_link.Edit()) {
            ExBeep();
            e->accept();
            return;
        }
        if (e->matches(QKeySequence::Paste) && !ValidChars().isEmpty()) {
            Paste();
            e->accept();
            return;
        }
        TField *f = m_link.Field();
        if (e->text() == QStringLiteral(" ")) {
            const QDateTime now = ExNow();
            std::optional<QString> filled;
            if (f->DataType() == TExFieldType::ftDate)
                filled = ExDateToStr(now.date());
            else if (f->DataType() == TExFieldType::ftTime)
                filled = ExTimeToStr(now.time());
            else if (f->DataType() == TExFieldType::ftDateTime)
                filled = ExDateTimeToStr(now);
            if (filled) {
                setText(*filled);
                end(false);
                m_link.Modified();
                e->accept();
                return;
            }
        }
    }
    if (!isReadOnly())
        ExBeepWhenFull(this, e);
    ExHandleKeyInCase(m_charCase, e, [this](QKeyEvent *key) { QLineEdit::keyPressEvent(key); });
}

void TExCustomDBEdit::focusInEvent(QFocusEvent *e)
{
    QLineEdit::focusInEvent(e);
    if (!m_link.IsModified())
        ShowField();
}

void TExCustomDBEdit::focusOutEvent(QFocusEvent *e)
{
    QLineEdit::focusOutEvent(e);
    if (m_link.UpdateRecordOnFocusOut(e->reason()) && !m_link.IsModified())
        ShowField();
}

void TExCustomDBEdit::contextMenuEvent(QContextMenuEvent *e)
{
    if (isReadOnly() || ValidChars().isEmpty()) {
        QLineEdit::contextMenuEvent(e);
        return;
    }
    ExPopupContextMenu(this, e->globalPos(), [this] { Paste(); });
}

// The field's allowed characters of the clipboard's text, in the edit's case.
void TExCustomDBEdit::Paste()
{
    if (!m_link.Edit()) {
        ExBeep();
        return;
    }
    ExPasteAllowed(this, ValidChars(), m_charCase);
}

void TExCustomDBEdit::changeEvent(QEvent *e)
{
    QLineEdit::changeEvent(e);
    if (e->type() == QEvent::ReadOnlyChange)
        m_link.SetReadOnly(isReadOnly());
}
