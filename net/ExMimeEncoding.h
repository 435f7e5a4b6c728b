#pragma once

#include <QByteArray>
#include <QString>

// The encodings of an e-mail's MIME text: charsets, quoted-printable, base64 and
// encoded words. Every line this produces ends with CRLF and stays within 76
// characters where the encoding allows.

// The label of a message charset (csISO_8859_1 ...); another value raises
// "CharSet desconhecido.".
QByteArray MimeCharsetName(quint8 charset);
// Text in the bytes of a message charset; a character the charset lacks becomes its
// plain letter, else "?".
QByteArray MimeCharsetBytes(const QString &text, quint8 charset);
// UTF-7 (RFC 2152), letters, digits, blanks, line breaks and '(),-./:? direct.
QByteArray EncodeUTF7(const QString &text);

// Quoted-printable of bytes whose lines are separated by CRLF.
QByteArray EncodeQuotedPrintable(const QByteArray &bytes);
// Base64 in lines of 76 characters joined by CRLF (no CRLF after the last one).
QByteArray EncodeBase64Lines(const QByteArray &data);

// An unstructured header value (after "Name: ", Used characters into the line):
// printable US-ASCII stays as it is, folded at blanks; any other text becomes
// encoded words (RFC 2047, "Q") in the charset, a character never split.
QByteArray EncodeHeaderText(const QString &text, quint8 charset, int used);
// A mailbox "Name <address>" or a bare address: the name is encoded as above when it
// is not plain ASCII; the address stays as it is.
QByteArray EncodeMailbox(const QString &mailbox, quint8 charset, int used);
// A parameter Name=value of a MIME header on a line that opens with a tab (the
// file name of an attachment): a quoted string when the value is printable US-ASCII
// and fits the line; else RFC 2231's UTF-8 form ("name*=UTF-8''Pedido%20n%C2%BA"),
// cut into numbered sections joined by ";" and a line break when it does not fit,
// a character never split. A mail client shows the value as it was written.
QByteArray EncodeParam(const QByteArray &name, const QString &value);
// Control characters (line breaks included) become blanks: a header value never
// opens a line of its own.
QString HeaderSafe(const QString &text);
// The address of "Name <address>", or the text itself.
QString MailboxAddress(const QString &mailbox);

// The content type of a file name's extension; "application/octet-stream" when
// unknown.
QByteArray MimeTypeOfFileName(const QString &fileName);
