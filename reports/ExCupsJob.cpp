/*
 * Runs one print-service job over its own connection. Start connects, creates the job and opens
 * its document; Write streams data into that document; Finish closes the document so the job
 * prints; Cancel closes the connection and cancels the job. m_http marks an open document and
 * m_jobId a created job, and both are cleared when the job ends either way. Every failure after
 * connecting goes through Fail, which cancels before raising.
 */
#include "ExCupsJob.h"

#include "ExDialogs.h"

#include <cups/cups.h>

namespace {

constexpr int kConnectTimeoutMs = 30000;
// Any address family: IPv4, IPv6 or the service's local socket.
constexpr int kAnyAddressFamily = 0;

http_t *Connect()
{
    // Connects to the library's configured server, port and encryption. The 1 asks for a blocking
    // connection, which waits up to 30 s.
    return httpConnect2(cupsServer(), ippPort(), nullptr, kAnyAddressFamily, cupsEncryption(), 1, kConnectTimeoutMs,
                        nullptr);
}

QString LastError()
{
    return QString::fromUtf8(cupsLastErrorString());
}

} // namespace

TExCupsJob::~TExCupsJob()
{
    Cancel();
}

void TExCupsJob::Fail(const QString &what)
{
    // The service's message is taken before Cancel, whose own requests would replace it.
    const QString detail = LastError();
    Cancel();
    RaiseErrorFmt(QStringLiteral("%1 na impressora \"%2\":\r%3"), what, QString::fromUtf8(m_printer), detail);
}

void TExCupsJob::Start(const QString &printer, const QString &title, const char *format,
                       const QList<QPair<QByteArray, QByteArray>> &options)
{
    // A job still open from an earlier Start is cancelled first, so one object never holds two
    // jobs.
    Cancel();
    m_printer = printer.toUtf8();
    m_http = Connect();
    if (!m_http)
        RaiseErrorFmt(QStringLiteral("Não foi possível conectar ao serviço de impressão (%1):\r%2"),
                      QString::fromUtf8(cupsServer()), LastError());

    cups_option_t *cupsOptions = nullptr;
    int count = 0;
    // cupsAddOption returns the new count and grows the array. The array is needed only for the
    // create request and is freed right after it.
    for (const auto &[name, value] : options)
        count = cupsAddOption(name.constData(), value.constData(), count, &cupsOptions);
    const QByteArray jobTitle = title.toUtf8();
    m_jobId = cupsCreateJob(m_http, m_printer.constData(), jobTitle.constData(), count, cupsOptions);
    cupsFreeOptions(count, cupsOptions);
    // A job id of 0 or below means the job was not created.
    if (m_jobId <= 0)
        Fail(QStringLiteral("Não foi possível criar o trabalho de impressão"));
    // The final 1 marks this as the job's last document; HTTP_STATUS_CONTINUE means the data
    // request is open.
    if (cupsStartDocument(m_http, m_printer.constData(), m_jobId, jobTitle.constData(), format, 1) !=
        HTTP_STATUS_CONTINUE)
        Fail(QStringLiteral("Não foi possível iniciar o documento"));
}

void TExCupsJob::Write(const QByteArray &bytes)
{
    if (!m_http)
        RaiseError(QStringLiteral("O trabalho de impressão não foi iniciado."));
    if (bytes.isEmpty())
        return;
    if (cupsWriteRequestData(m_http, bytes.constData(), size_t(bytes.size())) != HTTP_STATUS_CONTINUE)
        Fail(QStringLiteral("Não foi possível enviar os dados"));
}

void TExCupsJob::Finish()
{
    if (!m_http)
        RaiseError(QStringLiteral("O trabalho de impressão não foi iniciado."));
    const ipp_status_t status = cupsFinishDocument(m_http, m_printer.constData());
    // IPP success statuses run up to IPP_STATUS_OK_EVENTS_COMPLETE; any status above that is an
    // error.
    if (status > IPP_STATUS_OK_EVENTS_COMPLETE)
        Fail(QStringLiteral("Não foi possível concluir o trabalho de impressão"));
    // After the connection closes, a later Cancel, including the destructor's, finds no connection
    // and leaves the finished job alone.
    Close();
    m_jobId = 0;
}

void TExCupsJob::Cancel() noexcept
{
    // Without a connection there is no open document. This makes Cancel after Finish, or after an
    // earlier Cancel, do nothing.
    if (!m_http)
        return;
    // The connection is in the middle of the document: closing it ends that
    // request, and the job is cancelled over a connection of its own.
    Close();
    if (m_jobId > 0) {
        // If no connection can be made, no cancel request is sent and nothing is raised.
        if (http_t *http = Connect()) {
            cupsCancelJob2(http, m_printer.constData(), m_jobId, 0);
            httpClose(http);
        }
    }
    // Cleared even when no cancel request was sent, leaving the object ready for a new Start.
    m_jobId = 0;
}

// Nulls m_http so that Active() returns false and a second Close does nothing.
void TExCupsJob::Close() noexcept
{
    if (m_http) {
        httpClose(m_http);
        m_http = nullptr;
    }
}
