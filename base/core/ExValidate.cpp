/*
 * Validates Brazilian tax numbers, document codes and e-mail addresses, and wraps MD5 hashing and
 * regular-expression matching. The CPF and CNPJ checks reduce the text to digits and require
 * either the bare digits or exactly the formatted mask. They then recompute both check digits with
 * the mod-11 functions, which weigh the digits from the rightmost one through WeightedDigitSum.
 * IsValidEmail is a state machine over the UTF-8 bytes, and CheckEmailList applies it to each
 * piece and throws on the first bad one.
 */
#include "ExValidate.h"
#include "ExString.h"

#include "ExException.h"
#include "ExFormat.h"

#include <QCryptographicHash>
#include <QRegularExpression>

namespace {

bool AllSame(const QString &d)
{
    // Callers check the length first, so d is never empty here.
    return d.count(d[0]) == d.size();
}

bool IsAsciiAlnum(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsAtomByte(char c)
{
    static const QByteArray specials("!#$%&'*+-=?^_{|}~`");
    // Bytes of 128 and above pass, so the UTF-8 bytes of accented letters are accepted before the
    // "@".
    return IsAsciiAlnum(c) || specials.contains(c) || static_cast<quint8>(c) >= 128;
}

} // namespace

int WeightedDigitSum(const QString &digits, int firstWeight, int lastWeight, int startWeight)
{
    int sum = 0;
    int weight = startWeight;
    // Example with weights 2 to 9 starting at 2: "123" gives 3x2 + 2x3 + 1x4 = 16. When
    // firstWeight is above lastWeight the weight counts down instead and wraps the same way.
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        sum += digits[i].digitValue() * weight;
        if (firstWeight < lastWeight)
            weight = weight >= lastWeight ? firstWeight : weight + 1;
        else
            weight = weight <= lastWeight ? firstWeight : weight - 1;
    }
    return sum;
}

QChar CheckDigitMod11Rem(const QString &digits, int first, int last, int &remainder, int start)
{
    remainder = WeightedDigitSum(digits, first, last, start) % 11;
    // Remainders 0 and 1 give '0', and remainders 2 to 10 give '9' down to '1', so the result is
    // always a single digit.
    return remainder < 2 ? QLatin1Char('0') : QChar(static_cast<char16_t>('0' + 11 - remainder));
}

QChar CheckDigitMod11(const QString &digits, int first, int last)
{
    int remainder = 0;
    return CheckDigitMod11Rem(digits, first, last, remainder, first);
}

QChar CheckDigitMod11Base9(const QString &digits)
{
    // Weights 2 to 9 repeat, so the twelve CNPJ digits are weighed 2 to 9 and then 2 to 5 from the
    // right.
    return CheckDigitMod11(digits, 2, 9);
}

bool IsValidCPF(const QString &s)
{
    const QString d = StrOnlyDigits(s);
    // Eleven equal digits would pass the mod-11 check, so they are refused here.
    if (d.size() != 11 || AllSame(d) || (s != d && s != FormatCPF(d)))
        return false;
    // Nine digits weighed 2 to 10 give the first check digit; ten digits, that check digit
    // included, weighed 2 to 11 give the second.
    return d[9] == CheckDigitMod11(d.left(9), 2, 11) && d[10] == CheckDigitMod11(d.left(10), 2, 11);
}

bool IsValidCNPJ(const QString &s)
{
    const QString d = StrOnlyDigits(s);
    // Digits 9 to 12 are the branch number, which must not be 0000.
    if (d.size() != 14 || AllSame(d) || d.mid(8, 4).toInt() < 1 || (s != d && s != FormatCNPJ(d)))
        return false;
    return d[12] == CheckDigitMod11Base9(d.left(12)) && d[13] == CheckDigitMod11Base9(d.left(13));
}

bool IsValidCPFOrCNPJ(const QString &s)
{
    return IsValidCPF(s) || IsValidCNPJ(s);
}

bool ValidCharGroups(const QByteArray &s, const QByteArray &chars, const QByteArray &separators)
{
    // Checking both ends here means the loop need not refuse a leading or trailing separator
    // itself.
    if (s.isEmpty() || !chars.contains(s.front()) || !chars.contains(s.back()))
        return false;
    bool previousWasChar = false;
    for (const char c : s) {
        // A byte in both sets separates only right after a byte of chars.
        const bool asSeparator = separators.contains(c) && (previousWasChar || !chars.contains(c));
        if (asSeparator) {
            if (!previousWasChar)
                return false;
            previousWasChar = false;
        } else if (chars.contains(c)) {
            previousWasChar = true;
        } else {
            return false;
        }
    }
    return true;
}

bool IsValidDocumentCode(const QString &s)
{
    static const QByteArray chars("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    return ValidCharGroups(s.toUtf8(), chars, QByteArrayLiteral("-./"));
}

bool IsValidEmail(const QString &s)
{
    // labels counts the domain's dot-separated labels, and at least two are required at the end.
    enum { Start, InAtom, InQuoted, Escaped, AfterQuoted, LabelStart, InLabel, AfterHyphen } state = Start;
    int labels = 1;
    for (const char c : s.toUtf8()) {
        switch (state) {
        case Start:
            if (IsAtomByte(c))
                state = InAtom;
            else if (c == '"')
                state = InQuoted;
            else
                return false;
            break;
        case InAtom:
            if (c == '@')
                state = LabelStart;
            else if (c == '.')
                state = Start;
            else if (!IsAtomByte(c))
                return false;
            break;
        // Inside quotes any byte except CR is accepted, and a backslash takes the next byte as it
        // stands.
        case InQuoted:
            if (c == '\\')
                state = Escaped;
            else if (c == '"')
                state = AfterQuoted;
            else if (c == '\r')
                return false;
            break;
        case Escaped:
            state = InQuoted;
            break;
        case AfterQuoted:
            if (c == '@')
                state = LabelStart;
            else if (c == '.')
                state = Start;
            else
                return false;
            break;
        case LabelStart:
        // A hyphen may repeat but cannot end a label: only a letter or digit returns to InLabel,
        // and the text must end in InLabel.
        case AfterHyphen:
            if (IsAsciiAlnum(c))
                state = InLabel;
            else if (state == AfterHyphen && c == '-')
                state = AfterHyphen;
            else
                return false;
            break;
        case InLabel:
            if (c == '.') {
                state = LabelStart;
                ++labels;
            } else if (c == '-') {
                state = AfterHyphen;
            } else if (!IsAsciiAlnum(c)) {
                return false;
            }
            break;
        }
    }
    return state == InLabel && labels >= 2;
}

QString CheckEmailList(const QString &s, QChar separator)
{
    QStringList valid;
    for (const QString &piece : s.split(separator)) {
        const QString address = piece.trimmed();
        if (address.isEmpty())
            continue;
        if (!IsValidEmail(address))
            throw Exception(QStringLiteral("Endereço de e-mail inválido: %1").arg(address));
        valid.append(address);
    }
    // Pieces are joined by the separator alone, so spaces that surrounded them are gone.
    return valid.join(separator);
}

QString MD5HexUpper(const QString &s, const QString &suffix)
{
    // The suffix is appended before hashing; the 16-byte digest becomes 32 upper-case hexadecimal
    // characters.
    const QByteArray digest = QCryptographicHash::hash((s + suffix).toUtf8(), QCryptographicHash::Md5);
    return QString::fromLatin1(digest.toHex().toUpper());
}

QString RequestDigest(const QString &s)
{
    return MD5HexUpper(s, QString());
}

bool RegExMatch(const QString &text, const QString &expression, bool ignoreCase)
{
    const QRegularExpression re(expression, ignoreCase ? QRegularExpression::CaseInsensitiveOption
                                                       : QRegularExpression::NoPatternOption);
    // An invalid pattern gives false instead of raising, and a match anywhere in the text counts,
    // not only a whole-text match.
    return re.isValid() && re.match(text).hasMatch();
}
