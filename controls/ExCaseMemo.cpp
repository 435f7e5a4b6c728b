/*
 * Enforces the memo's case and MaxLength on every insertion path. A typed key that does not fit is
 * refused whole, while pasted, dropped and input-method text is cased and then cut by Fitting.
 * Room measures free space with StrLengthUTF8 and counts the selection as free, because an
 * insertion replaces it.
 */
#include "ExCaseMemo.h"

#include "ExSeams.h"
#include "ExString.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>

#include <limits>

TExCaseMemo::TExCaseMemo(QWidget *parent) : QPlainTextEdit(parent)
{
}

qsizetype TExCaseMemo::Room() const
{
    if (m_maxLength <= 0)
        return std::numeric_limits<qsizetype>::max();
    // Example: MaxLength 10 and a text of 8 with 3 of them selected give kept 5, so Room returns
    // 5.
    const qsizetype kept = StrLengthUTF8(toPlainText()) - StrLengthUTF8(textCursor().selectedText());
    return qMax<qsizetype>(0, m_maxLength - kept);
}

void TExCaseMemo::keyPressEvent(QKeyEvent *e)
{
    // A key that inserts: a printable character, a line break or a tab.
    const QString typed = e->text();
    // Control chords and control codes other than Enter's carriage return and Tab do not count as
    // insertions, so they still work when the memo is full.
    const bool inserts = !typed.isEmpty() && !(e->modifiers() & Qt::ControlModifier)
        && (typed.at(0).unicode() >= 32 || typed.at(0) == QLatin1Char('\r') || typed.at(0) == QLatin1Char('\t'))
        && !isReadOnly();
    if (inserts && StrLengthUTF8(typed) > Room()) {
        ExBeep();
        e->accept();
        return;
    }
    ExHandleKeyInCase(m_charCase, e, [this](QKeyEvent *key) { QPlainTextEdit::keyPressEvent(key); });
}

QString TExCaseMemo::Fitting(const QString &text) const
{
    const QString cased = ExApplyCharCase(m_charCase, text);
    const qsizetype room = Room();
    if (StrLengthUTF8(cased) <= room)
        return cased;
    ExBeep();
    return StrLeftUTF8(cased, room);
}

void TExCaseMemo::insertFromMimeData(const QMimeData *source)
{
    if (!source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    QMimeData fitting;
    fitting.setText(Fitting(source->text()));
    QPlainTextEdit::insertFromMimeData(&fitting);
}

void TExCaseMemo::inputMethodEvent(QInputMethodEvent *e)
{
    // An empty commit, which carries only preedit text, and a read-only memo pass through
    // unchanged; the event is rebuilt only when casing or cutting changed the commit string.
    const QString fitting = e->commitString().isEmpty() || isReadOnly() ? e->commitString() : Fitting(e->commitString());
    if (fitting == e->commitString()) {
        QPlainTextEdit::inputMethodEvent(e);
        return;
    }
    QInputMethodEvent changed(e->preeditString(), e->attributes());
    changed.setCommitString(fitting, e->replacementStart(), e->replacementLength());
    QPlainTextEdit::inputMethodEvent(&changed);
}
