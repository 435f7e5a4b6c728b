/*
 * Runs the OnExecute event on the worker thread and keeps any exception that escapes it, except
 * EAbort, in m_error. ReportError later rethrows that exception on the calling thread and hands it
 * to OnError.
 */
#include "ExThread.h"

#include "ExException.h"

#include <unistd.h>

TExThread::~TExThread()
{
    if (OnDestroy)
        OnDestroy(this);
    wait();
}

void TExThread::run()
{
    // The id is stored before the body runs, so ThreadID already holds it while OnExecute
    // executes.
    m_threadID = int(gettid());
    try {
        if (OnExecute)
            OnExecute(this);
    } catch (const EAbort &) {
        // The silent abort is never reported.
    } catch (...) {
        m_error = std::current_exception();
    }
}

void TExThread::ReportError()
{
    // Taking the error out means a second call reports nothing.
    const std::exception_ptr error = std::exchange(m_error, nullptr);
    if (!error || !OnError)
        return;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        OnError(this, e);
    } catch (...) {
        OnError(this, Exception(QStringLiteral("Erro desconhecido na tarefa em segundo plano.")));
    }
}
