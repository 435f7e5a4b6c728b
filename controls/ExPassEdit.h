#pragma once

#include "ExControlColors.h"
#include "ExLabelled.h"

#include <QLineEdit>

// A password edit: the program reads and writes the password through AsString, while
// nothing outside can read it (no copy, no cut, no drag, accessible value masked).
class TExCustomPassEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TExCustomPassEdit(QWidget *parent = nullptr);

    QString AsString() const { return text(); }
    void SetAsString(const QString &value) { setText(value); }
    bool IsNull() const { return text().isEmpty(); }
    // Null shows the text as typed.
    QChar PasswordChar() const { return m_passwordChar; }
    void SetPasswordChar(QChar value);

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;

private:
    QChar m_passwordChar;
};

// The password edit with its caption label and colours.
class TExPassEdit : public TExCustomPassEdit, public TExLabelled, public TExColored
{
    Q_OBJECT
public:
    explicit TExPassEdit(QWidget *parent = nullptr);
};
