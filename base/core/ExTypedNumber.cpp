/*
 * Reads numbers typed in the regional format and rewrites them in one plain form: "-", digits,
 * then "." and the decimals. The three typed converters then parse that plain form with fixed
 * separators. ExTypedNumberText removes a sign and then chooses one of three readings: a decimal
 * separator is present, the whole text is grouped by thousands, or a lone thousands separator is
 * taken as a decimal point. Each reading checks its own digits, so letters, repeated marks or bad
 * groups give nothing.
 */
#include "ExTypedNumber.h"

#include "ExRegional.h"

#include <algorithm>
#include <cmath>

namespace {

bool AllDigits(QStringView s)
{
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// "1.500", "12.345.678": a first group of one to three digits that does not begin
// with 0, then groups of three.
bool Grouped(QStringView s, QChar separator)
{
    // With ".": "12.345" splits into "12" and "345" and passes; "1.5" fails because "5" is not
    // three digits, and "0.500" fails on its leading 0.
    const QList<QStringView> groups = s.split(separator);
    if (groups.size() < 2)
        return false;
    const QStringView first = groups.first();
    if (first.isEmpty() || first.size() > 3 || first[0] == u'0' || !AllDigits(first))
        return false;
    return std::all_of(groups.begin() + 1, groups.end(), [](QStringView g) { return g.size() == 3 && AllDigits(g); });
}

} // namespace

std::optional<QString> ExTypedNumberText(QStringView text)
{
    const QChar dec = RegionalFormat().DecimalSeparator;
    const QChar thousands = RegionalFormat().ThousandSeparator;
    QStringView t = text.trimmed();
    bool negative = false;
    // Only one sign is removed; a second one stays in the text and fails the digit checks.
    if (!t.isEmpty() && (t[0] == u'+' || t[0] == u'-')) {
        negative = t[0] == u'-';
        t = t.mid(1);
    }
    QString whole;
    QStringView fraction;
    const qsizetype comma = t.indexOf(dec);
    if (comma >= 0) {
        // The decimal separator: what comes before it may group thousands.
        const QStringView before = t.left(comma);
        fraction = t.mid(comma + 1);
        if (!AllDigits(fraction))
            return std::nullopt;
        // "1.500,25" has the grouped part "1.500" and gives whole "1500"; "1.50,2" is refused
        // because "50" is not a group of three.
        if (before.contains(thousands) && !Grouped(before, thousands))
            return std::nullopt;
        whole = before.toString().remove(thousands);
    } else if (Grouped(t, thousands)) {
        whole = t.toString().remove(thousands);
    } else {
        // A thousands separator that groups nothing is a decimal point, once.
        const qsizetype point = t.indexOf(thousands);
        // A second separator that groups nothing, as in "1.5.3", makes the text no number.
        if (point >= 0 && t.indexOf(thousands, point + 1) >= 0)
            return std::nullopt;
        whole = (point < 0 ? t : t.left(point)).toString();
        if (point >= 0)
            fraction = t.mid(point + 1);
        if (!AllDigits(fraction))
            return std::nullopt;
    }
    // An empty whole part is allowed when decimals follow, so ",5" gives "0.5"; empty text or a
    // lone sign gives nothing.
    if (!AllDigits(whole) || (whole.isEmpty() && fraction.isEmpty()))
        return std::nullopt;
    QString plain = negative ? QStringLiteral("-") : QString();
    plain += whole.isEmpty() ? QStringLiteral("0") : whole;
    if (!fraction.isEmpty()) {
        plain += QLatin1Char('.');
        plain += fraction;
    }
    return plain;
}

std::optional<Currency> ExTypedCurrency(QStringView text)
{
    const std::optional<QString> plain = ExTypedNumberText(text);
    // The plain form always uses ".", so that is the separator given to TryParse.
    return plain ? Currency::TryParse(*plain, QLatin1Char('.')) : std::nullopt;
}

std::optional<qint64> ExTypedInteger(QStringView text)
{
    const std::optional<QString> plain = ExTypedNumberText(text);
    // Any decimals, even "5,0" (plain "5.0"), make the text no whole number.
    if (!plain || plain->contains(QLatin1Char('.')))
        return std::nullopt;
    bool ok = false;
    // toLongLong fails on values beyond the qint64 range, and that gives nothing.
    const qint64 value = plain->toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

std::optional<double> ExTypedFloat(QStringView text)
{
    const std::optional<QString> plain = ExTypedNumberText(text);
    if (!plain)
        return std::nullopt;
    bool ok = false;
    const double value = plain->toDouble(&ok);
    // isfinite refuses an infinite result even where the conversion reports success.
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}
