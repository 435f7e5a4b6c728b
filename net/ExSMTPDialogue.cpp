/*
 * Follows an SMTP session through the raw blocks libcurl reports. Written sees each command line
 * the client sends and returns the form that may be shown; Read buffers reply bytes, splits them
 * into lines and joins multi-line replies; Reply records each final reply against the verb Written
 * last saved. That verb decides what a reply means: an AUTH exchange ends at the first code other
 * than 334, and a RCPT reply of 400 or more adds its recipient to the refused list. After QUIT,
 * replies no longer change anything.
 */
#include "ExSMTPDialogue.h"

namespace {

const QByteArray kMask = "****";
// A server's reply is kept only this far: a reply that never ends costs no memory.
constexpr qsizetype kMaxReplyText = 4096;
constexpr qsizetype kMaxReplyLine = 64 * 1024;

QByteArray LineEnd(const QByteArray &line)
{
    // The line end is kept so that a masked line still ends the way it was sent.
    return line.endsWith("\r\n") ? QByteArray("\r\n") : line.endsWith('\n') ? QByteArray("\n") : QByteArray();
}

} // namespace

QByteArray TExSMTPDialogue::Written(const QByteArray &line)
{
    const QByteArray end = LineEnd(line);
    if (m_inAuth)  // the answer to a challenge: credentials
        return kMask + end;
    const QByteArray text = line.left(line.size() - end.size());
    // The verb is the text up to the first blank, upper-cased, so "rcpt to:<a@x>" gives "RCPT".
    const QByteArray verb = text.split(' ').value(0).toUpper();
    if (verb == "QUIT") {  // the close after a failure keeps the failure's reply
        m_quit = true;
        return line;
    }
    m_verb = verb;
    m_lastFailed = false;
    if (m_verb == "AUTH") {
        m_inAuth = true;
        m_authSent = true;
        const QList<QByteArray> parts = text.split(' ');
        // "AUTH PLAIN <credentials>" is shown as "AUTH PLAIN ****", while "AUTH LOGIN" (two words)
        // is shown unchanged.
        return parts.size() > 2 ? parts[0] + ' ' + parts[1] + ' ' + kMask + end : line;
    }
    if (m_verb == "MAIL") {
        m_stage = stEnvelope;
    } else if (m_verb == "DATA") {
        m_stage = stData;
    } else if (m_verb == "RCPT") {
        const qsizetype open = text.indexOf('<');
        const qsizetype close = text.indexOf('>', open + 1);
        // "RCPT TO:<a@x> NOTIFY=NEVER" gives "a@x"; without angle brackets, the trimmed text after
        // the first colon is used.
        m_recipient = open >= 0 && close > open ? QString::fromUtf8(text.mid(open + 1, close - open - 1))
                                                : QString::fromUtf8(text.mid(text.indexOf(':') + 1)).trimmed();
    }
    return line;
}

void TExSMTPDialogue::Read(const QByteArray &data)
{
    m_partial += data;
    // With no line end in sight, only the first 64 KB are kept, so a reply that never ends cannot
    // grow the buffer without limit.
    if (m_partial.size() > kMaxReplyLine && !m_partial.contains('\n'))
        m_partial = m_partial.left(kMaxReplyLine);  // the rest of an endless line is dropped
    for (qsizetype end; (end = m_partial.indexOf('\n')) >= 0;) {
        const QByteArray line = m_partial.left(end).trimmed();
        m_partial.remove(0, end + 1);
        if (line.size() < 3)
            continue;
        bool ok = false;
        // A line whose first three characters are not a number is skipped. In "250-SIZE 1000", the
        // '-' marks a continuation line and only its text is kept, while "250 OK" is final and
        // goes to Reply with the joined text.
        const int code = line.left(3).toInt(&ok);
        if (!ok)
            continue;
        const QString text = QString::fromUtf8(line.mid(4)).trimmed();
        if (!text.isEmpty() && m_replyText.size() < kMaxReplyText)
            m_replyText = (m_replyText.isEmpty() ? text : m_replyText + u' ' + text).left(kMaxReplyText);
        if (line.size() > 3 && line.at(3) == '-')
            continue;  // more lines of the same reply follow
        const QString whole = m_replyText;
        m_replyText.clear();
        Reply(code, whole);
    }
}

void TExSMTPDialogue::Reply(int code, const QString &text)
{
    if (m_quit)
        return;
    // A 334 is a further challenge and keeps the exchange open; any other code ends it, and only
    // 235 counts as authenticated.
    if (m_inAuth && code != 334) {
        m_inAuth = false;
        m_authenticated = code == 235;
    }
    if (m_verb == "RCPT" && code >= 400)
        m_refused.append(m_recipient);
    m_lastCode = code;
    m_lastText = text;
    m_lastFailed = code >= 400;
}
