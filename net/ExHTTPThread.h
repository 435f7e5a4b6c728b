#pragma once

#include "ExHTTP.h"

#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <memory>

class QBuffer;
class TExThread;

// One GET on a worker thread while the calling GUI thread keeps its windows alive.
// A status other than 2xx fails the request: an error page is never taken as the
// content asked for.
class TExHTTPThread
{
public:
    TExHTTPThread();
    // Aborts a request that still runs and waits for its thread.
    ~TExHTTPThread();
    TExHTTPThread(const TExHTTPThread &) = delete;
    TExHTTPThread &operator=(const TExHTTPThread &) = delete;

    TExProxyParams &Proxy() { return m_proxy; }
    int Timeout() const { return m_timeout; }
    void SetTimeout(int value) { m_timeout = value; }
    QString UserAgent() const { return m_userAgent; }
    void SetUserAgent(const QString &value) { m_userAgent = value; }
    // False: only the address as given (an https address is then never tried as http).
    bool HttpsFirst() const { return m_httpsFirst; }
    void SetHttpsFirst(bool value) { m_httpsFirst = value; }
    bool Success() const { return m_success; }

    // Runs on the GUI thread after the request failed.
    std::function<void(TExHTTPThread *sender, const std::exception &e)> OnError;

    bool Get(const QString &url, QStringList &lines);
    bool GetText(const QString &url, QString &text);

private:
    void Execute();

    std::unique_ptr<TExThread> m_worker;
    std::unique_ptr<TExHTTP> m_http;
    std::unique_ptr<QBuffer> m_response;
    QString m_url;
    TExProxyParams m_proxy;
    int m_timeout = 30000;
    QString m_userAgent;
    bool m_httpsFirst = true;
    std::atomic<bool> m_success{false};
};
