/*
 * Runs blocking HTTP requests, each attempt on its own pair of libcurl multi and easy handles.
 * Request calls Attempt on the https form and, only when that could not connect at all, once more
 * on the address as given. Attempt follows redirects itself, one Send per hop, and builds the body
 * again for each hop. Send configures the easy handle through Setup and drives it with perform and
 * poll. Static callbacks feed the owner's hooks and counters and keep the first exception rather
 * than throw through libcurl. Abort, from any thread, sets an atomic flag and wakes the handle
 * published under TransferMutex.
 */
#include "ExHTTP.h"

#include "ExCurl.h"
#include "ExDialogs.h"
#include "ExException.h"
#include "ExHTTPAddress.h"
#include "ExHTTPBody.h"
#include "ExHTTPErro.h"

#include <QBuffer>
#include <curl/curl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <mutex>
#include <optional>
#include <vector>

// Adds nothing to TExHTTPBody: ExHTTPBody.h includes ExHTTP.h, so that header can only
// forward-declare this nested type.
struct TExHTTP::TBody : TExHTTPBody
{
};

namespace {

// The error of one attempt: whether it was an abort, and whether the attempt never
// connected to any server (only then may the address be tried again as given: a
// refused handshake or certificate must never send the request in the clear).
class EHTTPAttempt : public Exception
{
public:
    EHTTPAttempt(const QString &message, bool aborted, bool couldNotConnect)
        : Exception(message), Aborted(aborted), CouldNotConnect(couldNotConnect)
    {
    }
    bool Aborted;
    bool CouldNotConnect;
};

// A transfer that goes on at less than this many bytes a second for the time-out's
// length is given up: a server that trickles a byte at a time cannot hold a call.
constexpr long kMinBytesPerSecond = 1024;

// Guards the handle that Abort wakes against its release.
std::mutex &TransferMutex()
{
    static std::mutex mutex;
    return mutex;
}

} // namespace

// One attempt's libcurl handles and the state its callbacks share. Callbacks never
// let an exception through libcurl: they keep it and stop the transfer.
class TExHTTPTransfer
{
public:
    // Publishes the multi handle only once both handles exist, and only under the mutex, so Abort
    // on another thread finds a complete handle to wake; a failed init frees whichever handle was
    // made.
    explicit TExHTTPTransfer(TExHTTP &owner) : m_owner(owner)
    {
        m_multi = curl_multi_init();
        m_easy = curl_easy_init();
        if (!m_multi || !m_easy) {
            Cleanup();
            RaiseError(QStringLiteral("Não foi possível iniciar a biblioteca de HTTP."));
        }
        std::lock_guard lock(TransferMutex());
        m_owner.m_multi = m_multi;
    }
    ~TExHTTPTransfer() { Cleanup(); }

    // One hop: sends the request and returns the status; Body receives the response
    // body unless it is a redirect that will be followed (then Location is set).
    int Send(const QString &url, const QByteArray &method, const TExHTTP::TBody *body, QByteArray &received,
             QString &location);

private:
    // Withdraws the handle from the owner first, under the mutex, so Abort never wakes a handle
    // freed below; the pointers end null, so a second call frees nothing.
    void Cleanup()
    {
        {
            std::lock_guard lock(TransferMutex());
            if (m_owner.m_multi == m_multi)
                m_owner.m_multi = nullptr;
        }
        if (m_multi && m_easy)
            curl_multi_remove_handle(m_multi, m_easy);
        if (m_easy)
            curl_easy_cleanup(m_easy);
        if (m_multi)
            curl_multi_cleanup(m_multi);  // closes the cached connections
        m_easy = nullptr;
        m_multi = nullptr;
    }
    void Setup(const QString &url, const QByteArray &method, const TExHTTP::TBody *body);
    // Keeps Fn's exception for Send to rethrow after the loop. Once one is kept, later calls skip
    // Fn and return false, so no hook runs after the first failure, and each callback turns false
    // into a stop.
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
    void Status(const char *text)
    {
        if (m_owner.OnStatus)
            m_owner.OnStatus(&m_owner, QString::fromUtf8(text));
    }
    // Whether a socket of the attempt ever reached its server: the system knows the
    // peer only of an established connection. Libcurl's connect time is no such sign
    // (it stays 0 while a handshake stalls).
    void NoteConnected(curl_socket_t fd)
    {
        sockaddr_storage peer{};
        socklen_t size = sizeof peer;
        if (getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &size) == 0)
            m_tcpConnected = true;
    }
    void NoteConnected()
    {
        for (const curl_socket_t fd : m_sockets)
            NoteConnected(fd);
    }
    // With following off, libcurl only reports the target. A 302 with a Location is a followed
    // redirect; a 302 without one is a final response whose body is kept.
    bool FollowedRedirect()
    {
        long code = 0;
        char *target = nullptr;
        curl_easy_getinfo(m_easy, CURLINFO_RESPONSE_CODE, &code);
        curl_easy_getinfo(m_easy, CURLINFO_REDIRECT_URL, &target);
        return IsRedirectStatus(int(code)) && target;
    }

    static int OnResolverStart(void *, void *, void *clientp);
    static curl_socket_t OnOpenSocket(void *clientp, curlsocktype purpose, curl_sockaddr *address);
    static int OnSockOpt(void *clientp, curl_socket_t fd, curlsocktype purpose);
    static int OnCloseSocket(void *clientp, curl_socket_t fd);
    static int OnPrereq(void *clientp, char *, char *, int, int);
    static size_t OnRead(char *buffer, size_t size, size_t count, void *clientp);
    static size_t OnWrite(char *data, size_t size, size_t count, void *clientp);
    static int OnXferInfo(void *clientp, curl_off_t, curl_off_t, curl_off_t, curl_off_t);

    TExHTTP &m_owner;
    CURLM *m_multi = nullptr;
    CURL *m_easy = nullptr;
    curl_slist *m_headers = nullptr;
    std::exception_ptr m_error;
    const TExHTTP::TBody *m_body = nullptr;
    qint64 m_bodyPos = 0;
    QByteArray *m_received = nullptr;
    std::vector<curl_socket_t> m_sockets;  // open ones
    bool m_tcpConnected = false;  // over the whole attempt
    bool m_requestSent = false;   // over the whole attempt
    bool m_hopSent = false;
    bool m_waiting = false;
    bool m_bodyStarted = false;
    bool m_discard = false;
};

int TExHTTPTransfer::OnResolverStart(void *, void *, void *clientp)
{
    auto *t = static_cast<TExHTTPTransfer *>(clientp);
    return t->Guarded([t] { t->Status("Resolvendo..."); }) ? 0 : 1;
}

// Refusing the socket after failed hooks fails the connect. Each socket is recorded for
// NoteConnected and made close-on-exec, so a process the program starts does not inherit it.
curl_socket_t TExHTTPTransfer::OnOpenSocket(void *clientp, curlsocktype, curl_sockaddr *address)
{
    auto *t = static_cast<TExHTTPTransfer *>(clientp);
    if (!t->Guarded([t] {
            t->Status("Resolvido.");
            t->Status("Conectando...");
        }))
        return CURL_SOCKET_BAD;
    const curl_socket_t fd = socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
    if (fd != CURL_SOCKET_BAD)
        t->m_sockets.push_back(fd);
    return fd;
}

// Runs before libcurl connects the socket, so the buffer sizes hold from the first byte; zero or
// less keeps the system's size.
int TExHTTPTransfer::OnSockOpt(void *clientp, curl_socket_t fd, curlsocktype)
{
    auto *t = static_cast<TExHTTPTransfer *>(clientp);
    if (const int size = t->m_owner.m_sendBufferSize; size > 0)
        setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
    if (const int size = t->m_owner.m_recvBufferSize; size > 0)
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    return CURL_SOCKOPT_OK;
}

// Asks for the peer before close, which would end that chance, and drops the descriptor so
// NoteConnected never reads a closed one; a failing hook is only kept, for OnXferInfo or Send to
// act on.
int TExHTTPTransfer::OnCloseSocket(void *clientp, curl_socket_t fd)
{
    auto *t = static_cast<TExHTTPTransfer *>(clientp);
    t->NoteConnected(fd);
    std::erase(t->m_sockets, fd);
    const int result = close(fd);
    t->Guarded([t] {
        if (t->m_owner.OnDisconnect)
            t->m_owner.OnDisconnect(&t->m_owner);
        t->Status("Desconectado.");
    });
    return result;
}

// Called once a connection is ready, just before a hop's request goes out. m_requestSent then
// forbids the fallback for the whole attempt; m_hopSent lets OnXferInfo announce this hop's wait.
int TExHTTPTransfer::OnPrereq(void *clientp, char *, char *, int, int)
{
    auto *t = static_cast<TExHTTPTransfer *>(clientp);
    t->m_requestSent = true;
    t->m_hopSent = true;
    return t->Guarded([t] { t->Status("Conectado."); }) ? CURL_PREREQFUNC_OK : CURL_PREREQFUNC_ABORT;
}

size_t TExHTTPTransfer::OnRead(char *buffer, size_t size, size_t count, void *clientp)
{
    auto *t = static_cast<TExHTTPTransfer *>(clientp);
    // Takes the least of libcurl's room, the body left and the send buffer size. With room 65536,
    // a 100000-byte body at position 0 and a buffer of 8192, it takes 8192. A final 0 ends the
    // upload.
    qint64 n = qMin<qint64>(qint64(size * count), t->m_body->Data.size() - t->m_bodyPos);
    if (t->m_owner.m_sendBufferSize > 0)
        n = qMin<qint64>(n, t->m_owner.m_sendBufferSize);
    memcpy(buffer, t->m_body->Data.constData() + t->m_bodyPos, size_t(n));
    t->m_bodyPos += n;
    const bool ok = t->Guarded([t, n] {
        TExHTTP::TCounters &c = t->m_owner.m_counters;
        // Counters are reset per request, not per hop, so a body posted again after a redirect
        // keeps the first SentTotal and adds to SentPos.
        if (c.SentTotal < 1 && t->m_body->Data.size() > 0) {
            c.SentTotal = t->m_body->Data.size();
            if (t->m_owner.OnProgressMax)
                t->m_owner.OnProgressMax(&t->m_owner, hdSend, c.SentTotal);
        }
        c.SentPos += n;
        if (n > 0 && t->m_owner.OnProgress)
            t->m_owner.OnProgress(&t->m_owner, hdSend, c.SentPos);
    });
    return ok ? size_t(n) : CURL_READFUNC_ABORT;
}

// Libcurl treats any return other than n as an error, so 0 stops the transfer while the exception
// waits in m_error.
size_t TExHTTPTransfer::OnWrite(char *data, size_t size, size_t count, void *clientp)
{
    auto *t = static_cast<TExHTTPTransfer *>(clientp);
    const size_t n = size * count;
    const bool ok = t->Guarded([t, data, n] {
        if (!t->m_bodyStarted) {  // the first bytes of this hop's body
            t->m_bodyStarted = true;
            // Decided at the first body bytes of a hop, when status and target are known; a
            // redirect's own body is read and dropped.
            t->m_discard = t->FollowedRedirect();
        }
        // Leaves the lambda only, so the dropped bytes still count as taken.
        if (t->m_discard)
            return;
        // Checked before appending, so Received never passes the limit. With 4194304 allowed,
        // 4194000 held and 500 arriving, the sum is 4194500, and RaiseTooLarge's exception is kept
        // for Send to rethrow.
        if (qint64(t->m_received->size()) + qint64(n) > t->m_owner.m_maxResponseSize)
            t->m_owner.RaiseTooLarge();
        t->m_received->append(data, qsizetype(n));
        TExHTTP::TCounters &c = t->m_owner.m_counters;
        // Taken from the announced length on the first piece; a reply without one keeps -1 and
        // sends no OnProgressMax.
        if (c.RecvTotal < 1) {
            curl_off_t announced = -1;
            curl_easy_getinfo(t->m_easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
            if (announced > 0) {
                c.RecvTotal = announced;
                if (t->m_owner.OnProgressMax)
                    t->m_owner.OnProgressMax(&t->m_owner, hdReceive, c.RecvTotal);
            }
        }
        c.RecvPos += qint64(n);
        if (t->m_owner.OnProgress)
            t->m_owner.OnProgress(&t->m_owner, hdReceive, c.RecvPos);
    });
    return ok ? n : 0;
}

// Returning 1 stops the transfer with CURLE_ABORTED_BY_CALLBACK. It also turns into a stop any
// exception kept where the callback's return cannot stop libcurl, as in OnCloseSocket.
int TExHTTPTransfer::OnXferInfo(void *clientp, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t)
{
    auto *t = static_cast<TExHTTPTransfer *>(clientp);
    if (t->m_owner.m_abort)
        return 1;
    const bool sent = t->m_body == nullptr || t->m_bodyPos >= t->m_body->Data.size();
    // Announces the wait once per hop: the request went out, the whole body was handed over and
    // nothing has come back yet.
    if (t->m_hopSent && !t->m_waiting && sent && dlnow == 0) {
        t->m_waiting = true;
        if (!t->Guarded([t] { t->Status("Aguardando..."); }))
            return 1;
    }
    return t->m_error ? 1 : 0;
}

void TExHTTPTransfer::Setup(const QString &url, const QByteArray &method, const TExHTTP::TBody *body)
{
    // Clears the previous hop's options; the attempt-wide m_tcpConnected and m_requestSent are
    // left alone.
    curl_easy_reset(m_easy);
    curl_slist_free_all(m_headers);
    m_headers = nullptr;
    m_body = body;
    m_bodyPos = 0;
    m_hopSent = m_waiting = m_bodyStarted = m_discard = false;

    const TExHTTP &o = m_owner;
    const auto text = [this](CURLoption option, const QString &value) {
        curl_easy_setopt(m_easy, option, value.toUtf8().constData());  // libcurl copies strings
    };
    text(CURLOPT_URL, url);
    // Each hop sets its URL here, so a redirect to any other scheme fails too.
    curl_easy_setopt(m_easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Attempt follows redirects itself, so each target passes through HttpsForm and gets its body
    // again.
    curl_easy_setopt(m_easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(m_easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(m_easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(m_easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // A reply announced larger than allowed is refused before its first byte.
    curl_easy_setopt(m_easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(o.m_maxResponseSize));
    if (const QByteArray ca = ExTrustedCAFile(); !ca.isEmpty())
        curl_easy_setopt(m_easy, CURLOPT_CAINFO, ca.constData());
    // A time-out for connecting, then for each silence or trickle; never for the whole
    // transfer.
    curl_easy_setopt(m_easy, CURLOPT_CONNECTTIMEOUT_MS, long(o.m_timeout));
    curl_easy_setopt(m_easy, CURLOPT_LOW_SPEED_LIMIT, kMinBytesPerSecond);
    // Rounded up to whole seconds, at least 1: 30000 gives 30, 1500 gives 2, and 0 gives 1.
    curl_easy_setopt(m_easy, CURLOPT_LOW_SPEED_TIME, long(qMax(1, (o.m_timeout + 999) / 1000)));
    text(CURLOPT_PROXY, o.m_proxy.Host);  // empty: no proxy, not even the environment's
    if (!o.m_proxy.Host.isEmpty()) {
        curl_easy_setopt(m_easy, CURLOPT_PROXYPORT, long(o.m_proxy.Port));
        text(CURLOPT_PROXYUSERNAME, o.m_proxy.UserName);
        text(CURLOPT_PROXYPASSWORD, o.m_proxy.Password);
    }
    if (!o.m_userAgent.isEmpty())
        text(CURLOPT_USERAGENT, o.m_userAgent);

    curl_easy_setopt(m_easy, CURLOPT_RESOLVER_START_FUNCTION, &OnResolverStart);
    curl_easy_setopt(m_easy, CURLOPT_RESOLVER_START_DATA, this);
    curl_easy_setopt(m_easy, CURLOPT_OPENSOCKETFUNCTION, &OnOpenSocket);
    curl_easy_setopt(m_easy, CURLOPT_OPENSOCKETDATA, this);
    curl_easy_setopt(m_easy, CURLOPT_SOCKOPTFUNCTION, &OnSockOpt);
    curl_easy_setopt(m_easy, CURLOPT_SOCKOPTDATA, this);
    curl_easy_setopt(m_easy, CURLOPT_CLOSESOCKETFUNCTION, &OnCloseSocket);
    curl_easy_setopt(m_easy, CURLOPT_CLOSESOCKETDATA, this);
    curl_easy_setopt(m_easy, CURLOPT_PREREQFUNCTION, &OnPrereq);
    curl_easy_setopt(m_easy, CURLOPT_PREREQDATA, this);
    curl_easy_setopt(m_easy, CURLOPT_WRITEFUNCTION, &OnWrite);
    curl_easy_setopt(m_easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(m_easy, CURLOPT_XFERINFOFUNCTION, &OnXferInfo);
    curl_easy_setopt(m_easy, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(m_easy, CURLOPT_NOPROGRESS, 0L);

    // With a body the request is always a POST, whatever Method says; its size is announced so
    // libcurl sends a Content-Length and reads the data through OnRead.
    if (body) {
        curl_easy_setopt(m_easy, CURLOPT_POST, 1L);
        curl_easy_setopt(m_easy, CURLOPT_READFUNCTION, &OnRead);
        curl_easy_setopt(m_easy, CURLOPT_READDATA, this);
        curl_easy_setopt(m_easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body->Data.size()));
        m_headers = curl_slist_append(m_headers, ("Content-Type: " + body->ContentType).constData());
        m_headers = curl_slist_append(m_headers, "Expect:");  // the body follows at once
        curl_easy_setopt(m_easy, CURLOPT_HTTPHEADER, m_headers);
    } else if (method != "GET") {
        curl_easy_setopt(m_easy, CURLOPT_CUSTOMREQUEST, method.constData());
    }
}

// Adds the handle and alternates perform and poll until libcurl reports the hop done, an Abort
// comes or OnIdle fails. It then detaches the handle and turns the outcome into a status, an
// exception or a redirect target.
int TExHTTPTransfer::Send(const QString &url, const QByteArray &method, const TExHTTP::TBody *body,
                          QByteArray &received, QString &location)
{
    Setup(url, method, body);
    m_received = &received;
    received.clear();
    location.clear();
    curl_multi_add_handle(m_multi, m_easy);
    CURLcode result = CURLE_OK;
    for (;;) {
        int running = 0;
        if (curl_multi_perform(m_multi, &running) != CURLM_OK)
            break;
        NoteConnected();
        int queued = 0;
        if (CURLMsg *msg = curl_multi_info_read(m_multi, &queued); msg && msg->msg == CURLMSG_DONE) {
            result = msg->data.result;
            break;
        }
        if (m_owner.m_abort) {
            result = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        // Waits at most 50 ms when OnIdle is set, so OnIdle runs about that often, and otherwise
        // up to a second; curl_multi_wakeup from Abort ends the wait early.
        curl_multi_poll(m_multi, nullptr, 0, m_owner.OnIdle ? 50 : 1000, nullptr);  // Abort wakes it
        if (m_owner.OnIdle && !Guarded([this] { m_owner.OnIdle(&m_owner); }))
            break;
    }
    curl_multi_remove_handle(m_multi, m_easy);
    // An Abort that came as the hop finished still makes the attempt an aborted one, and any
    // exception kept by a hook is then dropped.
    if (m_owner.m_abort)
        result = CURLE_ABORTED_BY_CALLBACK;
    if (m_error && !m_owner.m_abort)
        std::rethrow_exception(m_error);
    // A reply announced too large ends like one that grows past the limit, with ResponseTooLarge
    // set.
    if (result == CURLE_FILESIZE_EXCEEDED)
        m_owner.RaiseTooLarge();
    if (result != CURLE_OK) {
        NoteConnected();
        long osErrno = 0;
        curl_easy_getinfo(m_easy, CURLINFO_OS_ERRNO, &osErrno);
        // CouldNotConnect needs both: no request went out during the whole attempt, and
        // HTTPCouldNotConnect judges the result together with whether any socket reached its
        // server.
        throw EHTTPAttempt(HTTPErrorText(result, osErrno, url), result == CURLE_ABORTED_BY_CALLBACK,
                           !m_requestSent && HTTPCouldNotConnect(result, m_tcpConnected));
    }
    long code = 0;
    curl_easy_getinfo(m_easy, CURLINFO_RESPONSE_CODE, &code);
    if (FollowedRedirect()) {
        char *target = nullptr;
        curl_easy_getinfo(m_easy, CURLINFO_REDIRECT_URL, &target);
        location = QString::fromUtf8(target);
    }
    return int(code);
}

// --- TExHTTP ---

TExHTTP::TExHTTP()
{
    ExCurlGlobalInit();
}

TExHTTP::~TExHTTP() = default;

// Sets the flag before waking, so the woken loop sees it; the lock keeps Cleanup from freeing the
// handle between reading and waking it. With no transfer running, the flag waits for the next
// request.
void TExHTTP::Abort()
{
    m_abort = true;
    std::lock_guard lock(TransferMutex());
    if (void *multi = m_multi)
        curl_multi_wakeup(static_cast<CURLM *>(multi));
}

QByteArray TExHTTP::Attempt(const QString &url, bool httpsForm, const QByteArray &method,
                            const std::function<TBody()> &makeBody)
{
    TExHTTPTransfer transfer(*this);
    QString current = url;
    QByteArray received;
    // A request that starts on https never goes on in the clear: a redirect to http
    // would hand its body (tokens, passwords) to anyone on the way.
    const bool secure = httpsForm || url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
    try {
        for (int hop = 0;; ++hop) {
            const QString target = secure ? HttpsForm(current) : current;
            std::optional<TBody> body;
            if (makeBody)
                body = makeBody();  // built again for every hop: a redirected form is posted again
            QString location;
            m_resultCode = transfer.Send(target, method, body ? &*body : nullptr, received, location);
            if (location.isEmpty())
                return received;
            // Hops count from 0, so MaxRedirects redirects are followed and a redirect returned at
            // hop MaxRedirects raises.
            if (hop >= MaxRedirects)
                RaiseErrorFmt(QStringLiteral("O servidor redirecionou a requisição mais de %1 vezes."), MaxRedirects);
            current = location;
        }
    } catch (const EHTTPAttempt &) {
        throw;
    } catch (const EAbort &) {
        throw;
    } catch (const Exception &e) {
        // Other errors, such as a reply too large or a file a multipart body could not open,
        // become attempt errors with no fallback.
        throw EHTTPAttempt(e.Message(), false, false);
    }
}

// Clears m_abort on every way out, so one Abort stops only one request.
void TExHTTP::Request(const QString &url, const QByteArray &method, const std::function<TBody()> &makeBody,
                      QIODevice &response)
{
    m_counters = {};
    m_resultCode = 0;
    m_tooLarge = false;
    QByteArray received;
    try {
        try {
            received = Attempt(url, m_httpsFirst, method, makeBody);
        } catch (const EHTTPAttempt &e) {
            // The address as given once more only when the https form could not be
            // reached at all: never after the user stopped the request, nor after a
            // failed handshake or certificate, which an attacker on the way could cause
            // to have the request (and a post's body) sent in the clear.
            if (!m_httpsFirst || e.Aborted || !e.CouldNotConnect || HttpsForm(url) == url)
                throw;
            m_counters = {};
            received = Attempt(url, false, method, makeBody);
        }
    } catch (const EHTTPAttempt &e) {
        m_abort = false;
        RaiseError(e.Message());
    } catch (...) {
        m_abort = false;
        throw;
    }
    m_abort = false;
    // Nothing is written until the request succeeds, so a failed one leaves the device untouched.
    response.write(received);
}

void TExHTTP::Get(const QString &url, QIODevice &response)
{
    Request(url, QByteArrayLiteral("GET"), nullptr, response);
}

void TExHTTP::Post(const QString &url, const QStringList &params, QIODevice &response,
                   const QList<TExHTTPFile> *files)
{
    // Called for each hop and for the fallback, so params and files are read again each time; the
    // references hold because Request returns before Post does.
    const auto makeBody = [&params, files] {
        TExHTTPBody body = files ? MultipartBody(params, *files) : FormBody(params);
        return TBody{std::move(body)};
    };
    Request(url, QByteArrayLiteral("POST"), makeBody, response);
}

QString TExHTTP::PostText(const QString &url, const QStringList &params, const QList<TExHTTPFile> *files)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    Post(url, params, buffer, files);
    return QString::fromUtf8(buffer.data());
}

void TExHTTP::RaiseTooLarge()
{
    m_tooLarge = true;
    RaiseErrorFmt(QStringLiteral("A resposta do servidor excede o tamanho máximo de %1 bytes."),
                  QString::number(m_maxResponseSize));
}
