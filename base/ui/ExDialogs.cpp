/*
 * Routes the program's message boxes and raised errors through shared helpers. MakeRequest turns a
 * message, caption, type and buttons into a TExMessageBoxRequest, and every box goes to
 * ExShowMessageBox, where a test seam may answer it. Most entry points call
 * RestoreApplication(true) before showing or throwing. TExChkMsgDlg keeps its settings as
 * properties, copies them into a request in Execute, and reads the check box's state back
 * afterwards.
 */
#include "ExDialogs.h"

#include "ExException.h"
#include "ExFieldErrorTarget.h"
#include "ExSeams.h"
#include "ExTypeAhead.h"
#include "ExVCLUtil.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace {

// Example: buttons mbYes|mbNo with default mbNo keeps mbNo, while default mbCancel becomes 0.
TExMessageBoxRequest MakeRequest(const QString &message, const QString &caption, TMsgDlgType dlgType,
                                 TMsgDlgButtons buttons, TMsgDlgBtn defaultButton = TMsgDlgBtn(0))
{
    TExMessageBoxRequest request;
    request.Caption = caption;
    request.Text = MsgDlgText(message);
    request.DlgType = dlgType;
    request.Buttons = buttons;
    // A default that is not shown leaves the platform's own.
    request.DefaultButton = (buttons & defaultButton) ? defaultButton : TMsgDlgBtn(0);
    return request;
}

// Skips RestoreApplication, so callers that need it call it first.
int ShowBox(const QString &message, const QString &caption, TMsgDlgType dlgType, TMsgDlgButtons buttons)
{
    return ExShowMessageBox(MakeRequest(message, caption, dlgType, buttons));
}

} // namespace

QString MsgDlgText(const QString &message)
{
    // "\r\n" and "\n\r" come before "\r" in the alternation, so each pair becomes one break rather
    // than two: "a\r\nb\rc" becomes "a\nb\nc". The expression is compiled once and then reused.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n\r|\r"));
    // Replace works in place, so it runs on a copy and the caller's string is left untouched.
    return QString(message).replace(breaks, QStringLiteral("\n"));
}

void RaiseError(const QString &message)
{
    RestoreApplication(true);
    throw Exception(message);
}

void RaiseControlError(QWidget *control, const QString &message)
{
    // The focus moves before the throw, so the control already holds it when the exception's
    // handler shows the message.
    SafeSetFocus(control, true);
    RaiseError(message);
}

void RaiseFieldError(IExFieldErrorTarget *field, const QString &message)
{
    RestoreApplication(true);
    if (field) {
        // Validation is off only around FocusControl and is switched back on even if focusing
        // throws, because the catch swallows it.
        field->SetValidationSuspended(true);
        try {
            field->FocusControl();
        } catch (...) {
            // The error about the field matters more than where the focus went.
        }
        field->SetValidationSuspended(false);
    }
    RaiseError(message);
}

int MsgDlg(const QString &message, TMsgDlgType dlgType, TMsgDlgButtons buttons, int /*iconFlag*/)
{
    RestoreApplication(true);
    // Timers and repaints queued before the box run first; the keys and clicks queued
    // meanwhile are held for the window they were given in.
    const TExTypeAheadBox typeAhead;
    QCoreApplication::processEvents();
    return ShowBox(message, QString(), dlgType, buttons);
}

int ShowError(const QString &message)
{
    return MsgDlg(message, mtError, mbOK, 16);
}

int ShowWarning(const QString &message)
{
    return MsgDlg(message, mtWarning, mbOK, 48);
}

int ShowInfo(const QString &message)
{
    return MsgDlg(message, mtInformation, mbOK);
}

bool Confirm(const QString &message)
{
    // Any result other than mrYes counts as No, including a box closed without a button.
    return MsgDlg(message, mtConfirmation, mbYes | mbNo) == mrYes;
}

bool ConfirmDefaultNo(const QString &message)
{
    return MsgDlgCaption(message, QStringLiteral("Confirmar"), mtWarning, mbYes | mbNo, mbNo) == mrYes;
}

bool ErrorRetry(const QString &message)
{
    // Unlike MsgDlg, this skips RestoreApplication and the event-processing step.
    return ShowBox(message, QString(), mtError, mbOK | mbRetry) == mrRetry;
}

int MsgDlgPos(const QString &message, const QString &caption, TMsgDlgType dlgType, TMsgDlgButtons buttons,
              TMsgDlgBtn defaultButton, int horzPos, int vertPos, int margin)
{
    RestoreApplication(true);
    TExMessageBoxRequest request = MakeRequest(message, caption, dlgType, buttons, defaultButton);
    // 0 would leave the placement to the platform; every other value places.
    request.HorzPos = horzPos == 0 ? 2 : horzPos;
    // Example: horzPos 0 and vertPos 1 with margin 10 centre the box horizontally and put it 10
    // pixels below the work area's top.
    request.VertPos = vertPos == 0 ? 2 : vertPos;
    request.Margin = margin;
    return ExShowMessageBox(request);
}

int MsgDlgCaption(const QString &message, const QString &caption, TMsgDlgType dlgType,
                  TMsgDlgButtons buttons, TMsgDlgBtn defaultButton)
{
    // Position 2 on both axes centres the box, so the margin has no effect.
    return MsgDlgPos(message, caption, dlgType, buttons, defaultButton, 2, 2, 0);
}

int MsgDlgDefault(const QString &message, TMsgDlgType dlgType, TMsgDlgButtons buttons, TMsgDlgBtn defaultButton)
{
    return MsgDlgPos(message, QString(), dlgType, buttons, defaultButton, 2, 2, 0);
}

TExChkMsgDlg::TExChkMsgDlg(QObject *owner) : QObject(owner) {}

int TExChkMsgDlg::Execute()
{
    RestoreApplication(true);
    // m_helpCtx is not passed on; the request has no field for it.
    TExMessageBoxRequest request = MakeRequest(m_msg, QString(), m_dlgType, m_buttons);
    request.ShowCheckBox = true;
    request.CheckCaption = m_chkMsg;
    request.Checked = m_checked;
    request.CheckRequire = m_checkRequire;
    const int result = ExShowMessageBox(request);
    // Read back from the request, so a seam that sets Checked answers the check box as a person
    // would.
    m_checked = request.Checked;
    return result;
}
