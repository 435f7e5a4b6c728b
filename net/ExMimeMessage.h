#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

class TExEmailMsg;

// Composes the MIME text of an e-mail: a multipart/mixed body whose first part is the
// text (quoted-printable, inline) and whose other parts are the attachments (base64).
// The date comes from the clock seam; the GUID and the boundary from the functions
// here, which tests replace.
class TExMimeMessage
{
public:
    TExMimeMessage();

    // X-Mailer and, when not blank, User-Agent.
    QString UserAgent;
    bool GenerateMessageID = true;
    // The Message-ID's domain when From holds no "@".
    QString LocalHostName;
    std::function<QString()> NewGUID;
    std::function<QByteArray()> NewBoundary;

    // Raises "CharSet desconhecido." for an unknown charset number.
    QByteArray Compose(const TExEmailMsg &msg) const;

    // "Tue, 05 Mar 2024 14:07:09 -0300".
    static QByteArray DateText(const QDateTime &moment);
};
