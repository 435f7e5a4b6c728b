#include "ExDataSetExportRules.h"

// Each flag passes through unchanged: Outro enables the text box, the header the names box, a
// ticked field OK.
TExDataSetExportState DataSetExportState(const TExDataSetExportInput &input)
{
    TExDataSetExportState state;
    state.SeparatorEnabled = input.OtherSeparator;
    state.DisplayNamesEnabled = input.HeaderTicked;
    state.OkEnabled = input.AnyFieldTicked;
    return state;
}
