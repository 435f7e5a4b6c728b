#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

typedef struct _http_s http_t;

// One job of one document on a queue of the print service, on a connection of
// its own that lives as long as the job. The job prints only once it is
// finished; one cancelled, or dropped unfinished, prints nothing.
class TExCupsJob
{
public:
    TExCupsJob() = default;
    ~TExCupsJob();
    TExCupsJob(const TExCupsJob &) = delete;
    TExCupsJob &operator=(const TExCupsJob &) = delete;

    // Connects, creates the job with its options (name, value) and starts its
    // document in Format (a MIME type). Raises the service's message on failure.
    void Start(const QString &printer, const QString &title, const char *format,
               const QList<QPair<QByteArray, QByteArray>> &options = {});
    void Write(const QByteArray &bytes);
    // Ends the document; the job is then printed. Closes the connection.
    void Finish();
    // Cancels an unfinished job and closes the connection; never throws.
    void Cancel() noexcept;

    int JobId() const { return m_jobId; }
    bool Active() const { return m_http != nullptr; }

private:
    [[noreturn]] void Fail(const QString &what);
    void Close() noexcept;

    http_t *m_http = nullptr;
    QByteArray m_printer;
    int m_jobId = 0;
};
