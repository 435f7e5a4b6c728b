/*
 * Turns one snapshot of the print dialog's controls into which of them are enabled and whether OK
 * may be pressed, without touching any widget.
 */
#include "ExPrintDialogRules.h"

TExPrintDialogState PrintDialogState(const TExPrintDialogInput &input)
{
    TExPrintDialogState state;
    // A single-page report (MinPage 1, MaxPage 1) offers no page range.
    state.PagesEnabled = input.AllowPageNumbers && input.MinPage < input.MaxPage;
    state.SelectionEnabled = input.AllowSelection;
    state.SpinsEnabled = input.PagesTicked;
    state.ClearSpins = !input.PagesTicked && input.MaxPage <= 0;

    // A printer is needed to print; the preview and the PDF file need none.
    const bool destination = input.PrinterSelected || input.PreviewChosen;
    const bool copies = input.Copies.value_or(0) > 0;
    bool range = true;
    if (input.PagesTicked) {
        const int first = input.FirstPage.value_or(0);
        // A range from 3 to 2, or an empty spin, disables OK.
        range = first > 0 && input.LastPage.has_value() && *input.LastPage >= first;
    }
    state.OkEnabled = destination && copies && range;
    return state;
}
