/*
 * Builds the whole MIME text of one message in memory. Compose collects the header lines in a
 * THeaders buffer, each value already encoded and folded, then appends a multipart/mixed body: the
 * text part first, then one part per attachment, all divided by a single boundary. The date comes
 * from ExNow, and the GUID and boundary come from NewGUID and NewBoundary, so replacing those
 * gives a repeatable text. Address lists, extra header lines and body lines pass through the
 * helpers here, which fold, filter or rejoin them with CRLF before the ExMimeEncoding functions
 * turn them into bytes.
 */
#include "ExMimeMessage.h"

#include "ExClock.h"
#include "ExMimeEncoding.h"
#include "ExSMTPCustom.h"
#include "ExSysUtil.h"

#include <QRegularExpression>
#include <QSysInfo>
#include <QUuid>

namespace {

// Add appends the line as given, with no check, so a value must already be folded with CRLF plus a
// blank or tab and must hold no other line break.
struct THeaders
{
    QByteArray Text;
    void Add(const QByteArray &name, const QByteArray &value) { Text += name + ": " + value + "\r\n"; }
};

// "a@x, b@y", a line break before an address that would pass 76 characters.
QByteArray AddressList(const QStringList &addresses, quint8 charset, int used)
{
    QByteArray out;
    // line is the number of characters already on the current output line; it starts at the width
    // of "To: " or "CC: ", passed as used.
    int line = used;
    for (const QString &address : addresses) {
        // The mailbox is encoded as if it followed ", " on the current line, so its own folding
        // starts at line + 2.
        const QByteArray mailbox = EncodeMailbox(address, charset, line + 2);
        // An address that encodes to nothing adds neither a separator nor a line break.
        if (mailbox.isEmpty())
            continue;
        if (!out.isEmpty()) {
            const bool fits = line + 2 + mailbox.size() <= 76 && !mailbox.contains('\n');
            out += fits ? ", " : ",\r\n ";
            line = fits ? line + 2 : 1;
        }
        out += mailbox;
        // After a folded mailbox, the line length is what follows its last '\n': a tail " <a@x>"
        // leaves 6.
        line = mailbox.contains('\n') ? int(mailbox.size() - mailbox.lastIndexOf('\n') - 1) : line + int(mailbox.size());
    }
    return out;
}

// Accepts only non-empty names of printable US-ASCII with no blank and no colon, so "X-Tag" passes
// while "X Tag" and ":" fail.
bool IsHeaderName(const QString &name)
{
    if (name.isEmpty())
        return false;
    for (const QChar c : name)
        if (c.unicode() <= 0x20 || c.unicode() > 0x7E || c == u':')
            return false;
    return true;
}

// Splits every Body item at CRLF, CR or LF and joins all the lines with CRLF in the message
// charset, so {"a\nb", "c"} becomes "a\r\nb\r\nc" with no CRLF at the end; an empty Body gives no
// bytes.
QByteArray BodyText(const TExEmailMsg &msg)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QByteArray out;
    bool first = true;
    for (const QString &item : msg.Body)
        for (const QString &line : item.split(lineBreak)) {
            if (!first)
                out += "\r\n";
            out += MimeCharsetBytes(line, msg.Charset);
            first = false;
        }
    return out;
}

} // namespace

TExMimeMessage::TExMimeMessage()
    : LocalHostName(QSysInfo::machineHostName()), NewGUID([] { return NewGUIDText(); }),
      NewBoundary([] { return "=_Part_" + QUuid::createUuid().toByteArray(QUuid::Id128); })
{
    // LocalHostName is the fallback domain of the Message-ID, which must not be empty.
    if (LocalHostName.isEmpty())
        LocalHostName = QStringLiteral("localhost");
}

QByteArray TExMimeMessage::Compose(const TExEmailMsg &msg) const
{
    const quint8 cs = msg.Charset;
    // Resolved first, so an unknown charset raises before anything is built.
    const QByteArray charset = MimeCharsetName(cs);
    THeaders h;
    h.Add("Date", DateText(ExNow()));
    // The used widths 6, 10, 4, 9, 10 and 12 are the lengths of "From: ", "Reply-To: ", "To: " or
    // "CC: ", "Subject: ", "X-Mailer: " and "User-Agent: ", and tell each encoder how much of the
    // first line is taken.
    if (!msg.From.trimmed().isEmpty())
        h.Add("From", EncodeMailbox(msg.From, cs, 6));
    if (!msg.ReplyTo.trimmed().isEmpty())
        h.Add("Reply-To", EncodeMailbox(msg.ReplyTo, cs, 10));
    if (const QByteArray to = AddressList(msg.To, cs, 4); !to.isEmpty())
        h.Add("To", to);
    if (const QByteArray cc = AddressList(msg.CC, cs, 4); !cc.isEmpty())
        h.Add("CC", cc);
    // The Subject line is added whatever its text, including an empty one.
    h.Add("Subject", EncodeHeaderText(msg.Subject, cs, 9));
    if (GenerateMessageID) {
        const QString address = MailboxAddress(HeaderSafe(msg.From));
        const qsizetype at = address.indexOf(u'@');
        QString domain = at >= 0 ? address.mid(at + 1).remove(u' ') : QString();
        if (domain.isEmpty())
            domain = LocalHostName;
        h.Add("Message-ID", "<" + HeaderSafe(NewGUID()).remove(u' ').toUtf8() + "@" + domain.toUtf8() + ">");
    }
    h.Add("MIME-Version", "1.0");
    // Both fields carry the same text, each encoded for the width of its own name.
    if (!UserAgent.trimmed().isEmpty()) {
        h.Add("X-Mailer", EncodeHeaderText(UserAgent, cs, 10));
        h.Add("User-Agent", EncodeHeaderText(UserAgent, cs, 12));
    }
    // Each extra line is split at its first colon; a line with no colon, a colon first, or a bad
    // name is dropped, and its value is trimmed and re-encoded after "Name: ".
    for (const QString &line : msg.Headers) {
        const QString safe = HeaderSafe(line);
        const qsizetype colon = safe.indexOf(u':');
        const QString name = safe.left(colon).trimmed();
        // toLatin1 cannot lose characters here, since IsHeaderName admits only ASCII.
        if (colon > 0 && IsHeaderName(name))
            h.Add(name.toLatin1(), EncodeHeaderText(safe.mid(colon + 1).trimmed(), cs, int(name.size()) + 2));
    }
    // One boundary serves every delimiter and the closing one.
    const QByteArray boundary = NewBoundary();
    h.Add("Content-Type", "multipart/mixed;\r\n\tboundary=\"" + boundary + "\"");

    // The blank line ends the header; a MIME reader ignores the preamble line after it.
    QByteArray out = h.Text + "\r\nThis is a multi-part message in MIME format.\r\n";
    out += "\r\n--" + boundary + "\r\n";
    out += "Content-Type: " + QByteArray(msg.IsHTML ? "text/html" : "text/plain") + "; charset=" + charset + "\r\n";
    out += "Content-Transfer-Encoding: quoted-printable\r\n";
    out += "Content-Disposition: inline\r\n";
    out += "Content-Description: " + QByteArray(msg.IsHTML ? "HTML text" : "Message text") + "\r\n\r\n";
    // The text part is written even when Body is empty; its encoded bytes end without CRLF, which
    // the next delimiter's leading "\r\n" supplies.
    out += EncodeQuotedPrintable(BodyText(msg));
    // The file name goes into both name= and filename=, for clients that read either one; 21 is
    // the length of "Content-Description: ".
    for (int i = 0; i < msg.Attachments.Count(); ++i) {
        const TExAttachment &a = msg.Attachments.Items(i);
        out += "\r\n--" + boundary + "\r\n";
        out += "Content-Type: " + MimeTypeOfFileName(a.FileName()) + ";\r\n\t" + EncodeParam("name", a.FileName()) +
               "\r\n";
        out += "Content-Transfer-Encoding: base64\r\n";
        out += "Content-Disposition: attachment;\r\n\t" + EncodeParam("filename", a.FileName()) + "\r\n";
        out += "Content-Description: " + EncodeHeaderText(QStringLiteral("Attached file: ") + a.FileName(), cs, 21) +
               "\r\n\r\n";
        // EncodeBase64Lines ends without CRLF, so the "\r\n" of the next delimiter closes the last
        // line.
        out += EncodeBase64Lines(a.Stream());
    }
    // The trailing "--" marks the last delimiter.
    out += "\r\n--" + boundary + "--\r\n";
    return out;
}

// Day and month names are fixed English text, whatever the locale; dayOfWeek runs 1 (Monday) to 7,
// hence the index minus one.
QByteArray TExMimeMessage::DateText(const QDateTime &moment)
{
    static const char *const days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QDate d = moment.date();
    const QTime t = moment.time();
    // offsetFromUtc is in seconds, so this is minutes: -10800 s gives -180, magnitude 180, then
    // "03" and "00", for "-0300".
    const int offset = moment.offsetFromUtc() / 60;
    const int magnitude = offset < 0 ? -offset : offset;
    return QByteArray(days[d.dayOfWeek() - 1]) + ", " + QByteArray::number(d.day()).rightJustified(2, '0') + ' ' +
           months[d.month() - 1] + ' ' + QByteArray::number(d.year()) + ' ' +
           t.toString(QStringLiteral("HH:mm:ss")).toLatin1() + ' ' + (offset < 0 ? '-' : '+') +
           QByteArray::number(magnitude / 60).rightJustified(2, '0') +
           QByteArray::number(magnitude % 60).rightJustified(2, '0');
}
