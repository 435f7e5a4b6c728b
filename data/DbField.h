#pragma once

#include "DbFieldText.h"
#include "DbTypes.h"
#include "ExFieldErrorTarget.h"
#include "ExValue.h"

#include <QString>
#include <optional>

// One column of a data set as code and controls see it: its description, its
// display settings and the value of the data set's active row.
class TField : public IExFieldErrorTarget
{
public:
    TField(TDataSet *dataSet, const QString &fieldName, TExFieldType dataType, int size = 0,
           TFieldKind kind = fkData);
    TField(const TField &) = delete;
    TField &operator=(const TField &) = delete;

    TDataSet *DataSet() const { return m_dataSet; }
    QString FieldName() const { return m_fieldName; }
    TExFieldType DataType() const { return m_dataType; }
    int Size() const { return m_size; }
    TFieldKind FieldKind() const { return m_kind; }
    int Index() const { return m_index; }

    QString DisplayLabel() const { return m_displayLabel.isEmpty() ? m_fieldName : m_displayLabel; }
    void SetDisplayLabel(const QString &v) { m_displayLabel = v; }
    QString DisplayFormat() const { return m_textFormat.Format(); }
    void SetDisplayFormat(const QString &v);
    int DisplayWidth() const;
    void SetDisplayWidth(int v) { m_displayWidth = v; }
    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment v) { m_alignment = v; }
    bool Visible() const { return m_visible; }
    void SetVisible(bool v) { m_visible = v; }
    bool Required() const { return m_required; }
    void SetRequired(bool v) { m_required = v; }
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool v) { m_readOnly = v; }
    QString EditMask() const { return m_editMask; }
    void SetEditMask(const QString &v) { m_editMask = v; }
    // Characters a control lets the user type; empty allows any. Unless given, a
    // number's own text takes digits, signs, the thousands separator and (with
    // decimals) the decimal separator.
    QString ValidChars() const;
    void SetValidChars(const QString &v) { m_validChars = v; }
    // The range of a numeric field; NULL bounds leave it open.
    TExValue MinValue() const { return m_minValue; }
    TExValue MaxValue() const { return m_maxValue; }
    void SetRange(const TExValue &minValue, const TExValue &maxValue);

    bool IsNumeric() const;
    bool IsDateTime() const;
    bool IsText() const;   // string, fixed char, memo
    bool IsBlob() const;   // memo, blob, bytes
    bool IsData() const { return m_kind == fkData; }

    // The value of the active row (the edit buffer while editing).
    TExValue Value() const;
    // Converts to the field's type; only while editing or inserting, never a read-only field.
    void SetValue(const TExValue &value);
    // SetValue with the read-only flag lifted for the moment.
    void ForceValue(const TExValue &value);
    bool IsNull() const { return Value().IsNull(); }
    void Clear() { SetValue(TExValue()); }

    QString AsString() const { return Value().AsString(); }
    int AsInteger() const { return Value().AsInteger(); }
    qint64 AsLargeInt() const { return Value().AsLargeInt(); }
    double AsFloat() const { return Value().AsFloat(); }
    Currency AsCurrency() const { return Value().AsCurrency(); }
    QDateTime AsDateTime() const { return Value().AsDateTime(); }
    QDate AsDate() const { return Value().AsDateTime().date(); }
    bool AsBoolean() const { return Value().AsBoolean(); }
    QByteArray AsBytes() const { return Value().AsBytes(); }
    void SetAsString(const QString &v) { SetValue(v); }
    void SetAsInteger(qint64 v) { SetValue(v); }
    void SetAsFloat(double v) { SetValue(v); }
    void SetAsCurrency(Currency v) { SetValue(v); }
    void SetAsDateTime(const QDateTime &v) { SetValue(v); }
    void SetAsBoolean(bool v) { SetValue(v); }

    // The text to edit (OnGetText with DisplayText false) and to show (with the
    // display format); SetText goes through OnSetText or the field's own parsing (a
    // number as a person types it, ParseTypedText).
    QString Text() const;
    QString DisplayText() const;
    void SetText(const QString &text);

    // Keeps a text that the field's typed-text handler refused as the field's value,
    // so that the user sees what to correct; until another value is written, the row
    // is not posted: the text is typed again and refused again. A cancel or a post
    // forgets it.
    void KeepRefusedText(const QString &text);
    // The text kept so in the edited row, if any.
    std::optional<QString> RefusedText() const;

    // Converts a value to this field's type (NULL stays NULL); raises when it cannot.
    TExValue Coerce(const TExValue &value) const;
    // The text of a value as this field shows it, with the display format.
    QString FormatValue(const TExValue &value) const;

    // Asks the data-aware control of this field to take the focus.
    void FocusControl() override;
    // An error about the field focuses its control without validating it again.
    void SetValidationSuspended(bool suspended) override;

    TFieldNotifyEvent OnChange;
    TFieldNotifyEvent OnValidate;
    TFieldGetTextEvent OnGetText;
    TFieldSetTextEvent OnSetText;

private:
    friend class TDataSet;
    void Redefine(TExFieldType dataType, int size);
    // DisplayText of a value of the field's row.
    QString DisplayText(const TExValue &value) const;

    TDataSet *m_dataSet;
    int m_index = -1;
    bool m_default = false;  // made from a column description, not by code
    QString m_fieldName;
    TExFieldType m_dataType;
    int m_size;
    TFieldKind m_kind;
    QString m_displayLabel;
    TExDisplayFormat m_textFormat;  // the display format, read once for every value shown
    int m_displayWidth = 0;
    TAlignment m_alignment = taLeftJustify;
    bool m_visible = true;
    bool m_required = false;
    bool m_readOnly = false;
    QString m_editMask, m_validChars;
    TExValue m_minValue, m_maxValue;
    TFieldNotifyEvent m_suspendedValidate;
    bool m_validationSuspended = false;
};
