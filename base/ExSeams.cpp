/*
 * Routes every message box through a replaceable function held in one function-local static. When
 * none is installed, the real QMessageBox is built from the request, its buttons are added in
 * table order, and the clicked button is mapped back to a modal result.
 */
#include "ExSeams.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {

TExMessageBoxFunc &MessageBoxSeam()
{
    static TExMessageBoxFunc seam;
    return seam;
}

struct ButtonInfo
{
    TMsgDlgBtn Kind;
    QMessageBox::StandardButton Standard;
    TModalResult Result;
};

// Order matters: buttons are added, and clicks matched, in this order, so the first requested row
// whose standard button was clicked gives the result.
constexpr ButtonInfo kButtons[] = {
    {mbYes, QMessageBox::Yes, mrYes},
    {mbNo, QMessageBox::No, mrNo},
    {mbOK, QMessageBox::Ok, mrOk},
    {mbCancel, QMessageBox::Cancel, mrCancel},
    {mbAbort, QMessageBox::Abort, mrAbort},
    {mbRetry, QMessageBox::Retry, mrRetry},
    {mbIgnore, QMessageBox::Ignore, mrIgnore},
    {mbAll, QMessageBox::YesToAll, mrYes},
    {mbNoToAll, QMessageBox::NoToAll, mrNo},
    {mbYesToAll, QMessageBox::YesToAll, mrYes},
    {mbHelp, QMessageBox::Help, mrNone},
    {mbClose, QMessageBox::Close, mrCancel},
};

QMessageBox::Icon IconOf(TMsgDlgType type)
{
    switch (type) {
    case mtWarning: return QMessageBox::Warning;
    case mtError: return QMessageBox::Critical;
    case mtInformation: return QMessageBox::Information;
    case mtConfirmation: return QMessageBox::Question;
    default: return QMessageBox::NoIcon;
    }
}

} // namespace

int ExShowMessageBox(const TExMessageBoxRequest &request)
{
    // The seam is read on each call, so installing one takes effect from the next box.
    const auto &seam = MessageBoxSeam();
    return seam ? seam(request) : ExRealMessageBox(request);
}

TExMessageBoxFunc ExSetMessageBoxSeam(TExMessageBoxFunc func)
{
    return std::exchange(MessageBoxSeam(), std::move(func));
}

int ExRealMessageBox(const TExMessageBoxRequest &request)
{
    // An empty caption falls back to the application's display name.
    QMessageBox box(IconOf(request.DlgType),
                    request.Caption.isEmpty() ? QApplication::applicationDisplayName() : request.Caption,
                    request.Text);
    for (const auto &info : kButtons) {
        if (!(request.Buttons & info.Kind))
            continue;
        QPushButton *button = box.addButton(info.Standard);
        if (info.Kind == request.DefaultButton)
            box.setDefaultButton(button);
    }
    box.exec();
    QAbstractButton *clicked = box.clickedButton();
    for (const auto &info : kButtons) {
        if ((request.Buttons & info.Kind) && clicked == box.button(info.Standard))
            return info.Result;
    }
    // Reached when the clicked button matches no requested kind.
    return mrCancel;
}
