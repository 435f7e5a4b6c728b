#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

// One attached file: its content and the name the recipient sees, as it is given
// (the message encodes it so that a mail client shows it unchanged).
class TExAttachment
{
public:
    // The stream's whole content from its start; a read error raises it.
    TExAttachment(QIODevice &stream, const QString &fileName);
    // The file's content when the file exists (else the attachment stays empty); a
    // file that exists and cannot be read, or is larger than MaxSize, raises it.
    TExAttachment(const QString &path, const QString &fileName);
    explicit TExAttachment(const QString &path);

    const QByteArray &Stream() const { return m_stream; }
    QString FileName() const { return m_fileName; }
    void SetFileName(const QString &value);

    // The largest content an attachment holds: the message is built in memory.
    static constexpr qint64 MaxSize = 64LL * 1024 * 1024;

private:
    QByteArray m_stream;
    QString m_fileName;
};

// The attachments of a message, in order.
class TExAttachments
{
public:
    int Count() const { return int(m_items.size()); }
    TExAttachment &Items(int i) { return *m_items.at(std::size_t(i)); }
    const TExAttachment &Items(int i) const { return *m_items.at(std::size_t(i)); }
    // Raises "O arquivo a ser anexado não foi encontrado:\r\n%s" for a missing file.
    TExAttachment &Add(const QString &path);
    TExAttachment &Add(std::unique_ptr<TExAttachment> attachment);

private:
    std::vector<std::unique_ptr<TExAttachment>> m_items;
};

// Charsets of a message's texts, by number.
enum : quint8 {
    csISO_8859_1 = 0,
    csISO_8859_2 = 1,
    csWindows1250 = 2,
    csWindows1251 = 3,
    csWindows1252 = 4,
    csUTF8 = 5,
    csUTF7 = 6
};

// An e-mail: the lists hold one address (or header line, or body line) per item.
// BCC addresses receive the message and never appear in its header.
class TExEmailMsg
{
public:
    QString Subject;
    QString From;
    QString ReplyTo;
    QStringList To;
    QStringList CC;
    QStringList BCC;
    QStringList Headers;  // extra "Name: value" lines
    QStringList Body;
    quint8 Charset = csISO_8859_1;
    bool IsHTML = false;
    TExAttachments Attachments;
};

// Direction of a monitored block.
enum TExSMTPMonitorDirection { smRead, smWrite };

enum TExSMTPOption { soGenerateMessageID = 1 };

// The program's SMTP client: connect, send one message, free. Callers do not call
// Disconnect.
class TExSMTPCustom
{
public:
    TExSMTPCustom();
    virtual ~TExSMTPCustom() = default;
    TExSMTPCustom(const TExSMTPCustom &) = delete;
    TExSMTPCustom &operator=(const TExSMTPCustom &) = delete;

    QString Host() const { return m_host; }
    void SetHost(const QString &value) { m_host = value; }
    quint16 Port() const { return m_port; }
    void SetPort(quint16 value) { m_port = value; }
    // STARTTLS required: a server that does not offer it is refused before anything
    // but the greeting and EHLO travels. Implicit TLS is never used.
    bool UseTLS() const { return m_useTLS; }
    void SetUseTLS(bool value) { m_useTLS = value; }
    // A user name asks for authentication: a server that offers none is refused.
    QString UserName() const { return m_userName; }
    void SetUserName(const QString &value) { m_userName = value; }
    QString Password() const { return m_password; }
    void SetPassword(const QString &value) { m_password = value; }
    // Written as X-Mailer and, when not blank, User-Agent. The default is the
    // installation setting "EmailUserAgent".
    QString UserAgent() const { return m_userAgent; }
    void SetUserAgent(const QString &value) { m_userAgent = value; }
    int Options() const { return m_options; }
    void SetOptions(int value) { m_options = value; }
    // Milliseconds allowed to connect and for each silence of the server.
    int Timeout() const { return m_timeout; }
    void SetTimeout(int value) { m_timeout = value; }
    bool Connected() const { return m_connected; }

    // Every block the session writes or reads, credentials masked.
    std::function<void(TExSMTPCustom *sender, TExSMTPMonitorDirection direction, const QByteArray &data)> OnMonitor;

    virtual void Connect();
    virtual void Disconnect();
    // Raises "O servidor não está conectado." when not connected.
    virtual void Send(const TExEmailMsg &msg);

    // The recipients the server refused in the last Send that succeeded.
    const QStringList &RefusedRecipients() const { return m_refused; }

protected:
    void SetConnected(bool value) { m_connected = value; }
    void SetRefusedRecipients(const QStringList &value) { m_refused = value; }

private:
    QString m_host;
    quint16 m_port = 25;
    bool m_useTLS = false;
    QString m_userName;
    QString m_password;
    QString m_userAgent;
    int m_options = soGenerateMessageID;
    int m_timeout = 30000;
    bool m_connected = false;
    QStringList m_refused;
};
