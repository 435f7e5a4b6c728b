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
class TExPassEdit : public TExCustomPassEdit, public TExLabelled
{
    Q_OBJECT
public:
    explicit TExPassEdit(QWidget *parent = nullptr);

    QColor Color() const { return ExBaseColor(this); }
    // Lasts until the colour rule runs again.
    void SetColor(const QColor &color) { ExSetBaseColor(this, color); }
    QColor DisabledColor() const { return m_colors.Disabled; }
    void SetDisabledColor(const QColor &color);
    QColor EnabledColor() const { return m_colors.Enabled; }
    void SetEnabledColor(const QColor &color);
    void UpdateColor();

protected:
    void changeEvent(QEvent *e) override;

private:
    TExControlColors m_colors{TExControlColors::BtnFace(), TExControlColors::Window()};
};
