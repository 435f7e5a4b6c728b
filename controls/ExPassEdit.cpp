#include "ExPassEdit.h"

#include <QContextMenuEvent>
#include <QKeyEvent>

TExCustomPassEdit::TExCustomPassEdit(QWidget *parent) : QLineEdit(parent)
{
    setDragEnabled(false);
    SetPasswordChar(QLatin1Char('*'));
}

void TExCustomPassEdit::SetPasswordChar(QChar value)
{
    m_passwordChar = value;
    if (value.isNull()) {
        setEchoMode(QLineEdit::Normal);
        setStyleSheet(QString());
    } else {
        setEchoMode(QLineEdit::Password);
        setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: %1 }").arg(value.unicode()));
    }
}

void TExCustomPassEdit::keyPressEvent(QKeyEvent *e)
{
    // Copy and cut never carry the password out, whatever the echo mode.
    if (e->matches(QKeySequence::Copy) || e->matches(QKeySequence::Cut)) {
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

QVariant TExCustomPassEdit::inputMethodQuery(Qt::InputMethodQuery query) const
{
    // Input methods would otherwise read the text around the caret.
    const bool textQuery = query == Qt::ImSurroundingText || query == Qt::ImCurrentSelection ||
                           query == Qt::ImTextBeforeCursor || query == Qt::ImTextAfterCursor;
    if (textQuery && echoMode() != QLineEdit::Normal)
        return QString();
    return QLineEdit::inputMethodQuery(query);
}

void TExCustomPassEdit::contextMenuEvent(QContextMenuEvent *e)
{
    e->accept();  // the standard menu offers copy and cut
}

TExPassEdit::TExPassEdit(QWidget *parent)
    : TExCustomPassEdit(parent), TExLabelled(this, poLeftCenter), TExColored(this, TExColored::Window())
{
}
