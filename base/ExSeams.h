#pragma once

#include "ExDialogTypes.h"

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
};

using TExMessageBoxFunc = std::function<int(const TExMessageBoxRequest &)>;

// Shows a message box through the installed seam and returns its modal result.
int ExShowMessageBox(const TExMessageBoxRequest &request);

// Installs a replacement (an empty function restores the real box); returns the
// previous one.
TExMessageBoxFunc ExSetMessageBoxSeam(TExMessageBoxFunc func);

// The real box, on QMessageBox.
int ExRealMessageBox(const TExMessageBoxRequest &request);
