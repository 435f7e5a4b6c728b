#pragma once

#include <optional>

// What the print dialog's controls hold at one moment, and which of them the
// user may use then.

struct TExPrintDialogInput
{
    bool AllowPageNumbers = false;
    bool AllowSelection = false;
    int MinPage = 0;
    int MaxPage = 0;
    bool PrinterSelected = false;
    // "Visualizar" ticked and enabled: OK leads to the preview, not to a printer.
    bool PreviewChosen = false;
    bool PagesTicked = false;  // "Páginas de"
    // The numbers typed in the spins; nothing while a spin holds no number.
    std::optional<int> FirstPage;
    std::optional<int> LastPage;
    std::optional<int> Copies;
};

struct TExPrintDialogState
{
    bool PagesEnabled = false;
    bool SelectionEnabled = false;
    bool SpinsEnabled = false;
    bool ClearSpins = false;  // no page to offer: the spins show nothing
    bool OkEnabled = false;
};

TExPrintDialogState PrintDialogState(const TExPrintDialogInput &input);
