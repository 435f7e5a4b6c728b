#pragma once

#include "ExDialogTypes.h"

#include <QDialog>
#include <functional>

class QPushButton;

// The window of the ready-made dialogs: its close check runs in done(), so a
// refused check (an error raised there, shown to the user) keeps it open.
class TExCheckedDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TExCheckedDialog(QWidget *parent = nullptr);

    // Raises to refuse closing with Result.
    std::function<void(int Result)> OnCloseQuery;

    void done(int result) override;
    // A button of the standard kind with its caption, closing with its result.
    QPushButton *AddButton(TMsgDlgBtn kind);
    // Shows the window modally (through the modal seam); the result it closed with.
    int Run();
};
