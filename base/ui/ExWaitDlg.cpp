#include "ExWaitDlg.h"

#include "ExBusy.h"
#include "ExCallWait.h"
#include "ExDialogs.h"
#include "ExTypeAhead.h"
#include "ExVCLUtil.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QPointer>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformintegration.h>
#include <vector>

namespace {

constexpr int kMargin = 15;
constexpr int kMinWidth = 300;
// A window manager maps a window shown within this, even on a loaded machine.
constexpr qint64 kLongestMap = 2000;
// QDialog has no Cancel result of its own beside Rejected; this one marks Cancel.
constexpr int kCanceledResult = QDialog::Rejected + 2;

// The wait windows that exist, and how many messages show now (GUI thread only).
std::vector<TExWaitDlg *> &LiveWaits()
{
    static std::vector<TExWaitDlg *> waits;
    return waits;
}
int g_messagesShowing = 0;

} // namespace

// The wait window: closes only through Hide (OK) or Cancel, Esc clicks Cancel.
class TExWaitForm : public QDialog
{
public:
    explicit TExWaitForm(TExWaitDlg &owner)
        : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_owner(&owner)
    {
        setWindowTitle(QStringLiteral("Aguarde..."));
    }
    // Its wait has ended: the window, closed, goes once the events given to it meanwhile
    // have been taken (the keys typed while it showed are the covered window's).
    void Release()
    {
        m_owner = nullptr;
        deleteLater();
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        QDialog::showEvent(event);
        if (m_owner)
            m_owner->FormShown();
    }
    void closeEvent(QCloseEvent *event) override
    {
        if (m_owner && result() != QDialog::Accepted && result() != kCanceledResult) {
            event->ignore();
            return;
        }
        event->accept();  // not QDialog::closeEvent, which would reject()
        if (m_owner)
            m_owner->FormClosed(result() == kCanceledResult);
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Escape) {
            if (m_owner && m_owner->m_cancelVisible)
                m_owner->CancelClick();
            return;
        }
        QDialog::keyPressEvent(event);
    }
    void reject() override {}  // only Cancel ends the wait

private:
    TExWaitDlg *m_owner;
};

TExWaitDlg::TExWaitDlg(QObject *owner)
    : QObject(owner), m_form(std::make_unique<TExWaitForm>(*this))
{
    m_label = new QLabel(QStringLiteral("Processando os dados..."), m_form.get());
    m_label->setWordWrap(true);
    m_label->setTextFormat(Qt::PlainText);
    m_cancel = new QPushButton(QStringLiteral("&Cancelar"), m_form.get());
    m_cancel->hide();
    connect(m_cancel, &QPushButton::clicked, this, [this] { CancelClick(); });
    m_progress = new QProgressBar(m_form.get());
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->hide();
    LiveWaits().push_back(this);
}

TExWaitDlg::~TExWaitDlg()
{
    std::erase(LiveWaits(), this);
    Hide();
    m_form.release()->Release();
}

bool TExWaitDlg::AnyShowing()
{
    return std::any_of(LiveWaits().begin(), LiveWaits().end(), [](const TExWaitDlg *w) { return w->Showing(); });
}

void TExWaitDlg::Suspend()
{
    if (m_asking || !m_form->isVisible())
        return;
    m_suspended = true;
    m_form->hide();  // no close event: the work goes on
    m_cover.reset();
    for (const QPointer<QWidget> &w : std::as_const(m_disabled))
        if (w)
            w->setEnabled(true);
    m_disabled.clear();
    if (m_cursorSet) {
        QApplication::restoreOverrideCursor();
        m_cursorSet = false;
    }
}

void TExWaitDlg::Resume()
{
    if (!m_suspended || g_messagesShowing > 0)
        return;
    m_suspended = false;
    Show();
}

TExWaitDlgsHidden::TExWaitDlgsHidden()
{
    ++g_messagesShowing;
    for (TExWaitDlg *wait : LiveWaits())
        wait->Suspend();
}

TExWaitDlgsHidden::~TExWaitDlgsHidden()
{
    if (--g_messagesShowing > 0)
        return;
    // Shown again from the event loop, and never inside a wait for a call (a server's
    // answer), since showing the window answers every event, the user's too.
    for (TExWaitDlg *wait : LiveWaits()) {
        if (wait->m_suspended)
            QTimer::singleShot(0, wait, [wait] {
                TExCallWait::WhenNoCallWaits(
                    [back = QPointer<TExWaitDlg>(wait)] {
                        if (back)
                            back->Resume();
                    },
                    TExCallWait::hdLater);
            });
    }
}

QDialog *TExWaitDlg::Form() const
{
    return m_form.get();
}

void TExWaitDlg::Show()
{
    if (m_canceled)
        return;
    MarkBusy();
    if (!m_form->isVisible()) {
        // The window takes no keys: those typed while it shows are the covered window's.
        if (!m_cancelVisible)
            m_cover = std::make_unique<TExTypeAheadCover>(m_form.get());
        m_form->setResult(0);
        // Without Cancel it takes no keys: the window manager leaves the focus where the
        // person types.
        m_form->setWindowFlag(Qt::WindowDoesNotAcceptFocus, !m_cancelVisible);
        // A window manager keeps a modal window above the windows of its program that
        // are not its own: the wait window is the window's it covers, and shows over it.
        QWidget *covered = QApplication::activeModalWidget();
        if (!covered)
            covered = QApplication::activeWindow();
        m_form->winId();
        m_form->windowHandle()->setTransientParent(covered && covered != m_form.get() ? covered->windowHandle()
                                                                                   : nullptr);
        m_form->show();
        WaitUntilDrawn();
    }
    ProcessMessages();
    if (!m_cursorSet) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_cursorSet = true;
    }
}

void TExWaitDlg::ShowMsg(const QString &text)
{
    // The new message's layout lets events run before the window shows: a timer's
    // tick then already finds the work busy.
    if (!m_canceled)
        MarkBusy();
    SetMsg(text);
    Show();
}

void TExWaitDlg::Hide()
{
    m_suspended = false;
    // The keys typed while it showed, given to it, are taken for the window it covered
    // before it goes.
    if (m_cover && m_form->isVisible()) {
        TExCallWait taking;
        taking.AnswerEvents();
    }
    m_form->setResult(QDialog::Accepted);
    m_form->close();
    m_cover.reset();
    m_busy.reset();
    if (m_cursorSet) {
        QApplication::restoreOverrideCursor();
        m_cursorSet = false;
    }
}

void TExWaitDlg::ProcessMessages()
{
    QCoreApplication::processEvents();
    QThread::yieldCurrentThread();
}

bool TExWaitDlg::Showing() const
{
    return m_form->isVisible();
}

void TExWaitDlg::SetProgressBar(bool v)
{
    if (v == m_progressVisible)
        return;
    m_progressVisible = v;
    m_progress->setVisible(v);
    Layout();
}

void TExWaitDlg::SetCancelButton(bool v)
{
    if (v == m_cancelVisible)
        return;
    m_cancelVisible = v;
    m_cancel->setVisible(v);
    if (v)
        m_cover.reset();  // its Cancel and Esc answer
    Layout();
}

QFont TExWaitDlg::Font() const
{
    return m_label->font();
}

void TExWaitDlg::SetFont(const QFont &font)
{
    m_label->setFont(font);
    Layout();
}

QString TExWaitDlg::Msg() const
{
    return m_msg;
}

void TExWaitDlg::SetMsg(const QString &text)
{
    if (text == m_msg)
        return;
    m_msg = text;
    // The program's texts break their lines with CR, which a label would draw as a blank.
    m_label->setText(MsgDlgText(text));
    Layout();
}

QString TExWaitDlg::Title() const
{
    return m_form->windowTitle();
}

void TExWaitDlg::SetTitle(const QString &text)
{
    if (text != m_form->windowTitle())
        m_form->setWindowTitle(text);
}

void TExWaitDlg::SetWidth(int v)
{
    if (v == m_width)
        return;
    m_width = v;
    Layout();
}

void TExWaitDlg::Layout()
{
    const QRect work = GetWorkArea();
    m_label->move(kMargin, kMargin);
    int clientWidth;
    if (m_width <= 0) {
        const int maxWidth = work.width() * 8 / 10 - m_label->x() - kMargin;
        SizeToText(m_label, maxWidth);
        clientWidth = m_label->x() + m_label->width() + kMargin;
        if (clientWidth < kMinWidth) {
            clientWidth = kMinWidth;
            m_label->resize(clientWidth - m_label->x() - kMargin, m_label->height());
        }
    } else {
        clientWidth = m_width;
        SizeToText(m_label, clientWidth - m_label->x() - kMargin);
    }
    int y = m_label->y() + m_label->height() + kMargin;
    if (m_progressVisible) {
        m_progress->setGeometry(m_label->x(), y, m_label->width(), m_progress->sizeHint().height());
        y = m_progress->y() + m_progress->height() + kMargin;
    }
    if (m_cancelVisible) {
        const QSize button = m_cancel->sizeHint().expandedTo(QSize(75, 25));
        m_cancel->setGeometry(clientWidth - button.width() - kMargin, y, button.width(), button.height());
        y = m_cancel->y() + m_cancel->height() + kMargin;
    }
    m_form->setFixedSize(clientWidth, y);
    CenterForm(m_form.get());
    QCoreApplication::processEvents();
}

// The work that follows may wait on a call that answers no events (a web service asked on
// this thread): the window is on the screen with its message first. The window manager
// maps it a moment after it is shown, and only then can it be painted; what is painted
// reaches the X server once the program's requests are sent, which the event loop does
// only as it waits for more events.
void TExWaitDlg::WaitUntilDrawn()
{
    const QWindow *window = m_form->windowHandle();
    QElapsedTimer waited;
    waited.start();
    while (window && !window->isExposed() && waited.elapsed() < kLongestMap && !QCoreApplication::closingDown()) {
        ProcessMessages();
        QThread::msleep(5);
    }
    m_form->repaint();
    QGuiApplicationPrivate::platformIntegration()->sync();
}

// From the moment the work asks for the window until it closes.
void TExWaitDlg::MarkBusy()
{
    if (!m_busy)
        m_busy = std::make_unique<TExBusyGuard>();
}

void TExWaitDlg::FormShown()
{
    MarkBusy();
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w != m_form.get() && w->isEnabled() && w->isVisible()) {
            w->setEnabled(false);
            m_disabled << w;
        }
    }
    Layout();
}

void TExWaitDlg::FormClosed(bool canceled)
{
    m_canceled = canceled;
    for (const QPointer<QWidget> &w : std::as_const(m_disabled))
        if (w)
            w->setEnabled(true);
    m_disabled.clear();
    m_busy.reset();
}

void TExWaitDlg::CancelClick()
{
    bool cancel = true;
    if (m_confirmCancel) {
        m_asking = true;  // its own question: the window stays
        const auto asked = qScopeGuard([this] { m_asking = false; });
        cancel = Confirm(QStringLiteral("Deseja cancelar esta operação?"));
    }
    if (OnCancel)
        OnCancel(this, cancel);
    if (cancel) {
        m_form->setResult(kCanceledResult);
        m_form->close();
    }
}
