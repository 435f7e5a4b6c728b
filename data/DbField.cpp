/*
 * Implements a field: its type tests, the conversion of values to its type, range checks on write,
 * and its text for editing and for display. Every read and write goes through the owning data
 * set's GetFieldValue and SetFieldValue. SetValue checks numeric bounds before writing, and
 * SetText either hands the text to OnSetText or parses it as a person types it. Display text comes
 * from a TExDisplayFormat that is rebuilt whenever the format or the type changes, so the mask is
 * read once per change rather than once per value.
 */
#include "DbField.h"

#include "DbDataSet.h"
#include "DbFieldText.h"
#include "ExException.h"
#include "ExRegional.h"

#include <QScopedValueRollback>

TField::TField(TDataSet *dataSet, const QString &fieldName, TExFieldType dataType, int size, TFieldKind kind)
    : m_dataSet(dataSet), m_fieldName(fieldName), m_dataType(dataType), m_size(size), m_kind(kind),
      m_textFormat(dataType)
{
    // Numeric types are right-justified by default; everything else stays left-justified.
    if (IsNumeric())
        m_alignment = taRightJustify;
}

void TField::SetDisplayFormat(const QString &v)
{
    m_textFormat = TExDisplayFormat(m_dataType, v);
}

void TField::Redefine(TExFieldType dataType, int size)
{
    m_dataType = dataType;
    m_size = size;
    // The format string is kept but read again for the new type, since the same mask is read as a
    // number mask or a date mask depending on the type.
    m_textFormat = TExDisplayFormat(dataType, m_textFormat.Format());
}

int TField::DisplayWidth() const
{
    if (m_displayWidth > 0)
        return m_displayWidth;
    // String and fixed-char fields use their declared size, e.g. size 30 gives 30. A memo, a size
    // of 0, or any other type falls back to 10.
    if (IsText() && m_dataType != TExFieldType::ftMemo && m_size > 0)
        return m_size;
    return 10;
}

QString TField::ValidChars() const
{
    // A text made by OnGetText (a code's name) is not the number's own.
    if (!m_validChars.isEmpty() || !IsNumeric() || OnGetText)
        return m_validChars;
    // The thousands separator too: a number is read as typed, grouped or with a
    // decimal point, or refused; a dot dropped as it is typed would make another one.
    QString chars = QStringLiteral("0123456789+-") + RegionalFormat().ThousandSeparator;
    // Only types with decimals take the decimal separator, so an integer field's control refuses
    // it as it is typed.
    if (m_dataType == TExFieldType::ftBCD || m_dataType == TExFieldType::ftFloat)
        chars += RegionalFormat().DecimalSeparator;
    return chars;
}

bool TField::IsNumeric() const
{
    switch (m_dataType) {
    case TExFieldType::ftSmallint:
    case TExFieldType::ftInteger:
    case TExFieldType::ftLargeint:
    case TExFieldType::ftBCD:
    case TExFieldType::ftFloat: return true;
    default: return false;
    }
}

bool TField::IsDateTime() const
{
    return m_dataType == TExFieldType::ftDate || m_dataType == TExFieldType::ftTime ||
           m_dataType == TExFieldType::ftDateTime;
}

bool TField::IsText() const
{
    return m_dataType == TExFieldType::ftString || m_dataType == TExFieldType::ftFixedChar ||
           m_dataType == TExFieldType::ftMemo;
}

bool TField::IsBlob() const
{
    return m_dataType == TExFieldType::ftMemo || m_dataType == TExFieldType::ftBlob ||
           m_dataType == TExFieldType::ftBytes || m_dataType == TExFieldType::ftVarBytes;
}

TExValue TField::Value() const
{
    return m_dataSet->GetFieldValue(*this);
}

namespace {

long double NumberOf(const TExValue &v)
{
    // Currency converts through its own long double, integers are cast, and anything else is read
    // as a float, so the value and bounds of different types compare on one scale.
    if (v.Holds<Currency>())
        return v.Get<Currency>().ToLongDouble();
    if (v.Holds<qint64>())
        return static_cast<long double>(v.Get<qint64>());
    return static_cast<long double>(v.AsFloat());
}

} // namespace

void TField::SetValue(const TExValue &value)
{
    // Checked only for a non-NULL numeric value with at least one bound set. Coerce may raise on
    // unparseable text before any comparison. E.g. bounds 1 and 10 with value 12 raise with both
    // bounds and the label in the message.
    if (IsNumeric() && !value.IsNull() && !(m_minValue.IsNull() && m_maxValue.IsNull())) {
        const TExValue v = Coerce(value);
        const long double n = NumberOf(v);
        if ((!m_minValue.IsNull() && n < NumberOf(m_minValue)) || (!m_maxValue.IsNull() && n > NumberOf(m_maxValue)))
            throw Exception(QStringLiteral("%1 não está entre %2 e %3 para %4.")
                                .arg(FormatValue(v), FormatValue(m_minValue), FormatValue(m_maxValue), DisplayLabel()));
    }
    // The value as given, not the coerced v, is what reaches the data set.
    m_dataSet->SetFieldValue(*this, value);
}

void TField::ForceValue(const TExValue &value)
{
    // m_readOnly comes back to its old value whether SetValue returns or throws.
    const QScopedValueRollback writable(m_readOnly, false);
    SetValue(value);
}

TExValue TField::Coerce(const TExValue &value) const
{
    if (value.IsNull())
        return value;
    switch (m_dataType) {
    case TExFieldType::ftString:
    case TExFieldType::ftFixedChar:
    case TExFieldType::ftMemo:
        return value.Holds<QString>() ? value : TExValue(value.AsString());
    case TExFieldType::ftSmallint:
    case TExFieldType::ftInteger:
    case TExFieldType::ftLargeint:
        return value.Holds<qint64>() ? value : TExValue(value.AsLargeInt());
    case TExFieldType::ftBCD:
        if (value.Holds<Currency>())
            return value;
        // Text is read in stored form by ParseFieldText ("1.234,56"); other values go through
        // AsCurrency.
        if (value.Holds<QString>())
            return ParseFieldText(value.Get<QString>(), m_dataType);
        return value.AsCurrency();
    case TExFieldType::ftFloat:
        if (value.Holds<QString>())
            return ParseFieldText(value.Get<QString>(), m_dataType);
        return value.Holds<double>() ? value : TExValue(value.AsFloat());
    case TExFieldType::ftDate:
        if (value.Holds<QString>())
            return ParseFieldText(value.Get<QString>(), m_dataType);
        // A date-time given to a date field loses its time; text is parsed as day/month/year.
        return value.Holds<QDate>() ? value : TExValue(value.AsDateTime().date());
    case TExFieldType::ftTime:
        if (value.Holds<QString>())
            return ParseFieldText(value.Get<QString>(), m_dataType);
        return value.Holds<QTime>() ? value : TExValue(value.AsDateTime().time());
    case TExFieldType::ftDateTime:
        if (value.Holds<QString>())
            return ParseFieldText(value.Get<QString>(), m_dataType);
        return value.Holds<QDateTime>() ? value : TExValue(value.AsDateTime());
    case TExFieldType::ftBoolean:
        if (value.Holds<QString>())
            return ParseFieldText(value.Get<QString>(), m_dataType);
        return value.Holds<bool>() ? value : TExValue(value.AsBoolean());
    case TExFieldType::ftBytes:
    case TExFieldType::ftVarBytes:
    case TExFieldType::ftBlob:
        return value.Holds<QByteArray>() ? value : TExValue(value.AsBytes());
    // Types not listed pass through unchanged.
    default: return value;
    }
}

QString TField::FormatValue(const TExValue &value) const
{
    return m_textFormat.Text(value);
}

QString TField::Text() const
{
    // The edit text ignores the display format, and OnGetText is told false. DisplayText below
    // uses the format and passes true.
    QString text = FieldValueText(Value(), m_dataType);
    if (OnGetText)
        OnGetText(const_cast<TField *>(this), text, false);
    return text;
}

QString TField::DisplayText() const
{
    return DisplayText(Value());
}

QString TField::DisplayText(const TExValue &value) const
{
    QString text = FormatValue(value);
    if (OnGetText)
        OnGetText(const_cast<TField *>(this), text, true);
    return text;
}

void TField::SetText(const QString &text)
{
    // OnSetText replaces parsing entirely. Otherwise the typed-number parsing runs and SetValue
    // applies the range check.
    if (OnSetText)
        OnSetText(this, text);
    else
        SetValue(ParseTypedText(text, m_dataType));
}

void TField::KeepRefusedText(const QString &text)
{
    // The text is written first. If that write throws, nothing is recorded in the data set's map,
    // which is keyed by the field's index.
    SetAsString(text);
    m_dataSet->m_refusedTexts.insert(m_index, text);
}

std::optional<QString> TField::RefusedText() const
{
    // Looked up by m_index in the data set's map; an empty optional when this field has no kept
    // text.
    const auto it = m_dataSet->m_refusedTexts.constFind(m_index);
    return it == m_dataSet->m_refusedTexts.cend() ? std::nullopt : std::optional<QString>(*it);
}

void TField::FocusControl()
{
    // Goes out as a deFocusControl data event with this field, for whichever control shows it.
    m_dataSet->DataEvent(deFocusControl, this);
}

void TField::SetValidationSuspended(bool suspended)
{
    if (suspended == m_validationSuspended)
        return;
    m_validationSuspended = suspended;
    // The handler is moved out while suspended and moved back on resume. The equality check above
    // keeps a second suspend from overwriting the saved handler with null.
    if (suspended)
        m_suspendedValidate = std::exchange(OnValidate, nullptr);
    else
        OnValidate = std::exchange(m_suspendedValidate, nullptr);
}

void TField::SetRange(const TExValue &minValue, const TExValue &maxValue)
{
    // The bounds are stored already coerced, so a bound the type cannot take raises here, and a
    // NULL bound stays NULL (open).
    m_minValue = Coerce(minValue);
    m_maxValue = Coerce(maxValue);
}
