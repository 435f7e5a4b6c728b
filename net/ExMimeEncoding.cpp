/*
 * Encodes e-mail parts for MIME: charset names and bytes, UTF-7, quoted-printable and base64
 * bodies, header text as plain folded words or "Q" encoded words, mailboxes with display names,
 * RFC 2231 parameters, and a content type from a file's extension. The header encoders take Used,
 * the columns already filled on the current line, and aim to keep each line within kMaxLine. Each
 * passes its text through HeaderSafe first, so control and line-separating characters become
 * blanks and cannot start a new header line.
 */
#include "ExMimeEncoding.h"

#include "ExDialogs.h"
#include "ExSMTPCustom.h"
#include "ExString.h"

#include <QFileInfo>

namespace {

// The line length limit of MIME encoded text, counted without the CRLF.
constexpr int kMaxLine = 76;

const char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

bool IsMimeAlnum(char32_t c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool IsPrintableAscii(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    return true;
}

// An equal sign and two uppercase hex digits: 0xE9 gives "=E9".
void AppendQHex(QByteArray &out, unsigned char b)
{
    out += '=';
    out += "0123456789ABCDEF"[b >> 4];
    out += "0123456789ABCDEF"[b & 0x0F];
}

// "Q" of encoded words, in the narrow form that is valid in every header.
QByteArray QEncode(const QByteArray &bytes)
{
    // A blank becomes "_" and only letters, digits and "!*+-/" stay as they are, so "é" in UTF-8
    // becomes "=C3=A9".
    QByteArray out;
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b == ' ')
            out += '_';
        else if (IsMimeAlnum(b) || b == '!' || b == '*' || b == '+' || b == '-' || b == '/')
            out += ch;
        else
            AppendQHex(out, b);
    }
    return out;
}

// Printable ASCII folded at blanks so that lines stay within 76 characters where a
// word allows it.
QByteArray FoldPlain(const QByteArray &text, int used)
{
    // Line is the current column. The first word is never moved even when too long, and empty
    // words from repeated blanks never cause a break. With Used 70, the word "abcdef" gives 70+1+6
    // = 77 > 76, so it goes after CRLF and a blank and the column becomes 7.
    QByteArray out;
    int line = used;
    bool first = true;
    for (const QByteArray &word : text.split(' ')) {
        if (first) {
            out += word;
            line += int(word.size());
            first = false;
        } else if (!word.isEmpty() && line + 1 + word.size() > kMaxLine) {
            out += "\r\n " + word;
            line = 1 + int(word.size());
        } else {
            out += ' ' + word;
            line += 1 + int(word.size());
        }
    }
    return out;
}

// A display name as a phrase: atoms as they are, else a quoted string.
QByteArray PlainPhrase(const QString &name)
{
    static const QString reserved = QStringLiteral("()<>[]:;@\\,.\"");
    // A name already wrapped in double quotes is taken as it is; otherwise any reserved character
    // makes it a quoted string with each quote and backslash escaped.
    bool quote = false;
    for (const QChar c : name)
        quote = quote || reserved.contains(c);
    if (!quote || (name.startsWith(u'"') && name.endsWith(u'"') && name.size() > 1))
        return name.toLatin1();
    QByteArray out = "\"";
    for (const QChar c : name) {
        if (c == u'"' || c == u'\\')
            out += '\\';
        out += char(c.unicode());
    }
    return out + '"';
}

} // namespace

// Unknown constants raise "CharSet desconhecido."; MimeCharsetBytes covers the same set of
// constants.
QByteArray MimeCharsetName(quint8 charset)
{
    switch (charset) {
    case csISO_8859_1: return "ISO-8859-1";
    case csISO_8859_2: return "ISO-8859-2";
    case csWindows1250: return "windows-1250";
    case csWindows1251: return "windows-1251";
    case csWindows1252: return "windows-1252";
    case csUTF8: return "UTF-8";
    case csUTF7: return "UTF-7";
    default: RaiseError(QStringLiteral("CharSet desconhecido."));
    }
}

QByteArray MimeCharsetBytes(const QString &text, quint8 charset)
{
    switch (charset) {
    case csISO_8859_1: return StrToCodePage(text, CP_ISO_8859_1);
    case csISO_8859_2: return StrToCodePage(text, CP_ISO_8859_2);
    case csWindows1250: return StrToCodePage(text, CP_1250);
    case csWindows1251: return StrToCodePage(text, CP_1251);
    case csWindows1252: return StrToCodePage(text, CP_1252);
    case csUTF8: return text.toUtf8();
    case csUTF7: return EncodeUTF7(text);
    default: RaiseError(QStringLiteral("CharSet desconhecido."));
    }
}

QByteArray EncodeUTF7(const QString &text)
{
    // A plus becomes "+-" and direct characters pass; any other run is written as its UTF-16 units
    // in base64 without padding, 16 bits each, the leftover bits filled with zeros and the run
    // closed by "-". For "é" (0x00E9) the groups 000000, 001110 and 1001 filled to 100100 give
    // "+AOk-".
    static const QByteArray directMarks("'(),-./:? \t\r\n");
    const auto direct = [](char16_t c) { return c < 0x80 && (IsMimeAlnum(c) || directMarks.contains(char(c))); };
    QByteArray out;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        const char16_t c = text.at(i).unicode();
        if (c == u'+') {
            out += "+-";
            ++i;
            continue;
        }
        if (direct(c)) {
            out += char(c);
            ++i;
            continue;
        }
        // A run of UTF-16 units in base64, closed by "-".
        out += '+';
        quint32 bits = 0;
        int count = 0;
        for (; i < n && !direct(text.at(i).unicode()) && text.at(i) != u'+'; ++i) {
            bits = (bits << 16) | text.at(i).unicode();
            count += 16;
            while (count >= 6) {
                count -= 6;
                out += kBase64[(bits >> count) & 0x3F];
            }
        }
        if (count > 0)
            out += kBase64[(bits << (6 - count)) & 0x3F];
        out += '-';
    }
    return out;
}

QByteArray EncodeQuotedPrintable(const QByteArray &bytes)
{
    // Only CRLF is a hard line break kept as it is; a lone LF or CR is a control byte and becomes
    // =0A or =0D.
    QByteArray out;
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = bytes.indexOf("\r\n", start);
        const QByteArray line = bytes.mid(start, end < 0 ? -1 : end - start);
        int column = 0;
        for (qsizetype i = 0; i < line.size(); ++i) {
            const auto b = static_cast<unsigned char>(line.at(i));
            const bool last = i == line.size() - 1;
            QByteArray token;
            // Encoded: the equal sign, controls other than tab, bytes above 0x7E, and a blank or
            // tab that ends the line, since trailing white space may be dropped in transit.
            if (b == '=' || (b < 0x20 && b != '\t') || b > 0x7E || ((b == ' ' || b == '\t') && last))
                AppendQHex(token, b);
            else
                token += char(b);
            if (column + token.size() > kMaxLine - 1) {  // room for the soft break's "="
                // A token is never split, so "=XX" moves whole to the next line and a line with
                // its "=" stays within 76.
                out += "=\r\n";
                column = 0;
            }
            out += token;
            column += int(token.size());
        }
        if (end < 0)
            break;
        out += "\r\n";
        start = end + 2;
    }
    return out;
}

QByteArray EncodeBase64Lines(const QByteArray &data)
{
    const QByteArray text = data.toBase64();
    QByteArray out;
    out.reserve(text.size() + text.size() / kMaxLine * 2);
    // Slices of 76 characters joined by CRLF, with none after the last.
    for (qsizetype i = 0; i < text.size(); i += kMaxLine) {
        if (i > 0)
            out += "\r\n";
        out += text.mid(i, kMaxLine);
    }
    return out;
}

QByteArray EncodeHeaderText(const QString &text, quint8 charset, int used)
{
    const QString safe = HeaderSafe(text);
    // Printable ASCII without "=?" stays plain; text holding "=?" is encoded, since a reader would
    // take it as the start of an encoded word.
    if (IsPrintableAscii(safe) && !safe.contains(QStringLiteral("=?")))
        return FoldPlain(safe.toLatin1(), used);
    const QByteArray prefix = "=?" + MimeCharsetName(charset) + "?Q?";
    QByteArray out;
    QByteArray word;
    // Line is the column where the current encoded word starts; each character's bytes are encoded
    // alone, so no character is split between two words.
    int line = used;
    for (const char32_t c : safe.toUcs4()) {
        const QByteArray q = QEncode(MimeCharsetBytes(QString::fromUcs4(&c, 1), charset));
        // The 2 counts the closing "?=". When the word would pass 76 it is closed, and the next
        // one starts after CRLF and a blank, at column 1.
        if (!word.isEmpty() && line + prefix.size() + word.size() + q.size() + 2 > kMaxLine) {
            out += prefix + word + "?=\r\n ";
            line = 1;
            word.clear();
        }
        word += q;
    }
    return out + prefix + word + "?=";
}

QByteArray EncodeMailbox(const QString &mailbox, quint8 charset, int used)
{
    const QString safe = HeaderSafe(mailbox).trimmed();
    // Only text ending in ">" with a "<" splits into name and address, at the last "<"; anything
    // else goes out as the cleaned text in UTF-8.
    const qsizetype open = safe.lastIndexOf(u'<');
    if (open < 0 || !safe.endsWith(u'>'))
        return safe.toUtf8();
    const QString name = safe.left(open).trimmed();
    const QByteArray address = safe.mid(open).toUtf8();
    if (name.isEmpty())
        return address;
    const QByteArray phrase = IsPrintableAscii(name) ? PlainPhrase(name) : EncodeHeaderText(name, charset, used);
    // The length of the phrase's last line; a one-line phrase instead adds Used to its size to
    // find where the address would start.
    const qsizetype lastLine = phrase.size() - (phrase.lastIndexOf('\n') + 1);
    const bool fits = (phrase.contains('\n') ? lastLine : used + phrase.size()) + 1 + address.size() <= kMaxLine;
    return phrase + (fits ? " " : "\r\n ") + address;
}

QByteArray EncodeParam(const QByteArray &name, const QString &value)
{
    const QString safe = HeaderSafe(value);
    if (IsPrintableAscii(safe)) {
        QByteArray quoted = name + "=\"";
        for (const char c : safe.toLatin1()) {
            if (c == '"' || c == '\\')
                quoted += '\\';
            quoted += c;
        }
        quoted += '"';
        // The 1 is the tab that a folded parameter line starts with.
        if (1 + quoted.size() <= kMaxLine)
            return quoted;
    }
    // Each character's UTF-8 bytes, those outside RFC 2231's attribute characters
    // as %XX; a section never splits a character.
    QList<QByteArray> units;
    // "ç" gives its UTF-8 bytes as "%C3%A7", while letters, digits and the listed marks stay as
    // they are.
    for (const char32_t c : safe.toUcs4()) {
        QByteArray unit;
        for (const char ch : QString::fromUcs4(&c, 1).toUtf8()) {
            const auto b = static_cast<unsigned char>(ch);
            if (IsMimeAlnum(b) || QByteArrayView("!#$&+-.^_`|~").contains(ch)) {
                unit += ch;
            } else {
                unit += '%';
                unit += "0123456789ABCDEF"[b >> 4];
                unit += "0123456789ABCDEF"[b & 0x0F];
            }
        }
        units.append(unit);
    }
    const QByteArray whole = name + "*=UTF-8''" + units.join();
    // The single extended form name*=UTF-8''... is used when it fits; otherwise numbered sections
    // follow, with only section 0 carrying the charset.
    if (1 + whole.size() <= kMaxLine)
        return whole;
    QList<QByteArray> sections;
    QByteArray section;
    for (const QByteArray &unit : std::as_const(units)) {
        const QByteArray head = name + '*' + QByteArray::number(sections.size()) + "*=" +
                                (sections.isEmpty() ? "UTF-8''" : "");
        // A tab before it and a ";" after it.
        if (!section.isEmpty() && 1 + head.size() + section.size() + unit.size() + 1 > kMaxLine) {
            sections.append(head + section);
            section.clear();
        }
        section += unit;
    }
    sections.append(name + '*' + QByteArray::number(sections.size()) + "*=" + (sections.isEmpty() ? "UTF-8''" : "") +
                    section);
    return sections.join(";\r\n\t");
}

QString HeaderSafe(const QString &text)
{
    // C0 controls, DEL, NEL and the Unicode line and paragraph separators each become a blank, so
    // the length stays the same.
    QString out = text;
    for (QChar &c : out)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c == QChar(0x85) || c == QChar(0x2028) || c == QChar(0x2029))
            c = u' ';
    return out;
}

QString MailboxAddress(const QString &mailbox)
{
    const QString m = mailbox.trimmed();
    const qsizetype open = m.lastIndexOf(u'<');
    // The address between the last "<" and the final ">", trimmed; without that form, the whole
    // trimmed text.
    if (open >= 0 && m.endsWith(u'>'))
        return m.mid(open + 1, m.size() - open - 2).trimmed();
    return m;
}

QByteArray MimeTypeOfFileName(const QString &fileName)
{
    static const struct
    {
        const char *Extension;
        const char *Type;
    } types[] = {
        {"pdf", "application/pdf"}, {"txt", "text/plain"}, {"csv", "text/csv"}, {"htm", "text/html"},
        {"html", "text/html"}, {"xml", "text/xml"}, {"rtf", "application/rtf"}, {"json", "application/json"},
        {"jpg", "image/jpeg"}, {"jpeg", "image/jpeg"}, {"png", "image/png"}, {"gif", "image/gif"},
        {"bmp", "image/bmp"}, {"tif", "image/tiff"}, {"tiff", "image/tiff"}, {"zip", "application/zip"},
        {"doc", "application/msword"}, {"xls", "application/vnd.ms-excel"},
        {"docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
        {"xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
        {"odt", "application/vnd.oasis.opendocument.text"},
        {"ods", "application/vnd.oasis.opendocument.spreadsheet"},
    };
    // The suffix is compared in lower case, so "nota.PDF" gives application/pdf; an unknown or
    // missing extension gives application/octet-stream.
    const QString extension = QFileInfo(fileName).suffix().toLower();
    for (const auto &t : types)
        if (extension == QLatin1String(t.Extension))
            return t.Type;
    return "application/octet-stream";
}
