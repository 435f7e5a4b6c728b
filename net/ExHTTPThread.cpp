#include "ExHTTPThread.h"

#include "ExApplication.h"
#include "ExCallWait.h"
#include "ExDialogs.h"
#include "ExHTTPErro.h"
#include "ExThread.h"

#include <QBuffer>
#include <QRegularExpression>

TExHTTPThread::TExHTTPThread() = default;

TExHTTPThread::~TExHTTPThread()
{
    if (m_worker && m_worker->isRunning() && m_http)
        m_http->Abort();
    m_worker.reset();  // joins
}

bool TExHTTPThread::GetText(const QString &url, QString &text)
{
    if (m_worker && m_worker->isRunning())
        RaiseErrorFmt(QStringLiteral("Thread ID: %1 já está executando."), m_worker->ThreadID());
    m_worker.reset();
    m_success = false;
    // Made here, on the calling thread, so that no call waits on another thread.
    m_http = std::make_unique<TExHTTP>();
    m_http->Proxy().Assign(m_proxy);
    m_http->SetTimeout(m_timeout);
    m_http->SetUserAgent(m_userAgent);
    m_http->SetHttpsFirst(m_httpsFirst);
    m_response = std::make_unique<QBuffer>();
    m_response->open(QIODevice::ReadWrite);
    m_url = url;

    m_worker = std::make_unique<TExThread>();
    m_worker->OnExecute = [this](TExThread *) { Execute(); };
    m_worker->OnError = [this](TExThread *, const std::exception &e) {
        if (OnError)
            OnError(this, e);
    };
    bool ended = false;
    QObject guard;  // the connection's receiver on this thread
    QObject::connect(m_worker.get(), &QThread::finished, &guard, [&ended] { ended = true; });
    m_worker->start();
    // Sleeps until an event comes: the worker's end, or whatever else this thread must
    // answer meanwhile (the user's keys and clicks wait for the end); an application
    // told to end, or a signal's end waiting for this wait, stops waiting.
    {
        TExCallWait wait;
        while (!ended && !ExApplicationTerminated() && !TExCallWait::ActionHeld())
            wait.AnswerEvents(QEventLoop::WaitForMoreEvents);
    }
    if (!ended)
        return m_success;  // terminating: the worker keeps its client and stream until it ends
    m_worker->wait();
    m_worker->ReportError();
    text = EnsureUTF8(m_response->data());  // UTF-8 or the Windows code page
    m_response.reset();
    m_http.reset();
    return m_success;
}

bool TExHTTPThread::Get(const QString &url, QStringList &lines)
{
    QString text;
    const bool result = GetText(url, text);
    lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return result;
}

void TExHTTPThread::Execute()
{
    m_http->Get(m_url, *m_response);
    HTTPCheckSuccess(m_http->ResultCode());
    m_success = true;
}
