#include "ExHTTPDownloadDlg.h"

#include "ExApplication.h"
#include "ExCallWait.h"
#include "ExTypeAhead.h"
#include "ExDialogs.h"
#include "ExFormatFloat.h"
#include "ExGuard.h"
#include "ExHTTP.h"
#include "ExHTTPErro.h"
#include "ExSeams.h"
#include "ExVCLUtil.h"

#include <QApplication>
#include <QBuffer>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMovie>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>

namespace {

constexpr int kMargin = 10;

// Esc and the window's close go through the Cancel button's question.
class TDownloadForm : public QDialog
{
public:
    std::function<void()> OnCancel;

    void reject() override
    {
        if (OnCancel)
            ExGuard(this, OnCancel);
    }

protected:
    void closeEvent(QCloseEvent *event) override
    {
        event->ignore();
        reject();
    }
};

} // namespace

TExHTTPDownloadDlg::TExHTTPDownloadDlg(QObject *owner) : QObject(owner), m_stream(std::make_unique<QBuffer>())
{
}

TExHTTPDownloadDlg::~TExHTTPDownloadDlg() = default;

QString TExHTTPDownloadDlg::ProgressText(qint64 position, qint64 total)
{
    const QString kb = FormatFloat(QStringLiteral("#,##0"), static_cast<long double>(position) / 1024);
    if (total <= 0)
        return QStringLiteral("%1 KB transferidos").arg(kb);
    return QStringLiteral("%1 KB de %2 KB (%3%)")
        .arg(kb, FormatFloat(QStringLiteral("#,##0"), static_cast<long double>(total) / 1024))
        .arg(position * 100 / total);
}

void TExHTTPDownloadDlg::BuildForm(QDialog &form)
{
    form.setWindowTitle(QStringLiteral("Download"));
    form.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto *animation = new QLabel(&form);
    auto *movie = new QMovie(QStringLiteral(":/net/gifCopyFile.gif"), QByteArray(), animation);
    movie->jumpToFrame(0);
    const QSize gif = movie->currentImage().size();
    animation->setMovie(movie);
    movie->start();
    const int width = qMax(450, gif.width());
    const int inner = width - 2 * kMargin;

    animation->setGeometry(kMargin, kMargin, gif.width(), gif.height());
    int y = animation->geometry().bottom() + 1 + kMargin;
    const auto place = [&y, inner](QWidget *w, int h, int x = kMargin, int wdt = -1) {
        w->setGeometry(x, y, wdt < 0 ? inner : wdt, h);
        y += h + kMargin;
    };
    const int lineHeight = form.fontMetrics().height();
    m_status = new QLabel(&form);
    place(m_status, lineHeight);
    m_urlLabel = new QLabel(&form);
    m_urlLabel->setText(form.fontMetrics().elidedText(m_url, Qt::ElideMiddle, inner));
    m_urlLabel->setToolTip(m_url);
    place(m_urlLabel, lineHeight);
    m_bar = new QProgressBar(&form);
    m_bar->setTextVisible(false);
    place(m_bar, m_bar->sizeHint().height());
    m_bar->hide();
    m_progress = new QLabel(&form);
    place(m_progress, lineHeight);
    m_cancel = new QPushButton(QStringLiteral("Cancelar"), &form);
    const QSize button = m_cancel->sizeHint().expandedTo(QSize(75, 25));
    place(m_cancel, button.height(), width - kMargin - button.width(), button.width());
    form.setFixedSize(width, y);  // ends 10 pixels below the button
    CenterForm(&form);
}

void TExHTTPDownloadDlg::ConnectEvents(TExHTTP &http)
{
    http.OnStatus = [this](TExHTTP *, const QString &text) {
        m_status->setText(text);
        Step();
    };
    http.OnProgressMax = [this](TExHTTP *sender, int direction, qint64 total) {
        if (m_sendBufferSize > 0)
            sender->SetSendBufferSize(m_sendBufferSize);
        if (m_recvBufferSize > 0)
            sender->SetRecvBufferSize(m_recvBufferSize);
        if (direction != hdReceive)
            return;
        m_total = total;
        m_bar->setRange(0, 1000);
        m_bar->setValue(0);
        m_bar->setVisible(total > 0);
    };
    http.OnIdle = [this](TExHTTP *) { Step(); };
    http.OnProgress = [this](TExHTTP *, int direction, qint64 position) {
        if (direction != hdReceive)
            return;
        m_position = position;
        m_status->setText(QStringLiteral("Fazendo download..."));
        if (m_total > 0)
            m_bar->setValue(int(qMin(position, m_total) * 1000 / m_total));
        m_progress->setText(ProgressText(position, m_total));
        Step();
    };
}

// A step of the transfer, inside its wait. The window's own Cancel (a click, Esc)
// answers: the window is modal, so the user reaches no other window meanwhile. Timers
// whose work must not run inside a wait wait for its end; an end of the program that
// came meanwhile stops the transfer, which the program leaves behind.
void TExHTTPDownloadDlg::Step()
{
    if (TExCallWait::ActionHeld()) {
        if (!m_ending) {
            m_ending = true;
            m_http->Abort();
        }
        return;
    }
    if (QApplication::activeModalWidget() == m_form)
        QCoreApplication::processEvents();
    else if (m_wait)
        m_wait->AnswerEvents();
}

// Whether the program ends: its end waits for the transfer's, or ran already (while a
// question was up, outside the wait). Noted, so that the window closes without a word.
bool TExHTTPDownloadDlg::Ending()
{
    m_ending = m_ending || TExCallWait::ActionHeld() || ExApplicationTerminated();
    return m_ending;
}

// One attempt, a wait of its own: its questions come outside it.
void TExHTTPDownloadDlg::Transfer()
{
    TExCallWait wait;
    const TExTypeAheadAnswering own(m_form);  // its Cancel and Esc answer meanwhile
    m_wait = &wait;
    const auto left = qScopeGuard([this] { m_wait = nullptr; });
    m_http->Get(m_url, *m_stream);
}

void TExHTTPDownloadDlg::Download()
{
    for (;;) {
        m_stream->close();
        m_stream->setData(QByteArray());
        m_stream->open(QIODevice::ReadWrite);
        m_total = 0;
        m_position = 0;
        try {
            Transfer();
            if (Ending())
                break;
            HTTPCheckSuccess(m_http->ResultCode());  // an error page is no download
            m_finished = true;
            break;
        } catch (const Exception &e) {
            if (m_cancelled || Ending())
                break;
            const bool retry = ErrorRetryFmt(
                QStringLiteral("Erro ao fazer o download do arquivo:\r%1\r\r%2\r\r"
                               "Verifique a conexão com a Internet e tente novamente."),
                m_url, e.Message().trimmed());
            if (!retry || Ending())
                break;
        }
    }
    // Cancelled, or the program ends: the window closes without a word.
    if (m_cancelled || m_ending) {
        m_form->done(QDialog::Rejected);
        return;
    }
    // A transfer that ended early: nothing came, or less than the server announced.
    if (!m_finished || (m_total > 0 && m_position < m_total)) {
        m_finished = false;
        ShowError(QStringLiteral("O download foi interrompido inesperadamente."));
        m_form->done(QDialog::Rejected);
        return;
    }
    m_form->done(QDialog::Accepted);
}

void TExHTTPDownloadDlg::CancelClick()
{
    if (!Confirm(QStringLiteral("Deseja cancelar este download?")))
        return;
    m_cancelled = true;
    m_http->Abort();
    m_form->done(QDialog::Rejected);
}

bool TExHTTPDownloadDlg::Execute()
{
    m_cancelled = false;
    m_finished = false;
    m_ending = false;
    TDownloadForm form;
    TExHTTP http;
    http.Proxy().Host = m_proxyServer;
    http.Proxy().Port = m_proxyPort;
    http.Proxy().UserName = m_proxyUserName;
    http.Proxy().Password = m_proxyPassword;
    http.SetTimeout(m_timeout);
    http.SetHttpsFirst(m_httpsFirst);
    http.SetMaxResponseSize(m_maxSize);
    m_form = &form;
    m_http = &http;
    BuildForm(form);
    ConnectEvents(http);
    form.OnCancel = [this] { CancelClick(); };
    connect(m_cancel, &QPushButton::clicked, &form, [&form] { form.reject(); });

    QTimer start;  // the download starts once the window shows
    start.setSingleShot(true);
    start.setInterval(100);
    connect(&start, &QTimer::timeout, &form, [this, &form] { ExGuard(&form, [this] { Download(); }); });
    start.start();
    const int result = ExExecModal(form);
    start.stop();
    m_form = nullptr;
    m_http = nullptr;
    m_status = m_urlLabel = m_progress = nullptr;
    m_bar = nullptr;
    m_cancel = nullptr;
    return result == QDialog::Accepted && m_finished && !m_cancelled;
}
