#pragma once

#include "ExControlColors.h"
#include "ExLabelled.h"

#include <QPlainTextEdit>

// A multi-line edit with its caption label above it (the message of the send-mail
// window).
class TExMemo : public QPlainTextEdit, public TExLabelled
{
    Q_OBJECT
public:
    explicit TExMemo(QWidget *parent = nullptr);

    QString Text() const { return toPlainText(); }
    void SetText(const QString &text) { setPlainText(text); }

    QColor Color() const { return ExBaseColor(this); }
    // Lasts until the colour rule runs again.
    void SetColor(const QColor &color) { ExSetBaseColor(this, color); }
    QColor DisabledColor() const { return m_colors.Disabled; }
    void SetDisabledColor(const QColor &color);
    QColor EnabledColor() const { return m_colors.Enabled; }
    void SetEnabledColor(const QColor &color);
    void UpdateColor() { m_colors.Apply(this, !isEnabled() || isReadOnly()); }

protected:
    void changeEvent(QEvent *e) override;

private:
    TExControlColors m_colors{TExControlColors::BtnFace(), TExControlColors::Window()};
};
