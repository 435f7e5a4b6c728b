#pragma once

#include "DbTypes.h"
#include "ExValue.h"

#include <QFlags>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

enum TExMetaFieldFlag : quint16 {
    ffKey = 1 << 0,
    ffInsert = 1 << 1,
    ffModify = 1 << 2,
    ffReadOnly = 1 << 3,
    ffHide = 1 << 4,
    ffRequired = 1 << 5,
    ffCalc = 1 << 6,
    ffFind = 1 << 7,
    ffFilter = 1 << 8,
};
Q_DECLARE_FLAGS(TExMetaFieldFlags, TExMetaFieldFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TExMetaFieldFlags)

enum TExHorzAlign { haDefault, haLeft, haCenter, haRight };
// A field's alignment under a metadata alignment; haDefault keeps Current.
TAlignment ExAlignmentOf(TExHorzAlign align, TAlignment current);

// Display texts and stored values of a field with a fixed set of values ("Sim" TAB "1").
class TExMetaFieldItems
{
public:
    int Count() const { return m_items.size(); }
    QString Item(int index) const;
    QString GetName(int index) const;
    QString GetValue(int index) const;
    void Add(const QString &text) { m_items << text; }
    void Add(const QString &name, const QString &value) { m_items << name + QLatin1Char('\t') + value; }
    void AddInteger(const QString &name, qint64 value) { Add(name, QString::number(value)); }
    void Clear() { m_items.clear(); }
    const QStringList &Items() const { return m_items; }

private:
    QStringList m_items;
};

// One column of a table as the windows see it.
class TExCustomMetaField
{
public:
    TExCustomMetaField();
    virtual ~TExCustomMetaField() = default;

    QString FieldName() const { return m_fieldName; }
    void SetFieldName(const QString &v) { m_fieldName = v; }
    // The column expression; empty reads as FieldName, and FieldName is stored as empty.
    QString Origin() const { return m_origin.isEmpty() ? m_fieldName : m_origin; }
    void SetOrigin(const QString &v) { m_origin = v == m_fieldName ? QString() : v; }
    // The sort expression; empty reads as Origin, and Origin is stored as empty.
    QString Order() const { return m_order.isEmpty() ? Origin() : m_order; }
    void SetOrder(const QString &v) { m_order = v == Origin() ? QString() : v; }
    QString FilterExpression() const { return m_filterExpression; }
    void SetFilterExpression(const QString &v) { m_filterExpression = v; }
    TExFieldType DataType() const { return m_dataType; }
    void SetDataType(TExFieldType v) { m_dataType = v; }
    QString ValidChars() const { return m_validChars; }
    void SetValidChars(const QString &v) { m_validChars = v; }
    QString IgnoreChars() const { return m_ignoreChars; }
    void SetIgnoreChars(const QString &v) { m_ignoreChars = v; }
    QString DisplayLabel() const { return m_displayLabel; }
    void SetDisplayLabel(const QString &v) { m_displayLabel = v; }
    TEditCharCase CharCase() const { return m_charCase; }
    void SetCharCase(TEditCharCase v) { m_charCase = v; }
    TExMetaFieldFlags Flags() const { return m_flags; }
    void SetFlags(TExMetaFieldFlags v) { m_flags = v; }
    void SetVisible(bool v) { m_flags.setFlag(ffHide, !v); }

    TExMetaFieldItems &Items();
    bool HasItems() const { return m_items && m_items->Count() > 0; }

    // DisplayLabel, else FieldName.
    QString DisplayName() const;
    // The column's own name: the part of Origin after its first ".".
    virtual QString GetColumnName() const;
    // The stored value of the item shown as Text, else Text through the character rules.
    QString TextToValue(const QString &text) const;

    virtual void Assign(const TExCustomMetaField &source);

private:
    QString m_fieldName, m_origin, m_order, m_filterExpression, m_validChars, m_ignoreChars, m_displayLabel;
    TExFieldType m_dataType = TExFieldType::ftString;
    TEditCharCase m_charCase = ecUpperCase;
    TExMetaFieldFlags m_flags = TExMetaFieldFlags(ffInsert) | ffModify | ffFilter;
    std::unique_ptr<TExMetaFieldItems> m_items;
};

class TExMetaField : public TExCustomMetaField
{
public:
    TExMetaField();

    QString OriginField() const { return m_originField; }
    void SetOriginField(const QString &v) { m_originField = v; }
    int Size() const { return m_size; }
    void SetSize(int v) { m_size = v; }
    // Value of a new row; an unassigned default leaves the field alone.
    const std::optional<TExValue> &DefaultValue() const { return m_defaultValue; }
    void SetDefaultValue(const std::optional<TExValue> &v) { m_defaultValue = v; }
    TExHorzAlign Alignment() const { return m_alignment; }
    void SetAlignment(TExHorzAlign v) { m_alignment = v; }
    QString DisplayFormat() const { return m_displayFormat; }
    void SetDisplayFormat(const QString &v) { m_displayFormat = v; }
    int DisplayWidth() const { return m_displayWidth; }
    void SetDisplayWidth(int v) { m_displayWidth = v; }
    QString EditMask() const { return m_editMask; }
    void SetEditMask(const QString &v) { m_editMask = v; }
    long double MinValue() const { return m_minValue; }
    void SetMinValue(long double v) { m_minValue = v; }
    long double MaxValue() const { return m_maxValue; }
    void SetMaxValue(long double v) { m_maxValue = v; }
    bool Modified() const { return m_modified; }
    void SetModified(bool v) { m_modified = v; }

    // Handed to the data set's field.
    TFieldNotifyEvent OnChange;
    TFieldGetTextEvent OnGetText;
    TFieldSetTextEvent OnSetText;

    QString GetColumnName() const override;
    void Assign(const TExCustomMetaField &source) override;

private:
    QString m_originField, m_displayFormat, m_editMask;
    int m_size = 0;
    std::optional<TExValue> m_defaultValue;
    TExHorzAlign m_alignment = haDefault;
    int m_displayWidth = 0;
    long double m_minValue = 0;
    long double m_maxValue = 0;
    bool m_modified = false;
};
