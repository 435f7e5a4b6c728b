#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>

// Proxy of a request; an empty Host means none (also none from the environment).
class TExProxyParams
{
public:
    QString Host;
    quint16 Port = 0;
    QString UserName;
    QString Password;

    void Assign(const TExProxyParams &source) { *this = source; }
};

// One file of a multipart post: Name=Value as in a list of lines. With a stream the
// value is the file name sent and the data is the stream's whole content; without
// one the value is the path of a file read whole.
struct TExHTTPFile
{
    QString Name;
    QString Value;
    QIODevice *Stream = nullptr;
};

// Direction of a progress event.
enum : int { hdReceive = 0, hdSend = 1 };

// The program's HTTP client on libcurl. Every call blocks until the request ends.
// Redirects are followed by this class, so that the https form applies to each
// target and a post stays a post; certificates are always verified.
class TExHTTP
{
public:
    TExHTTP();
    ~TExHTTP();
    TExHTTP(const TExHTTP &) = delete;
    TExHTTP &operator=(const TExHTTP &) = delete;

    TExProxyParams &Proxy() { return m_proxy; }
    bool HttpsFirst() const { return m_httpsFirst; }
    void SetHttpsFirst(bool value) { m_httpsFirst = value; }
    QString UserAgent() const { return m_userAgent; }
    void SetUserAgent(const QString &value) { m_userAgent = value; }
    // Milliseconds allowed to connect and then for each silence (or trickle of less
    // than 1 KB a second) of the transfer; a long transfer that keeps moving is never
    // cut.
    int Timeout() const { return m_timeout; }
    void SetTimeout(int value) { m_timeout = value; }
    // Socket buffer sizes (0: the system's); a send buffer size also bounds each
    // piece of a request body handed to the socket.
    int SendBufferSize() const { return m_sendBufferSize; }
    void SetSendBufferSize(int value) { m_sendBufferSize = value; }
    int RecvBufferSize() const { return m_recvBufferSize; }
    void SetRecvBufferSize(int value) { m_recvBufferSize = value; }
    // The largest reply body taken, in bytes; a larger one (announced or arriving)
    // stops the transfer with an error.
    qint64 MaxResponseSize() const { return m_maxResponseSize; }
    void SetMaxResponseSize(qint64 value) { m_maxResponseSize = value; }
    static constexpr qint64 DefaultMaxResponseSize = qint64(4) << 20;
    // True when the last request stopped because its reply passed MaxResponseSize.
    bool ResponseTooLarge() const { return m_tooLarge; }

    std::function<void(TExHTTP *sender, const QString &text)> OnStatus;
    std::function<void(TExHTTP *sender, int direction, qint64 total)> OnProgressMax;
    std::function<void(TExHTTP *sender)> OnDisconnect;
    std::function<void(TExHTTP *sender, int direction, qint64 position)> OnProgress;
    // About every 50 ms while a transfer waits for the network: a window that runs a
    // request on its own thread keeps answering through it (a stalled server sends
    // no other event).
    std::function<void(TExHTTP *sender)> OnIdle;

    // Appends the final response body to Response, whatever its status. With
    // HttpsFirst the https form is tried first and, only when it could not connect at
    // all (name not found, refused, unreachable, time-out while connecting), the
    // address as given once more; a failed handshake or certificate is reported.
    // Errors are in Portuguese.
    void Get(const QString &url, QIODevice &response);
    // Params are "name=value" lines sent as they are. Without Files (null) a form
    // body; with Files (also empty) a multipart body.
    void Post(const QString &url, const QStringList &params, QIODevice &response,
              const QList<TExHTTPFile> *files = nullptr);
    QString PostText(const QString &url, const QStringList &params, const QList<TExHTTPFile> *files = nullptr);

    // Status of the last final response; 0 before any.
    int ResultCode() const { return m_resultCode; }
    // Stops the running request with an error and no fallback attempt; asked while
    // no request runs, it stops the next one. Any thread may call it.
    void Abort();

    // The redirects one request follows before it fails.
    static constexpr int MaxRedirects = 20;

private:
    struct TBody;
    void Request(const QString &url, const QByteArray &method, const std::function<TBody()> &makeBody,
                 QIODevice &response);
    QByteArray Attempt(const QString &url, bool httpsForm, const QByteArray &method,
                       const std::function<TBody()> &makeBody);
    [[noreturn]] void RaiseTooLarge();

    friend class TExHTTPTransfer;
    // Transfer counters of the running request (totals -1 while unknown).
    struct TCounters
    {
        qint64 RecvTotal = -1;
        qint64 RecvPos = 0;
        qint64 SentTotal = -1;
        qint64 SentPos = 0;
    };
    TCounters m_counters;
    TExProxyParams m_proxy;
    bool m_httpsFirst = true;
    QString m_userAgent;
    int m_timeout = 30000;
    int m_sendBufferSize = 0;
    int m_recvBufferSize = 0;
    int m_resultCode = 0;
    qint64 m_maxResponseSize = DefaultMaxResponseSize;
    bool m_tooLarge = false;
    std::atomic<bool> m_abort{false};
    std::atomic<void *> m_multi{nullptr};  // the running transfer's handle, woken by Abort
};
