#pragma once

#include "ExClock.h"
#include "ExDialogTypes.h"

#include <QDateTime>
#include <QRect>
#include <QString>
#include <functional>

// Replaceable entry points for everything a person answers. The program uses the
// real implementations; tests install their own to answer without a person.

struct TExMessageBoxRequest
{
    QString Caption;  // empty: the caption of the dialog type
    QString Text;     // line breaks already in Qt's form ("\n")
    TMsgDlgType DlgType = mtInformation;
    TMsgDlgButtons Buttons = mbOK;
    TMsgDlgBtn DefaultButton = TMsgDlgBtn(0);  // 0: the platform's default

    // Placement on the work area per axis: 1 near edge + Margin, 3 far edge - size -
    // Margin, any other value centred; both 0: the platform places the box.
    int HorzPos = 0;
    int VertPos = 0;
    int Margin = 0;

    // A check box under the text when ShowCheckBox is set. Checked is its
    // state before the box and, after it, the state the person left. With
    // CheckRequire every OK button is enabled only while the box is ticked.
    bool ShowCheckBox = false;
    QString CheckCaption;
    bool Checked = false;
    bool CheckRequire = false;
};

// A seam may change the request's Checked to answer the check box.
using TExMessageBoxFunc = std::function<int(TExMessageBoxRequest &)>;

// Shows a message box through the installed seam and returns its modal result.
int ExShowMessageBox(TExMessageBoxRequest &request);
int ExShowMessageBox(const TExMessageBoxRequest &request);

// Installs a replacement (an empty function restores the real box); returns the
// previous one.
TExMessageBoxFunc ExSetMessageBoxSeam(TExMessageBoxFunc func);

// The real box, on QMessageBox (ExMessageBox.cpp).
int ExRealMessageBox(TExMessageBoxRequest &request);

// The beep that tells the user that what they typed was not taken. Tests count them.
using TExBeepFunc = std::function<void()>;
void ExBeep();
TExBeepFunc ExSetBeepSeam(TExBeepFunc func);


// The work area (the desktop without panels) of the screen that holds the active
// window, else the main window, else the mouse cursor.
using TExWorkAreaFunc = std::function<QRect()>;
QRect ExWorkArea();
TExWorkAreaFunc ExSetWorkAreaSeam(TExWorkAreaFunc func);
QRect ExRealWorkArea();

class QDialog;
// Runs a window modally and returns its result. Tests install their own to look at
// the window and answer it without a person.
using TExModalFunc = std::function<int(QDialog &)>;
int ExExecModal(QDialog &dialog);
TExModalFunc ExSetModalSeam(TExModalFunc func);
