#include "DbFieldText.h"

#include "ExException.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace {

QString GroupThousands(const QString &digits)
{
    QString out;
    const int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += QLatin1Char('.');
        out += digits[i];
    }
    return out;
}

struct NumberMask
{
    int Decimals = 0;
    int MinDecimals = 0;
    int MinInteger = 0;
    bool Thousands = false;
};

NumberMask ParseNumberMask(const QString &format)
{
    NumberMask mask;
    const qsizetype dot = format.indexOf(QLatin1Char('.'));
    const QString integerPart = dot < 0 ? format : format.left(dot);
    mask.Thousands = integerPart.contains(QLatin1Char(','));
    mask.MinInteger = static_cast<int>(integerPart.count(QLatin1Char('0')));
    if (dot >= 0) {
        for (qsizetype i = dot + 1; i < format.size(); ++i) {
            if (format[i] == QLatin1Char('0'))
                ++mask.MinDecimals, ++mask.Decimals;
            else if (format[i] == QLatin1Char('#'))
                ++mask.Decimals;
            else
                break;
        }
    }
    return mask;
}

// digits: the absolute value with exactly mask.Decimals decimals after a ".".
QString ApplyNumberMask(bool negative, QString digits, const NumberMask &mask)
{
    QString integer = digits.section(QLatin1Char('.'), 0, 0);
    QString fraction = digits.section(QLatin1Char('.'), 1);
    while (fraction.size() > mask.MinDecimals && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    if (integer == QLatin1String("0") && mask.MinInteger == 0 && !fraction.isEmpty())
        integer.clear();
    while (integer.size() < mask.MinInteger)
        integer.prepend(QLatin1Char('0'));
    if (mask.Thousands)
        integer = GroupThousands(integer);
    QString text = fraction.isEmpty() ? integer : integer + QLatin1Char(',') + fraction;
    const bool zero = !text.contains(QRegularExpression(QStringLiteral("[1-9]")));
    return negative && !zero ? QLatin1Char('-') + text : text;
}

QString CurrencyDigits(Currency value, int decimals, bool &negative)
{
    qint64 raw = value.Raw();
    negative = raw < 0;
    unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(raw)
                                            : static_cast<unsigned long long>(raw);
    int cut = Currency::Decimals - std::min(decimals, Currency::Decimals);
    unsigned long long divisor = 1;
    for (int i = 0; i < cut; ++i)
        divisor *= 10;
    // Half away from zero, as the display of money has always rounded.
    magnitude = (magnitude + divisor / 2) / divisor;
    const int kept = Currency::Decimals - cut;
    unsigned long long scale = 1;
    for (int i = 0; i < kept; ++i)
        scale *= 10;
    QString text = QString::number(magnitude / scale);
    if (kept > 0)
        text += QLatin1Char('.') + QString::number(magnitude % scale).rightJustified(kept, QLatin1Char('0'));
    for (int i = kept; i < decimals; ++i)
        text += i == 0 ? QStringLiteral(".0") : QStringLiteral("0");
    return text;
}

QString QtDateMask(const QString &format)
{
    QString out;
    for (QChar c : format) {
        switch (c.toLower().unicode()) {
        case 'm': out += QLatin1Char('M'); break;
        case 'n': out += QLatin1Char('m'); break;
        case 'y': out += QLatin1Char('y'); break;
        case 'd': out += QLatin1Char('d'); break;
        case 'h': out += QLatin1Char('H'); break;
        case 's': out += QLatin1Char('s'); break;
        default: out += c;
        }
    }
    return out;
}

} // namespace

QString FieldValueText(const TExValue &value, TExFieldType type, const QString &format)
{
    if (value.IsNull())
        return QString();
    switch (type) {
    case TExFieldType::ftBCD: {
        const Currency c = value.AsCurrency();
        if (format.isEmpty())
            return c.ToString().replace(QLatin1Char('.'), QLatin1Char(','));
        const NumberMask mask = ParseNumberMask(format);
        bool negative = false;
        const QString digits = CurrencyDigits(c, mask.Decimals, negative);
        return ApplyNumberMask(negative, digits, mask);
    }
    case TExFieldType::ftFloat: {
        const double d = value.AsFloat();
        if (format.isEmpty())
            return QString::number(d, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
        const NumberMask mask = ParseNumberMask(format);
        const QString digits = QString::number(std::abs(d), 'f', mask.Decimals);
        return ApplyNumberMask(d < 0, digits, mask);
    }
    case TExFieldType::ftSmallint:
    case TExFieldType::ftInteger:
    case TExFieldType::ftLargeint: {
        const qint64 n = value.AsLargeInt();
        if (format.isEmpty())
            return QString::number(n);
        const NumberMask mask = ParseNumberMask(format);
        QString digits = QString::number(static_cast<unsigned long long>(n < 0 ? 0ULL - static_cast<unsigned long long>(n)
                                                                       : static_cast<unsigned long long>(n)));
        if (mask.Decimals > 0)
            digits += QLatin1Char('.') + QString(mask.Decimals, QLatin1Char('0'));
        return ApplyNumberMask(n < 0, digits, mask);
    }
    case TExFieldType::ftDate:
        return value.AsDateTime().date().toString(format.isEmpty() ? QStringLiteral("dd/MM/yyyy") : QtDateMask(format));
    case TExFieldType::ftTime: {
        const QTime t = value.Holds<QTime>() ? value.Get<QTime>() : value.AsDateTime().time();
        return t.toString(format.isEmpty() ? QStringLiteral("HH:mm:ss") : QtDateMask(format));
    }
    case TExFieldType::ftDateTime: {
        const QDateTime dt = value.AsDateTime();
        if (!format.isEmpty())
            return dt.toString(QtDateMask(format));
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("dd/MM/yyyy"));
        return dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    default: return value.AsString();
    }
}

namespace {

[[noreturn]] void RaiseInvalid(const QString &text)
{
    throw Exception(QStringLiteral("'%1' não é um valor válido.").arg(text));
}

// "1.234,56", "1234.5", "-0,5": "," is the decimal separator when present.
QString NormaliseNumber(const QString &text)
{
    QString t = text;
    if (t.contains(QLatin1Char(','))) {
        t.remove(QLatin1Char('.'));
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    return t;
}

Currency ParseCurrency(const QString &text)
{
    const QString t = NormaliseNumber(text);
    static const QRegularExpression re(QStringLiteral("^([+-]?)(\\d*)(?:\\.(\\d*))?$"));
    const auto m = re.match(t);
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        RaiseInvalid(text);
    QString fraction = m.captured(3);
    while (fraction.size() > Currency::Decimals && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    if (fraction.size() > 18)
        fraction.truncate(18);
    const QString digits = m.captured(2) + fraction;
    bool ok = false;
    qint64 scaled = digits.isEmpty() ? 0 : digits.toLongLong(&ok);
    if (!digits.isEmpty() && !ok)
        RaiseInvalid(text);
    if (m.captured(1) == QLatin1String("-"))
        scaled = -scaled;
    return Currency::FromScaled(scaled, static_cast<int>(fraction.size()));
}

} // namespace

TExValue ParseFieldText(const QString &text, TExFieldType type)
{
    const QString t = text.trimmed();
    switch (type) {
    case TExFieldType::ftString:
    case TExFieldType::ftFixedChar:
    case TExFieldType::ftMemo: return text.isEmpty() ? TExValue() : TExValue(text);
    default: break;
    }
    if (t.isEmpty())
        return TExValue();
    bool ok = false;
    switch (type) {
    case TExFieldType::ftSmallint:
    case TExFieldType::ftInteger:
    case TExFieldType::ftLargeint: {
        const qint64 n = t.toLongLong(&ok);
        if (!ok)
            RaiseInvalid(text);
        return n;
    }
    case TExFieldType::ftBCD: return ParseCurrency(t);
    case TExFieldType::ftFloat: {
        const double d = NormaliseNumber(t).toDouble(&ok);
        if (!ok)
            RaiseInvalid(text);
        return d;
    }
    case TExFieldType::ftDate: {
        const QDate d = QDate::fromString(t, QStringLiteral("d/M/yyyy"));
        if (!d.isValid())
            RaiseInvalid(text);
        return d;
    }
    case TExFieldType::ftTime: {
        QTime tm = QTime::fromString(t, QStringLiteral("H:m:s"));
        if (!tm.isValid())
            tm = QTime::fromString(t, QStringLiteral("H:m"));
        if (!tm.isValid())
            RaiseInvalid(text);
        return tm;
    }
    case TExFieldType::ftDateTime: {
        QDateTime dt = QDateTime::fromString(t, QStringLiteral("d/M/yyyy H:m:s"));
        if (!dt.isValid())
            dt = QDateTime::fromString(t, QStringLiteral("d/M/yyyy H:m"));
        if (!dt.isValid()) {
            const QDate d = QDate::fromString(t, QStringLiteral("d/M/yyyy"));
            if (d.isValid())
                dt = d.startOfDay();
        }
        if (!dt.isValid())
            RaiseInvalid(text);
        return dt;
    }
    case TExFieldType::ftBoolean: {
        const QString u = t.toUpper();
        if (u == QLatin1String("TRUE") || u == QLatin1String("S") || u == QLatin1String("1"))
            return true;
        if (u == QLatin1String("FALSE") || u == QLatin1String("N") || u == QLatin1String("0"))
            return false;
        RaiseInvalid(text);
    }
    case TExFieldType::ftBytes:
    case TExFieldType::ftVarBytes:
    case TExFieldType::ftBlob: return text.toUtf8();
    default: return text;
    }
}

QString TrimBlanks(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= 32)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 32)
        --end;
    return text.mid(begin, end - begin);
}
