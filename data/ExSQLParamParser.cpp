/*
 * Scans the SQL once and copies it to the output, turning each :Name into ? and recording a name
 * and an offset in the new text for every ?, whether produced or already present. Quoted runs,
 * q-quoted literals and comments are copied whole, so colons and question marks inside them never
 * count as parameters.
 */
#include "ExSQLParamParser.h"

namespace {

bool IsNameStart(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           c == QLatin1Char('_');
}

bool IsNameChar(QChar c)
{
    // Digits and $ may follow the first character, so :A1 and :X$Y are each read as one whole
    // name.
    return IsNameStart(c) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('$');
}

QChar ClosingDelimiter(QChar open)
{
    switch (open.unicode()) {
    case '(': return QLatin1Char(')');
    case '[': return QLatin1Char(']');
    case '{': return QLatin1Char('}');
    case '<': return QLatin1Char('>');
    // Any other character closes itself: q'!...!' ends at !'.
    default: return open;
    }
}

// Index just past the end of a '...' or "..." run starting at i (doubled quotes stay inside).
qsizetype SkipQuoted(const QString &s, qsizetype i)
{
    const QChar quote = s[i];
    ++i;
    while (i < s.size()) {
        if (s[i] == quote) {
            // A doubled quote stands for one quote inside the run: for 'it''s' the scan steps over
            // both and goes on.
            if (i + 1 < s.size() && s[i + 1] == quote) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    // An unterminated run ends at the end of the text.
    return i;
}

} // namespace

TExParsedSQL ParseSQLParams(const QString &sql)
{
    TExParsedSQL result;
    result.Text.reserve(sql.size());
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        qsizetype end = i + 1;
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            end = SkipQuoted(sql, i);
        } else if ((c == QLatin1Char('q') || c == QLatin1Char('Q')) && i + 2 < n && sql[i + 1] == QLatin1Char('\'') &&
                   (i == 0 || !IsNameChar(sql[i - 1]))) {
            // The q must not be the end of a name, so text such as seq'...' is not read as a
            // q-literal.
            const QChar close = ClosingDelimiter(sql[i + 2]);
            end = i + 3;
            while (end < n && !(sql[end] == close && end + 1 < n && sql[end + 1] == QLatin1Char('\'')))
                ++end;
            // Moves past the closing delimiter and its quote, capped at n when the literal is
            // unterminated.
            end = std::min(end + 2, n);
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            end = sql.indexOf(QLatin1Char('\n'), i);
            end = end < 0 ? n : end;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            end = sql.indexOf(QLatin1String("*/"), i + 2);
            // An unterminated block comment runs to the end of the text.
            end = end < 0 ? n : end + 2;
        } else if (c == QLatin1Char(':') && i + 1 < n && IsNameStart(sql[i + 1])) {
            end = i + 2;
            while (end < n && IsNameChar(sql[end]))
                ++end;
            // Example: "WHERE A = :Id OR B = :Id" gives Names Id, Id and two markers, one for each
            // ?.
            result.Names << sql.mid(i + 1, end - i - 1);
            result.Markers << result.Text.size();
            result.Text += QLatin1Char('?');
            // The name is replaced rather than copied, so the general append below is skipped.
            i = end;
            continue;
        } else if (c == QLatin1Char('?')) {
            // A ? already in the text is copied unchanged and gets an empty name.
            result.Names << QString();
            result.Markers << result.Text.size();
        }
        result.Text += QStringView(sql).mid(i, end - i);
        i = end;
    }
    return result;
}
