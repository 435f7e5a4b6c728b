#pragma once

#include <QFont>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QString>
#include <functional>
#include <memory>

class QDialog;
class QLabel;
class QPushButton;
class QProgressBar;
class TExWaitForm;

// A small window with a message, and optionally a moving progress bar and a Cancel
// button, shown while long work runs on the GUI thread. The other windows stay
// disabled meanwhile; the work calls ProcessMessages (or ShowMsg) between steps.
class TExWaitDlg : public QObject
{
    Q_OBJECT
public:
    explicit TExWaitDlg(QObject *owner = nullptr);
    ~TExWaitDlg() override;

    void Show();
    void ShowMsg(const QString &text);
    void Hide();
    void ProcessMessages();
    bool Showing() const;

    bool Canceled() const { return m_canceled; }
    bool ConfirmCancel() const { return m_confirmCancel; }
    void SetConfirmCancel(bool v) { m_confirmCancel = v; }
    bool ProgressBar() const { return m_progressVisible; }
    void SetProgressBar(bool v);
    bool CancelButton() const { return m_cancelVisible; }
    void SetCancelButton(bool v);
    QFont Font() const;
    void SetFont(const QFont &font);
    QString Msg() const;
    void SetMsg(const QString &text);
    QString Title() const;
    void SetTitle(const QString &text);
    int Width() const { return m_width; }
    void SetWidth(int v);

    // Called by Cancel before the window closes; may clear the flag to keep going.
    std::function<void(QObject *sender, bool &cancel)> OnCancel;

    // The window and its parts, for layout checks.
    QDialog *Form() const;
    QLabel *Label() const { return m_label; }
    QPushButton *CancelButtonWidget() const { return m_cancel; }
    QProgressBar *ProgressBarWidget() const { return m_progress; }

    // True while any wait window is on screen.
    static bool AnyShowing();

private:
    friend class TExWaitForm;
    friend class TExWaitDlgsHidden;
    // Off screen while a message shows; back when its work next lets events run.
    void Suspend();
    void Resume();
    void Layout();
    void WaitUntilDrawn();
    void MarkBusy();
    void CancelClick();
    void FormShown();
    void FormClosed(bool canceled);

    std::unique_ptr<TExWaitForm> m_form;
    QLabel *m_label;
    QString m_msg = QStringLiteral("Processando os dados...");
    QPushButton *m_cancel;
    QProgressBar *m_progress;
    QList<QPointer<QWidget>> m_disabled;
    bool m_cursorSet = false;
    bool m_suspended = false;
    bool m_asking = false;  // its own Cancel question shows
    bool m_canceled = false;
    bool m_confirmCancel = true;
    bool m_progressVisible = false;
    bool m_cancelVisible = false;
    int m_width = 0;
    std::unique_ptr<class TExBusyGuard> m_busy;
    std::unique_ptr<class TExTypeAheadCover> m_cover;
};

// While it lives (ExShowMessageBox holds one for every message), every wait window is
// off screen and the windows it disabled answer again: a wait window never stays behind
// the message of the work it covered. One still in force comes back once the last
// message closed and its work lets events run; one whose work ended stays closed.
class TExWaitDlgsHidden
{
public:
    TExWaitDlgsHidden();
    ~TExWaitDlgsHidden();
    TExWaitDlgsHidden(const TExWaitDlgsHidden &) = delete;
    TExWaitDlgsHidden &operator=(const TExWaitDlgsHidden &) = delete;
};
