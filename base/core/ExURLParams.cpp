/*
 * Builds query strings for web addresses. URLEncode percent-encodes names and values byte by byte
 * over their UTF-8 form. SplitURL separates the address from any query it already has. The two Add
 * functions pass each new encoded pair to StrConcatSep with "&" and the existing query.
 * AddURLParam always writes "?", while AddURLParams writes it only when the resulting query is not
 * empty.
 */
#include "ExURLParams.h"

#include "ExString.h"

namespace {

QString EncodedPair(const QString &name, const QString &value)
{
    return URLEncode(name) + QLatin1Char('=') + URLEncode(value);
}

} // namespace

QString URLEncode(const QString &s)
{
    static const QByteArray kKept = "!$'()*,-._~";
    QString result;
    // Works on UTF-8 bytes, so a non-ASCII character becomes several escapes: "é" gives "%C3%A9".
    for (const char ch : s.toUtf8()) {
        const auto b = static_cast<unsigned char>(ch);
        const bool alnum = (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
        if (alnum || kKept.contains(ch))
            result.append(QLatin1Char(ch));
        else
            result.append(QStringLiteral("%%1").arg(b, 2, 16, QLatin1Char('0')).toUpper());
    }
    return result;
}

void SplitURL(const QString &url, QString &base, QString &query)
{
    const qsizetype at = url.indexOf(QLatin1Char('?'));
    base = (at < 0 ? url : url.left(at)).trimmed();
    query = at < 0 ? QString() : url.mid(at + 1).trimmed();
}

QString AddURLParam(const QString &url, const QString &name, const QString &value)
{
    // Only the name is checked; an empty value still adds "name=".
    if (name.trimmed().isEmpty())
        return url;
    QString base, query;
    SplitURL(url, base, query);
    return base + QLatin1Char('?') + StrConcatSep(query, QStringLiteral("&"), EncodedPair(name.trimmed(), value.trimmed()));
}

QString AddURLParams(const QString &url, const QStringList &params)
{
    QString base, query;
    SplitURL(url, base, query);
    for (const QString &line : params) {
        const QString name = StrBefore(line, QStringLiteral("=")).trimmed();
        // A line with no usable name is skipped and adds nothing.
        if (name.isEmpty())
            continue;
        query = StrConcatSep(query, QStringLiteral("&"), EncodedPair(name, StrAfter(line, QStringLiteral("=")).trimmed()));
    }
    // With no pairs and no earlier query, the base comes back without a "?".
    return query.isEmpty() ? base : base + QLatin1Char('?') + query;
}
