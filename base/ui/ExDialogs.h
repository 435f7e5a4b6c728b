#pragma once

#include "ExDialogTypes.h"
#include "ExString.h"

#include <QObject>
#include <QString>

class IExFieldErrorTarget;
class QWidget;

// The one place through which the program reports to the user: message boxes
// (all through the message-box seam) and the routines that raise its errors.
// Message line breaks "\r", "\r\n" and "\n\r" are shown as breaks.

// --- Raising (the general Exception; none returns) ---

[[noreturn]] void RaiseError(const QString &message);
[[noreturn]] void RaiseControlError(QWidget *control, const QString &message);
// A field may be absent; its control gets the focus first when it can.
[[noreturn]] void RaiseFieldError(IExFieldErrorTarget *field, const QString &message);

template <typename... Args>[[noreturn]] void RaiseErrorFmt(const QString &fmt, const Args &...args)
{
    RaiseError(FormatUTF8(fmt, args...));
}
template <typename... Args>
[[noreturn]] void RaiseControlErrorFmt(QWidget *control, const QString &fmt, const Args &...args)
{
    RaiseControlError(control, FormatUTF8(fmt, args...));
}
template <typename... Args>
[[noreturn]] void RaiseFieldErrorFmt(IExFieldErrorTarget *field, const QString &fmt, const Args &...args)
{
    RaiseFieldError(field, FormatUTF8(fmt, args...));
}

// --- Boxes ---

// IconFlag is accepted for the callers' sake and not used.
int MsgDlg(const QString &message, TMsgDlgType dlgType, TMsgDlgButtons buttons, int iconFlag = 0);
int ShowError(const QString &message);
int ShowWarning(const QString &message);
int ShowInfo(const QString &message);
bool Confirm(const QString &message);
// Warning with Yes and No, No the default, caption "Confirmar".
bool ConfirmDefaultNo(const QString &message);
// Error with OK and Retry; true for Retry.
bool ErrorRetry(const QString &message);

template <typename... Args> void ShowInfoFmt(const QString &fmt, const Args &...args)
{
    ShowInfo(FormatUTF8(fmt, args...));
}
template <typename... Args> bool ConfirmFmt(const QString &fmt, const Args &...args)
{
    return Confirm(FormatUTF8(fmt, args...));
}
template <typename... Args> bool ErrorRetryFmt(const QString &fmt, const Args &...args)
{
    return ErrorRetry(FormatUTF8(fmt, args...));
}

// A box placed on the work area (per axis 1 near edge + margin, 3 far edge -
// size - margin, else centred) with the given default button (one not among
// Buttons leaves the platform's default). An empty caption keeps the dialog
// type's caption.
int MsgDlgPos(const QString &message, const QString &caption, TMsgDlgType dlgType, TMsgDlgButtons buttons,
              TMsgDlgBtn defaultButton, int horzPos, int vertPos, int margin);
int MsgDlgCaption(const QString &message, const QString &caption, TMsgDlgType dlgType,
                  TMsgDlgButtons buttons, TMsgDlgBtn defaultButton);
int MsgDlgDefault(const QString &message, TMsgDlgType dlgType, TMsgDlgButtons buttons, TMsgDlgBtn defaultButton);

// Message text with the line breaks Qt draws.
QString MsgDlgText(const QString &message);

// A message box with a check box under the text.
class TExChkMsgDlg : public QObject
{
    Q_OBJECT
public:
    explicit TExChkMsgDlg(QObject *owner = nullptr);

    QString Msg() const { return m_msg; }
    void SetMsg(const QString &msg) { m_msg = msg; }
    TMsgDlgType DlgType() const { return m_dlgType; }
    void SetDlgType(TMsgDlgType dlgType) { m_dlgType = dlgType; }
    TMsgDlgButtons Buttons() const { return m_buttons; }
    void SetButtons(TMsgDlgButtons buttons) { m_buttons = buttons; }
    int HelpCtx() const { return m_helpCtx; }
    void SetHelpCtx(int helpCtx) { m_helpCtx = helpCtx; }
    QString ChkMsg() const { return m_chkMsg; }
    void SetChkMsg(const QString &chkMsg) { m_chkMsg = chkMsg; }
    bool Checked() const { return m_checked; }
    void SetChecked(bool checked) { m_checked = checked; }
    // While set, OK buttons are enabled only while the box is ticked.
    bool CheckRequire() const { return m_checkRequire; }
    void SetCheckRequire(bool checkRequire) { m_checkRequire = checkRequire; }

    // Shows the box; afterwards Checked() holds the check box's state.
    int Execute();

private:
    QString m_msg;
    TMsgDlgType m_dlgType = mtInformation;
    TMsgDlgButtons m_buttons = mbOK;
    int m_helpCtx = 0;  // kept for callers; Qt boxes have no help context
    QString m_chkMsg;
    bool m_checked = false;
    bool m_checkRequire = false;
};
