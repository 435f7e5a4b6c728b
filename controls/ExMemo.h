#pragma once

#include "ExControlColors.h"
#include "ExLabelled.h"

#include <QPlainTextEdit>

// A multi-line edit with its caption label above it (the message of the send-mail
// window).
class TExMemo : public QPlainTextEdit, public TExLabelled, public TExColored
{
    Q_OBJECT
public:
    explicit TExMemo(QWidget *parent = nullptr);

    QString Text() const { return toPlainText(); }
    void SetText(const QString &text) { setPlainText(text); }
};
