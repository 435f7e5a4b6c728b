#pragma once

#include <QObject>
#include <QString>
#include <memory>

class QBuffer;
class QDialog;
class QLabel;
class QProgressBar;
class QPushButton;
class TExCallWait;
class TExHTTP;

// A modal window that downloads URL into Stream with an animation, the connection's
// state, the progress, a Cancel button and a Retry question on errors. A reply whose
// status is not 2xx is an error, not a finished download.
class TExHTTPDownloadDlg : public QObject
{
    Q_OBJECT
public:
    explicit TExHTTPDownloadDlg(QObject *owner = nullptr);
    ~TExHTTPDownloadDlg() override;

    QString URL() const { return m_url; }
    void SetURL(const QString &value) { m_url = value; }
    QString ProxyServer() const { return m_proxyServer; }
    void SetProxyServer(const QString &value) { m_proxyServer = value; }
    quint16 ProxyPort() const { return m_proxyPort; }
    void SetProxyPort(quint16 value) { m_proxyPort = value; }
    QString ProxyUserName() const { return m_proxyUserName; }
    void SetProxyUserName(const QString &value) { m_proxyUserName = value; }
    QString ProxyPassword() const { return m_proxyPassword; }
    void SetProxyPassword(const QString &value) { m_proxyPassword = value; }
    int Timeout() const { return m_timeout; }
    void SetTimeout(int value) { m_timeout = value; }
    int SendBufferSize() const { return m_sendBufferSize; }
    void SetSendBufferSize(int value) { m_sendBufferSize = value; }
    int RecvBufferSize() const { return m_recvBufferSize; }
    void SetRecvBufferSize(int value) { m_recvBufferSize = value; }
    // The largest download taken, in bytes (an installer is larger than the replies
    // that the HTTP client takes by default).
    qint64 MaxSize() const { return m_maxSize; }
    void SetMaxSize(qint64 value) { m_maxSize = value; }
    // False: only the address as given (an installer is fetched over https alone).
    bool HttpsFirst() const { return m_httpsFirst; }
    void SetHttpsFirst(bool value) { m_httpsFirst = value; }

    QBuffer &Stream() { return *m_stream; }
    bool Cancelled() const { return m_cancelled; }

    // Shows the window and downloads; true only when the download completed. The end
    // of the program by a signal that comes meanwhile stops the download and is
    // carried out once this has returned (false).
    bool Execute();

    // The window's parts while Execute runs (tests look at them).
    QDialog *Form() const { return m_form; }
    QLabel *StatusLabel() const { return m_status; }
    QLabel *URLLabel() const { return m_urlLabel; }
    QProgressBar *ProgressBar() const { return m_bar; }
    QLabel *ProgressLabel() const { return m_progress; }
    QPushButton *CancelButton() const { return m_cancel; }

    // "750 KB de 1.500 KB (50%)", or "750 KB transferidos" without a known total.
    static QString ProgressText(qint64 position, qint64 total);

private:
    void BuildForm(QDialog &form);
    void ConnectEvents(TExHTTP &http);
    void Download();
    void Transfer();
    void Step();
    bool Ending();
    void CancelClick();

    QString m_url;
    QString m_proxyServer;
    quint16 m_proxyPort = 0;
    QString m_proxyUserName;
    QString m_proxyPassword;
    int m_timeout = 30000;
    int m_sendBufferSize = 16384;
    int m_recvBufferSize = 16384;
    bool m_httpsFirst = true;
    qint64 m_maxSize = qint64(256) << 20;
    std::unique_ptr<QBuffer> m_stream;
    bool m_cancelled = false;

    // While Execute runs.
    QDialog *m_form = nullptr;
    TExHTTP *m_http = nullptr;
    QLabel *m_status = nullptr;
    QLabel *m_urlLabel = nullptr;
    QProgressBar *m_bar = nullptr;
    QLabel *m_progress = nullptr;
    QPushButton *m_cancel = nullptr;
    qint64 m_total = 0;
    qint64 m_position = 0;
    bool m_finished = false;
    bool m_ending = false;  // the program ends: the transfer stopped for it
    TExCallWait *m_wait = nullptr;  // the running transfer's
};
