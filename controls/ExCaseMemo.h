#pragma once

#include "ExCharCase.h"

#include <QPlainTextEdit>

// A multi-line edit that types in its character case and holds at most MaxLength
// characters: what an insertion (a key, a paste, a drop) brings beyond the limit
// is refused, and the text already there stays whole.
class TExCaseMemo : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit TExCaseMemo(QWidget *parent = nullptr);

    TExCharCase CharCase() const { return m_charCase; }
    void SetCharCase(TExCharCase value) { m_charCase = value; }
    // 0: no limit.
    int MaxLength() const { return m_maxLength; }
    void SetMaxLength(int value) { m_maxLength = value; }

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void insertFromMimeData(const QMimeData *source) override;
    // Accents composed from dead keys and input methods arrive here.
    void inputMethodEvent(QInputMethodEvent *e) override;

private:
    // The inserted text in the memo's case, cut to what fits (a beep when cut).
    QString Fitting(const QString &text) const;
    // How many characters an insertion in place of the selection may bring.
    qsizetype Room() const;

    TExCharCase m_charCase = ecNormal;
    int m_maxLength = 0;
};
