/*
 * Sends one composed message over SMTP with libcurl. Send checks the connected flag, turns From,
 * To, CC and BCC into envelope addresses, composes the MIME text, then runs a TExSMTPTransfer. The
 * transfer's callbacks feed every written and read block to a TExSMTPDialogue and to OnMonitor,
 * and the multi interface is driven in a loop so that OnIdle runs between polls. When the transfer
 * fails, the dialogue's stage, its last reply and the libcurl code together choose the message
 * that is raised. Connect only builds and checks the URL; no connection stays open between calls.
 */
#include "ExSMTPSynapse.h"

#include "ExCurl.h"
#include "ExDialogs.h"
#include "ExException.h"
#include "ExMimeEncoding.h"
#include "ExSMTPDialogue.h"

#include <QUrl>
#include <curl/curl.h>
#include <sys/socket.h>
#include <exception>

namespace {

// kFalhaConectar prefixes failures before MAIL FROM is written, and kFalhaEnviar prefixes those
// after.
const QString kFalhaConectar = QStringLiteral("Falha ao conectar do servidor.\n\r");
const QString kFalhaEnviar = QStringLiteral("Falha ao enviar mensagem.\n\r");
// A refusal of the server: its reply code and text.
const QString kErroServidor = QStringLiteral("Erro: %1 - %2");
const QString kFalhaAutenticacao = QStringLiteral("Falha de autenticação com o servidor.");

// What a failure of the transport (not a reply of the server) says: a sentence, and
// the library's code only after one it has no words for.
QString TransportText(CURLcode code)
{
    switch (code) {
    case CURLE_URL_MALFORMAT: return QStringLiteral("Endereço do servidor inválido.");
    case CURLE_COULDNT_RESOLVE_HOST: return QStringLiteral("Servidor não encontrado.");
    case CURLE_COULDNT_CONNECT: return QStringLiteral("Não foi possível conectar ao servidor.");
    case CURLE_OPERATION_TIMEDOUT: return QStringLiteral("Tempo de espera esgotado.");
    case CURLE_USE_SSL_FAILED: return QStringLiteral("O servidor não oferece conexão segura (STARTTLS).");
    case CURLE_PEER_FAILED_VERIFICATION: return QStringLiteral("O certificado do servidor não foi aceito.");
    case CURLE_SSL_CONNECT_ERROR: return QStringLiteral("Falha ao estabelecer a conexão segura.");
    case CURLE_SSL_CACERT_BADFILE: return QStringLiteral("Não foi possível ler os certificados das autoridades.");
    case CURLE_LOGIN_DENIED: return QStringLiteral("Autenticação recusada pelo servidor.");
    case CURLE_WEIRD_SERVER_REPLY: return QStringLiteral("Resposta inválida do servidor.");
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE: return QStringLiteral("A conexão com o servidor foi interrompida.");
    default:
        return QStringLiteral("Não foi possível concluir a comunicação com o servidor (código %1).").arg(int(code));
    }
}

// An address for the envelope: no line break, no angle bracket, no blank.
QByteArray EnvelopeAddress(const QString &mailbox)
{
    // MailboxAddress takes the part inside "<...>". Any blank, control character, DEL or angle
    // bracket left raises, because the address goes as it is into MAIL FROM or RCPT TO.
    const QString address = MailboxAddress(mailbox);
    for (const QChar c : address)
        if (c.unicode() <= 0x20 || c.unicode() == 0x7F || c == u'<' || c == u'>')
            RaiseErrorFmt(QStringLiteral("Endereço de e-mail inválido: %1"), address);
    return address.toUtf8();
}

} // namespace

// One session's libcurl handles and the state its callbacks share. Callbacks never let
// an exception through libcurl: they keep it and stop the transfer.
class TExSMTPTransfer
{
public:
    // m_data is held by reference: the composed message must outlive the transfer, as it does
    // inside Send.
    TExSMTPTransfer(TExSMTPSynapse &owner, const QByteArray &data) : m_owner(owner), m_data(data)
    {
        ExCurlGlobalInit();
        m_multi = curl_multi_init();
        m_easy = curl_easy_init();
        // Cleanup runs here because a constructor that raises never reaches the destructor.
        if (!m_multi || !m_easy) {
            Cleanup();
            RaiseError(QStringLiteral("Não foi possível iniciar a biblioteca de SMTP."));
        }
    }
    ~TExSMTPTransfer() { Cleanup(); }
    TExSMTPTransfer(const TExSMTPTransfer &) = delete;
    TExSMTPTransfer &operator=(const TExSMTPTransfer &) = delete;

    CURLcode Run(const QByteArray &from, const QList<QByteArray> &recipients);

    TExSMTPDialogue Dialogue;
    bool StoppedForAuth = false;

private:
    void Setup(const QByteArray &from, const QList<QByteArray> &recipients);
    // The easy handle leaves the multi handle before either is freed; the pointers are nulled so
    // that a repeated call frees nothing twice.
    void Cleanup()
    {
        if (m_multi && m_easy)
            curl_multi_remove_handle(m_multi, m_easy);
        if (m_easy)
            curl_easy_cleanup(m_easy);
        if (m_multi)
            curl_multi_cleanup(m_multi);
        if (m_recipients)
            curl_slist_free_all(m_recipients);
        m_easy = nullptr;
        m_multi = nullptr;
        m_recipients = nullptr;
    }
    // Runs fn only while no exception is kept. The first exception is stored, so that Run can
    // rethrow it after libcurl returns, and every later guarded call is skipped.
    template <typename Fn> bool Guarded(Fn &&fn)
    {
        if (m_error)
            return false;
        try {
            fn();
            return true;
        } catch (...) {
            m_error = std::current_exception();
            return false;
        }
    }
    void Monitor(TExSMTPMonitorDirection direction, const QByteArray &data)
    {
        if (m_owner.OnMonitor)
            m_owner.OnMonitor(&m_owner, direction, data);
    }

    static int OnDebug(CURL *, curl_infotype type, char *data, size_t size, void *clientp);
    static int OnPrereq(void *clientp, char *, char *, int, int);
    static size_t OnRead(char *buffer, size_t size, size_t count, void *clientp);
    static curl_socket_t OnOpenSocket(void *clientp, curlsocktype purpose, curl_sockaddr *address);

    TExSMTPSynapse &m_owner;
    const QByteArray &m_data;
    qsizetype m_pos = 0;
    CURLM *m_multi = nullptr;
    CURL *m_easy = nullptr;
    curl_slist *m_recipients = nullptr;
    QByteArray m_from;
    std::exception_ptr m_error;
};

// Outgoing header blocks are command lines and go through Written, to be masked before OnMonitor
// sees them; outgoing data is message text, and incoming header blocks are replies. The return is
// always 0, and a kept error stops the transfer through OnPrereq, OnRead and the loop in Run.
int TExSMTPTransfer::OnDebug(CURL *, curl_infotype type, char *data, size_t size, void *clientp)
{
    auto *t = static_cast<TExSMTPTransfer *>(clientp);
    const QByteArray block(data, qsizetype(size));
    t->Guarded([&] {
        switch (type) {
        case CURLINFO_HEADER_OUT: t->Monitor(smWrite, t->Dialogue.Written(block)); break;
        case CURLINFO_DATA_OUT:
            t->Dialogue.DataWritten();
            t->Monitor(smWrite, block);
            break;
        case CURLINFO_HEADER_IN:
            t->Dialogue.Read(block);
            t->Monitor(smRead, block);
            break;
        default: break;
        }
    });
    return 0;
}

// Runs after the greeting, EHLO, STARTTLS and authentication, before MAIL FROM:
// libcurl goes on without authentication when the server offers none.
int TExSMTPTransfer::OnPrereq(void *clientp, char *, char *, int, int)
{
    auto *t = static_cast<TExSMTPTransfer *>(clientp);
    if (t->m_error)
        return CURL_PREREQFUNC_ABORT;
    // A user name was given but no 235 came. Aborting here keeps MAIL FROM from going out
    // unauthenticated, and StoppedForAuth lets Send report it as an authentication failure.
    if (!t->m_owner.UserName().isEmpty() && !t->Dialogue.Authenticated()) {
        t->StoppedForAuth = true;
        return CURL_PREREQFUNC_ABORT;
    }
    return CURL_PREREQFUNC_OK;
}

size_t TExSMTPTransfer::OnRead(char *buffer, size_t size, size_t count, void *clientp)
{
    auto *t = static_cast<TExSMTPTransfer *>(clientp);
    if (t->m_error)
        return CURL_READFUNC_ABORT;
    // Copies at most size*count bytes from m_pos; returning 0 at the end tells libcurl the message
    // is complete.
    const qsizetype n = qMin<qsizetype>(qsizetype(size * count), t->m_data.size() - t->m_pos);
    memcpy(buffer, t->m_data.constData() + t->m_pos, size_t(n));
    t->m_pos += n;
    return size_t(n);
}

curl_socket_t TExSMTPTransfer::OnOpenSocket(void *, curlsocktype, curl_sockaddr *address)
{
    // SOCK_CLOEXEC closes the socket in any program this process executes during the session.
    return socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

void TExSMTPTransfer::Setup(const QByteArray &from, const QList<QByteArray> &recipients)
{
    // The timeout is in milliseconds, at least 1; seconds rounds it up, so 30000 gives 30 s and
    // 1500 gives 2 s.
    const int timeout = qMax(1, m_owner.Timeout());
    const long seconds = (timeout + 999) / 1000;
    m_from = from;
    // curl_slist_append copies each address.
    for (const QByteArray &r : recipients)
        m_recipients = curl_slist_append(m_recipients, r.constData());
    curl_easy_setopt(m_easy, CURLOPT_URL, m_owner.m_url.constData());
    curl_easy_setopt(m_easy, CURLOPT_PROTOCOLS_STR, "smtp");
    curl_easy_setopt(m_easy, CURLOPT_NOSIGNAL, 1L);
    // CURLUSESSL_ALL makes STARTTLS mandatory; a server without it ends the transfer with
    // CURLE_USE_SSL_FAILED.
    curl_easy_setopt(m_easy, CURLOPT_USE_SSL, long(m_owner.UseTLS() ? CURLUSESSL_ALL : CURLUSESSL_NONE));
    curl_easy_setopt(m_easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(m_easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (const QByteArray ca = ExTrustedCAFile(); !ca.isEmpty())
        curl_easy_setopt(m_easy, CURLOPT_CAINFO, ca.constData());
    if (!m_owner.UserName().isEmpty()) {
        // libcurl copies string options, so the temporary UTF-8 bytes may go at once.
        curl_easy_setopt(m_easy, CURLOPT_USERNAME, m_owner.UserName().toUtf8().constData());
        curl_easy_setopt(m_easy, CURLOPT_PASSWORD, m_owner.Password().toUtf8().constData());
    }
    curl_easy_setopt(m_easy, CURLOPT_MAIL_FROM, m_from.constData());
    curl_easy_setopt(m_easy, CURLOPT_MAIL_RCPT, m_recipients);
    // The transfer goes on when some recipients are refused; the dialogue collects those
    // recipients.
    curl_easy_setopt(m_easy, CURLOPT_MAIL_RCPT_ALLLOWFAILS, 1L);
    curl_easy_setopt(m_easy, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(m_easy, CURLOPT_INFILESIZE_LARGE, curl_off_t(m_data.size()));
    curl_easy_setopt(m_easy, CURLOPT_READFUNCTION, &TExSMTPTransfer::OnRead);
    curl_easy_setopt(m_easy, CURLOPT_READDATA, this);
    curl_easy_setopt(m_easy, CURLOPT_VERBOSE, 1L);  // the dialogue reaches OnDebug only
    curl_easy_setopt(m_easy, CURLOPT_DEBUGFUNCTION, &TExSMTPTransfer::OnDebug);
    curl_easy_setopt(m_easy, CURLOPT_DEBUGDATA, this);
    curl_easy_setopt(m_easy, CURLOPT_PREREQFUNCTION, &TExSMTPTransfer::OnPrereq);
    curl_easy_setopt(m_easy, CURLOPT_PREREQDATA, this);
    curl_easy_setopt(m_easy, CURLOPT_OPENSOCKETFUNCTION, &TExSMTPTransfer::OnOpenSocket);
    curl_easy_setopt(m_easy, CURLOPT_CONNECTTIMEOUT_MS, long(timeout));
    // Each reply must come within seconds, and a transfer slower than 1 byte per second for that
    // long is aborted, which covers a stall while the data is sent.
    curl_easy_setopt(m_easy, CURLOPT_SERVER_RESPONSE_TIMEOUT, seconds);
    curl_easy_setopt(m_easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(m_easy, CURLOPT_LOW_SPEED_TIME, seconds);
    curl_easy_setopt(m_easy, CURLOPT_FORBID_REUSE, 1L);  // QUIT ends the session
}

CURLcode TExSMTPTransfer::Run(const QByteArray &from, const QList<QByteArray> &recipients)
{
    Setup(from, recipients);
    // Each pass performs pending work, then polls for up to 50 ms and calls OnIdle; an exception
    // kept by any callback ends the loop without waiting for libcurl.
    curl_multi_add_handle(m_multi, m_easy);
    CURLcode result = CURLE_OK;
    for (int running = 1; running;) {
        // The destructor's Cleanup frees the handles as this exception leaves.
        if (curl_multi_perform(m_multi, &running) != CURLM_OK)
            RaiseError(QStringLiteral("Não foi possível iniciar a biblioteca de SMTP."));
        if (running) {
            curl_multi_poll(m_multi, nullptr, 0, 50, nullptr);
            if (m_owner.OnIdle)
                Guarded([this] { m_owner.OnIdle(&m_owner); });
        }
        if (m_error)
            break;
    }
    int left = 0;
    // The result of the easy handle's DONE message replaces CURLE_OK.
    while (CURLMsg *msg = curl_multi_info_read(m_multi, &left))
        if (msg->msg == CURLMSG_DONE)
            result = msg->data.result;
    curl_multi_remove_handle(m_multi, m_easy);  // the session's connection closes here
    // The kept exception is raised only after the handle has left the multi handle, so the
    // connection is already closed.
    if (m_error)
        std::rethrow_exception(m_error);
    return result;
}

TExSMTPSynapse::TExSMTPSynapse() = default;

TExSMTPSynapse::~TExSMTPSynapse() = default;

void TExSMTPSynapse::Connect()
{
    // The local host name goes in EHLO: libcurl takes it from the address's path.
    QString host = Host().trimmed();
    // A bare IPv6 literal is bracketed for the URL: "::1" becomes "[::1]".
    if (host.contains(u':') && !host.startsWith(u'['))
        host = u'[' + host + u']';
    QUrl url;
    url.setScheme(QStringLiteral("smtp"));
    url.setHost(host, QUrl::StrictMode);
    url.setPort(Port());
    // LocalHostName becomes the URL path, which libcurl sends as the EHLO name.
    url.setPath(u'/' + Mime().LocalHostName);
    // The trimmed Host is checked as well, so that a blank host never counts as a valid address.
    if (Host().trimmed().isEmpty() || !url.isValid() || url.host().isEmpty())
        RaiseError(kFalhaConectar + TransportText(CURLE_URL_MALFORMAT));
    // m_url is kept for Setup; Connect itself opens no socket.
    m_url = url.toEncoded();
    TExSMTPCustom::Connect();
}

void TExSMTPSynapse::Disconnect()
{
    // Each Send ends its own session with QUIT: nothing stays open.
    TExSMTPCustom::Disconnect();
}

void TExSMTPSynapse::Send(const TExEmailMsg &msg)
{
    // Raises unless Connect was called.
    TExSMTPCustom::Send(msg);
    // Cleared first, so that a failed Send does not report the previous Send's refusals.
    SetRefusedRecipients({});
    // An empty From leaves the envelope sender empty.
    const QByteArray from = msg.From.trimmed().isEmpty() ? QByteArray() : EnvelopeAddress(msg.From);
    QList<QByteArray> recipients;
    // BCC addresses join the envelope only; Compose never writes them into the header.
    for (const QStringList *list : {&msg.To, &msg.CC, &msg.BCC})
        for (const QString &address : *list)
            if (!address.trimmed().isEmpty())
                recipients.append(EnvelopeAddress(address));
    if (recipients.isEmpty())
        RaiseError(QStringLiteral("Nenhum destinatário para a mensagem."));
    m_mime.UserAgent = UserAgent();
    m_mime.GenerateMessageID = (Options() & soGenerateMessageID) != 0;
    // Composed before any network traffic, so an unknown charset raises without connecting.
    const QByteArray data = m_mime.Compose(msg);

    TExSMTPTransfer transfer(*this, data);
    const CURLcode result = transfer.Run(from, recipients);
    const TExSMTPDialogue &d = transfer.Dialogue;
    if (result == CURLE_OK) {
        SetRefusedRecipients(d.Refused());
        return;
    }
    const bool connecting = d.Stage() == TExSMTPDialogue::stConnect;
    // The stage stays stConnect until MAIL is written. OnPrereq stopping the transfer, or a login
    // denial before any AUTH was written, both mean the server offered no accepted authentication.
    if (connecting && (transfer.StoppedForAuth || (result == CURLE_LOGIN_DENIED && !d.AuthSent())))
        RaiseError(kFalhaAutenticacao);
    const QString &falha = connecting ? kFalhaConectar : kFalhaEnviar;
    // When the last event was a reply of 400 or more, its code and text are shown; otherwise the
    // libcurl code is described.
    if (d.LastFailed())
        RaiseErrorFmt(falha + kErroServidor, d.LastCode(), d.LastText());
    RaiseError(falha + TransportText(result));
}
