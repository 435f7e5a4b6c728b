/*
 * Runs the dialog's close check inside done, so the buttons made by AddButton, accept and reject
 * all pass OnCloseQuery first.
 */
#include "ExCheckedDialog.h"

#include "ExGuard.h"
#include "ExMessageBox.h"
#include "ExSeams.h"

#include <QPushButton>

TExCheckedDialog::TExCheckedDialog(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{ }

void TExCheckedDialog::done(int result)
{
    bool accepted = true;
    if (OnCloseQuery) {
        // The dialog closes only if OnCloseQuery returns normally; when it raises inside ExGuard,
        // accepted stays false and the window stays open.
        accepted = false;
        ExGuard(this, [&] {
            OnCloseQuery(result);
            accepted = true;
        });
    }
    if (accepted)
        QDialog::done(result);
}

QPushButton *TExCheckedDialog::AddButton(TMsgDlgBtn kind)
{
    auto *button = new QPushButton(MsgDlgButtonCaption(kind), this);
    const int result = MsgDlgButtonResult(kind);
    connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
    // OK is the default button, so Enter closes the dialog with its result.
    if (kind == mbOK)
        button->setDefault(true);
    return button;
}

int TExCheckedDialog::Run()
{
    return ExExecModal(*this);
}
