/*
 * Names the field types and converts a held value to the kind a reader asks for. Each conversion
 * returns the empty value for NULL, accepts a fixed set of held kinds and raises "Conversão de
 * valor inválida" for any other.
 */
#include "ExValue.h"

#include "ExException.h"

const char *FieldTypeName(TExFieldType type)
{
    switch (type) {
    case TExFieldType::ftUnknown: return "ftUnknown";
    case TExFieldType::ftString: return "ftString";
    case TExFieldType::ftFixedChar: return "ftFixedChar";
    case TExFieldType::ftBytes: return "ftBytes";
    case TExFieldType::ftVarBytes: return "ftVarBytes";
    case TExFieldType::ftSmallint: return "ftSmallint";
    case TExFieldType::ftInteger: return "ftInteger";
    case TExFieldType::ftLargeint: return "ftLargeint";
    case TExFieldType::ftBCD: return "ftBCD";
    case TExFieldType::ftFloat: return "ftFloat";
    case TExFieldType::ftDate: return "ftDate";
    case TExFieldType::ftTime: return "ftTime";
    case TExFieldType::ftDateTime: return "ftDateTime";
    case TExFieldType::ftBoolean: return "ftBoolean";
    case TExFieldType::ftMemo: return "ftMemo";
    case TExFieldType::ftBlob: return "ftBlob";
    }
    // Reached only for a value outside the listed enumerators.
    return "?";
}

namespace {

[[noreturn]] void RaiseConversion(const char *target)
{
    throw Exception(QStringLiteral("Conversão de valor inválida para %1.").arg(QLatin1String(target)));
}

// Lets std::visit take one lambda for each held kind.
template <class... Fs> struct Overloaded : Fs... { using Fs::operator()...; };
template <class... Fs> Overloaded(Fs...) -> Overloaded<Fs...>;

} // namespace

QString TExValue::AsString() const
{
    // Every held kind has a text form, so this conversion never raises. Doubles keep up to 15
    // significant digits: 0.1 gives "0.1" and 1e20 gives "1e+20".
    return std::visit(Overloaded{
                          [](std::monostate) { return QString(); },
                          [](const QString &v) { return v; },
                          [](qint64 v) { return QString::number(v); },
                          [](double v) { return QString::number(v, 'g', 15); },
                          [](Currency v) { return v.ToString(); },
                          [](const QDate &v) { return v.toString(QStringLiteral("dd/MM/yyyy")); },
                          [](const QTime &v) { return v.toString(QStringLiteral("HH:mm:ss")); },
                          [](const QDateTime &v) { return v.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")); },
                          [](bool v) { return v ? QStringLiteral("True") : QStringLiteral("False"); },
                          [](const QByteArray &v) { return QString::fromUtf8(v); },
                      },
                      m_value);
}

qint64 TExValue::AsLargeInt() const
{
    if (IsNull())
        return 0;
    if (Holds<qint64>())
        return Get<qint64>();
    if (Holds<bool>())
        return Get<bool>() ? 1 : 0;
    if (Holds<Currency>())
        return Get<Currency>().ToScaled(0);
    if (Holds<QString>()) {
        bool ok = false;
        // Text is accepted when it trims to a valid integer: " 42 " gives 42, while "4.2" fails
        // and raises.
        const qint64 v = Get<QString>().trimmed().toLongLong(&ok);
        if (ok)
            return v;
    }
    // Doubles, dates, times, bytes and text that does not parse all fall through to the error.
    RaiseConversion("inteiro");
}

double TExValue::AsFloat() const
{
    if (IsNull())
        return 0;
    if (Holds<double>())
        return Get<double>();
    // An integer above 2^53 in size may lose precision in this conversion.
    if (Holds<qint64>())
        return static_cast<double>(Get<qint64>());
    if (Holds<Currency>())
        return static_cast<double>(Get<Currency>().ToLongDouble());
    // Text and booleans are not accepted as numbers.
    RaiseConversion("número");
}

Currency TExValue::AsCurrency() const
{
    if (IsNull())
        return Currency();
    if (Holds<Currency>())
        return Get<Currency>();
    // Doubles and text are not accepted here; only Currency and integers are.
    if (Holds<qint64>())
        return Currency::FromInt(Get<qint64>());
    RaiseConversion("valor decimal");
}

QDateTime TExValue::AsDateTime() const
{
    if (IsNull())
        return QDateTime();
    if (Holds<QDateTime>())
        return Get<QDateTime>();
    // A date alone becomes the start of that day in local time.
    if (Holds<QDate>())
        return Get<QDate>().startOfDay();
    // A time alone is placed on 30/12/1899.
    if (Holds<QTime>())
        return QDateTime(QDate(1899, 12, 30), Get<QTime>());
    RaiseConversion("data e hora");
}

bool TExValue::AsBoolean() const
{
    if (IsNull())
        return false;
    if (Holds<bool>())
        return Get<bool>();
    // Any nonzero integer is true; text, even "True", raises.
    if (Holds<qint64>())
        return Get<qint64>() != 0;
    RaiseConversion("lógico");
}

QByteArray TExValue::AsBytes() const
{
    // Every other kind goes through its text form as UTF-8, so NULL gives an empty array.
    if (Holds<QByteArray>())
        return Get<QByteArray>();
    return AsString().toUtf8();
}
