#pragma once

#include "ExCharCase.h"
#include "ExControlColors.h"
#include "ExCurrency.h"
#include "ExDataType.h"
#include "ExLabel.h"

#include <QDateTime>
#include <QLineEdit>

// A single-line edit that knows the kind of value it holds: it filters the keys
// typed, puts the text in its normal form when the user leaves it, shows the value
// formatted by DisplayFormat while unfocused, paints itself in EnabledColor or
// DisabledColor and can require a value.
class TExCustomEdit : public QLineEdit, public TExColored
{
    Q_OBJECT
public:
    explicit TExCustomEdit(QWidget *parent = nullptr);

    // Alignment of the text shown while unfocused.
    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment value);
    // The colour rule decides: a colour given here is replaced at once.
    void SetColor(const QColor &) { UpdateColor(); }
    TExCharCase CharCase() const { return m_charCase; }
    void SetCharCase(TExCharCase value);
    TExDataType DataType() const { return m_dataType; }
    // Also sets Alignment (numbers to the right).
    void SetDataType(TExDataType value);
    QString DisplayFormat() const { return m_displayFormat; }
    void SetDisplayFormat(const QString &value);
    bool Required() const { return m_required; }
    void SetRequired(bool value) { m_required = value; }
    bool TrimText() const { return m_trimText; }
    void SetTrimText(bool value) { m_trimText = value; }
    // Whether the current text has been put in its normal form and passed OnValidate.
    bool Validated() const { return m_validated; }

    QString AsString() const { return text(); }
    void SetAsString(const QString &value) { setText(value); }
    Currency AsCurrency() const;
    void SetAsCurrency(Currency value);
    QDate AsDate() const;
    void SetAsDate(const QDate &value);
    QDateTime AsDateTime() const;
    double AsFloat() const;
    int AsInteger() const;
    void SetAsInteger(int value);
    QTime AsTime() const;
    int AsTimeZone() const;
    bool IsNull() const { return text().isEmpty(); }

    // The full validation with the required check; raises on failure (the control
    // then selects its text and takes the focus).
    void Validate();
    // Names the field in the required message.
    virtual QString GetFieldCaption() const { return {}; }
    // The text painted while the control does not have the focus.
    QString DisplayText() const;

    TExNotifyEvent OnValidate;
    // After the user left the field and its text validated.
    TExNotifyEvent OnExit;

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    void DoValidate(bool checkRequired, bool focusNow);

    TAlignment m_alignment = taLeftJustify;
    TExCharCase m_charCase = ecNormal;
    TExDataType m_dataType = dtString;
    QString m_displayFormat;
    bool m_required = false;
    bool m_trimText = true;
    bool m_validated = false;
};
