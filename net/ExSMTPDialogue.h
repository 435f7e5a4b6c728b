#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Follows one SMTP session from the command lines the client writes and the reply
// lines it reads: how far it got, whether it authenticated, the last reply, which
// recipients the server refused. It also masks what must not be shown: the
// arguments of AUTH and every line answering the server's challenges.
class TExSMTPDialogue
{
public:
    enum TStage { stConnect, stEnvelope, stData };

    // A command line written; returns the line as it may be shown.
    QByteArray Written(const QByteArray &line);
    // Message data written (no commands in it).
    void DataWritten() { m_lastFailed = false; }
    // Reply text read (whole or partial lines).
    void Read(const QByteArray &data);

    TStage Stage() const { return m_stage; }
    bool AuthSent() const { return m_authSent; }
    // A 235 answered AUTH.
    bool Authenticated() const { return m_authenticated; }
    // The last final reply: its code and its text (the lines after the code).
    int LastCode() const { return m_lastCode; }
    QString LastText() const { return m_lastText; }
    // The last thing that happened was a reply of 400 or more.
    bool LastFailed() const { return m_lastFailed; }
    // RCPT addresses answered with 400 or more, in order.
    const QStringList &Refused() const { return m_refused; }

private:
    void Reply(int code, const QString &text);

    TStage m_stage = stConnect;
    QByteArray m_partial;
    QString m_replyText;
    QByteArray m_verb;
    QString m_recipient;
    bool m_inAuth = false;
    bool m_quit = false;
    bool m_authSent = false;
    bool m_authenticated = false;
    int m_lastCode = 0;
    QString m_lastText;
    bool m_lastFailed = false;
    QStringList m_refused;
};
