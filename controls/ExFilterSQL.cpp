/*
 * Turns one field, one kind of comparison and the typed text into an SQL condition. The text is
 * split into lines, or into blank-separated parts for "Contém as partes". Each value is converted
 * by the column's type or quoted, then placed with the operator and any LIKE wildcards the driver
 * needs, and the pieces are joined with AND. Captions map the kinds to and from the words shown in
 * the combo boxes. BuildFilterCondition fills a TExFilterSQL from a field's metadata and runs
 * BuildSQL.
 */
#include "ExFilterSQL.h"

#include "ExConvertError.h"
#include "ExDateText.h"
#include "ExFormatFloat.h"
#include "ExMetaField.h"
#include "ExRegional.h"
#include "ExString.h"

#include <array>

namespace {

// Indexed by the TExFilterMatch code, so the order must follow the enum; entry 0 is the empty
// caption of fmMatchNone.
const std::array<QString, kFilterMatchCount> &Captions()
{
    static const std::array<QString, kFilterMatchCount> captions = {
        QString(),
        QStringLiteral("Igual a"),
        QStringLiteral("Diferente de"),
        QStringLiteral("Menor que"),
        QStringLiteral("Menor ou igual a"),
        QStringLiteral("Maior que"),
        QStringLiteral("Maior ou igual a"),
        QStringLiteral("Começa com"),
        QStringLiteral("Termina com"),
        QStringLiteral("Contém"),
        QStringLiteral("Contém as partes"),
        QStringLiteral("Nulo"),
    };
    return captions;
}

QChar AsciiLower(QChar c)
{
    // Only A to Z are folded, by adding 32; accented letters must match exactly.
    return c >= QLatin1Char('A') && c <= QLatin1Char('Z') ? QChar(c.unicode() + 32) : c;
}

bool SameTextAscii(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    return true;
}

// Every "%s" of format replaced by arg, "%%" by "%".
QString FormatExpression(const QString &format, const QString &arg)
{
    QString out;
    for (qsizetype i = 0; i < format.size(); ++i) {
        // A percent sign followed by anything else, or ending the string, is copied as it stands.
        // For example, "UPPER(%s)" with arg NOME gives UPPER(NOME), and "%d" stays "%d".
        if (format[i] == QLatin1Char('%') && i + 1 < format.size()) {
            const QChar next = format[i + 1];
            if (next == QLatin1Char('s') || next == QLatin1Char('S')) {
                out += arg;
                ++i;
                continue;
            }
            if (next == QLatin1Char('%')) {
                out += next;
                ++i;
                continue;
            }
        }
        out += format[i];
    }
    return out;
}

QString Quoted(const QString &s)
{
    QString q = s;
    // Each single quote is doubled, so O'Neil becomes 'O''Neil' and the value cannot end the
    // literal early.
    q.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

bool IsIntegerType(TExFieldType t)
{
    return t == TExFieldType::ftSmallint || t == TExFieldType::ftInteger || t == TExFieldType::ftLargeint;
}

bool IsNumberType(TExFieldType t)
{
    return t == TExFieldType::ftFloat || t == TExFieldType::ftBCD;
}

bool IsPatternMatch(TExFilterMatch m)
{
    return m >= fmMatchStart && m <= fmMatchParts;
}

QString IntegerToSQL(const QString &v)
{
    const QString t = v.trimmed();
    bool ok = false;
    // Any text toInt rejects, such as 1.5 or abc, raises EConvertError with the trimmed text.
    const int n = t.toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' não é um valor inteiro válido").arg(t));
    return QString::number(n);
}

// Read with the regional decimal separator alone, as the user types numbers.
QString NumberToSQL(const QString &v)
{
    const QString t = v.trimmed();
    const QChar dec = RegionalFormat().DecimalSeparator;
    double value = 0;
    // A dot is accepted only when it is itself the regional separator. With a comma separator,
    // "1,5" becomes "1.5" and reads as 1.5, while "1.5" is rejected.
    const bool ok = !t.contains(QLatin1Char('.')) || dec == QLatin1Char('.');
    QString dotted = t;
    dotted.replace(dec, QLatin1Char('.'));
    if (!ok || !TryStrToFloatDot(dotted, value))
        throw EConvertError(QStringLiteral("'%1' não é um valor de ponto flutuante válido").arg(t));
    return FloatToSQL(value);
}

// The value as it goes into the SQL before quoting.
QString ConvertValue(TExFieldType type, const QString &v)
{
    // Integer and number types give a bare numeric literal. Dates and times go through the entry
    // parsers, and any other type keeps the text unchanged for BuildSQL to quote.
    if (IsIntegerType(type))
        return IntegerToSQL(v);
    if (IsNumberType(type))
        return NumberToSQL(v);
    switch (type) {
    case TExFieldType::ftDate:
        return DateToSQL(StrToDateEntry(v.trimmed()), false);
    case TExFieldType::ftTime:
        return TimeToSQL(StrToTimeEntry(v.trimmed()), false);
    case TExFieldType::ftDateTime:
        // Only the date reaches the condition.
        return DateToSQL(StrToDateTimeEntry(v.trimmed()).date(), false);
    default:
        return v;
    }
}

struct TOperator
{
    // Op sits between the column and the value; Prefix and Suffix are the LIKE wildcards wrapped
    // around the value, empty when the operator needs none.
    const char *Op;
    const char *Prefix = "";
    const char *Suffix = "";
};

TOperator OperatorOf(TExFilterMatch m, TExFilterDriver d)
{
    // Firebird uses STARTING WITH and CONTAINING without wildcards, and the other driver builds
    // LIKE patterns. "Termina com" uses LIKE for both drivers.
    const bool fb = d == fdFirebird;
    switch (m) {
    case fmMatchDifferent: return {"<>"};
    case fmMatchLess: return {"<"};
    case fmMatchLessEqual: return {"<="};
    case fmMatchGreater: return {">"};
    case fmMatchGreaterEqual: return {">="};
    case fmMatchStart: return fb ? TOperator{"STARTING WITH"} : TOperator{"LIKE", "", "%"};
    case fmMatchEnd: return {"LIKE", "%", ""};
    case fmMatchAny:
    case fmMatchParts: return fb ? TOperator{"CONTAINING"} : TOperator{"LIKE", "%", "%"};
    // Equal, and fmMatchNone too, fall here as "="; "Nulo" never reaches this point because
    // BuildSQL returns earlier.
    default: return {"="};
    }
}

bool IsSeparator(QChar c)
{
    // Every code up to 32 separates parts: the space and control characters such as tab and the
    // line breaks.
    return c.unicode() <= 32;
}

} // namespace

QString MatchCaption(TExFilterMatch match)
{
    // Codes outside 0 to 11 give an empty caption instead of indexing past the array.
    return match >= 0 && match < kFilterMatchCount ? Captions()[match] : QString();
}

TExFilterMatch MatchKind(const QString &caption)
{
    const QString c = EnsureUTF8(caption);
    // The loop starts at 1, so the empty caption of fmMatchNone never matches; an unknown caption
    // also yields fmMatchNone.
    for (int i = 1; i < kFilterMatchCount; ++i)
        if (SameTextAscii(Captions()[i], c))
            return static_cast<TExFilterMatch>(i);
    return fmMatchNone;
}

QStringList TExFilterSQL::SplitParts(const QString &text)
{
    QStringList parts;
    qsizetype i = 0;
    const qsizetype n = text.size();
    // Example: ana "da silva" gives the parts ana and da silva; "a""b" gives a"b; and a quoted run
    // may sit inside a word, so x"y z" gives xy z.
    while (i < n) {
        while (i < n && IsSeparator(text[i]))
            ++i;
        if (i >= n)
            break;
        QString part;
        while (i < n && !IsSeparator(text[i])) {
            if (text[i] == QLatin1Char('"')) {
                // A quoted run may hold blanks; "" inside it is one quote.
                ++i;
                while (i < n) {
                    if (text[i] == QLatin1Char('"')) {
                        if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                            part += QLatin1Char('"');
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    part += text[i++];
                }
            } else {
                part += text[i++];
            }
        }
        if (!part.isEmpty())
            parts << part;
    }
    return parts;
}

QStringList TExFilterSQL::SplitLines(const QString &text)
{
    QStringList lines;
    QString line;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // CR LF counts as one break, and a lone CR or LF as one each. So "a CR LF b" gives a and
        // b, while two LFs in a row keep an empty line between.
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
            lines << line;
            line.clear();
        } else {
            line += c;
        }
    }
    // A final line break adds no empty line.
    if (!line.isEmpty())
        lines << line;
    return lines;
}

QString TExFilterSQL::BuildSQL() const
{
    QString f = FieldName;
    const bool hasExpression = !FilterExpression.isEmpty();
    if (hasExpression)
        f = FormatExpression(FilterExpression, f);
    // "Nulo" needs no value, so Text is ignored and the test for null or empty is returned at
    // once.
    if (Match == fmMatchNull)
        return f + QStringLiteral(" IS NULL OR CHAR_LENGTH(") + f + QStringLiteral(") = 0");

    // An empty Text yields no values, so the loop adds nothing and the result is empty.
    const QStringList values = Match == fmMatchParts ? SplitParts(Text) : SplitLines(Text);
    const TOperator op = OperatorOf(Match, Driver);
    const QString prefix = QLatin1String(op.Prefix), suffix = QLatin1String(op.Suffix);
    const bool pattern = IsPatternMatch(Match);
    // Numbers go in converted; every other value is quoted, so no typed text ever
    // reaches the SQL as it stands.
    const bool quote = pattern || !(IsIntegerType(DataType) || IsNumberType(DataType));

    QString sql;
    for (const QString &value : values) {
        // Pattern kinds keep the raw text, since wildcards are added around it; the other kinds
        // convert it, which may raise EConvertError.
        const QString v = pattern ? value : ConvertValue(DataType, value);
        QString w;
        // Without wildcards, integer 12 with "Igual a" on ID gives ID = 12. Text gives a quoted
        // literal, which then passes through any FilterExpression.
        if (prefix.isEmpty() && suffix.isEmpty()) {
            w = quote ? Quoted(v) : v;
            if (hasExpression)
                w = FormatExpression(FilterExpression, w);
        } else if (!hasExpression) {
            // Wildcards go inside the quotes: NOME with "Começa com" and Jo on fdAnsiSQL gives
            // NOME LIKE 'Jo%'.
            w = Quoted(prefix + v + suffix);
        } else {
            // With an expression the wildcards stay outside it and are joined by ||. With
            // UPPER(%s), the same search gives UPPER(NOME) LIKE UPPER('Jo') || '%'.
            w = FormatExpression(FilterExpression, Quoted(v));
            if (!prefix.isEmpty())
                w = Quoted(prefix) + QStringLiteral(" || ") + w;
            if (!suffix.isEmpty())
                w += QStringLiteral(" || ") + Quoted(suffix);
        }
        // Every line or part must hold: "Contém as partes" with ana silva gives two LIKE tests
        // joined by AND.
        if (!sql.isEmpty())
            sql += QStringLiteral(" AND ");
        sql += f + QLatin1Char(' ') + QLatin1String(op.Op) + QLatin1Char(' ') + w;
    }
    return sql;
}

QString BuildFilterCondition(TExFilterDriver driver, const TExCustomMetaField &field, const QString &matchCaption,
                             const QString &text)
{
    TExFilterSQL builder;
    builder.Driver = driver;
    // Origin supplies the column's SQL expression, and TextToValue's result is what BuildSQL
    // splits and converts.
    builder.FieldName = field.Origin();
    builder.FilterExpression = field.FilterExpression();
    builder.DataType = field.DataType();
    builder.Match = MatchKind(matchCaption);
    builder.Text = field.TextToValue(text);
    return builder.BuildSQL();
}
