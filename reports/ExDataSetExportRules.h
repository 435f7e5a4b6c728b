#pragma once

// What the export window's controls hold at one moment, and which of them the user
// may use then.

struct TExDataSetExportInput
{
    bool OtherSeparator = false;  // "Outro" chosen
    bool HeaderTicked = false;    // "Incluir cabeçalho das colunas"
    bool AnyFieldTicked = false;
};

struct TExDataSetExportState
{
    bool SeparatorEnabled = false;     // the text box of "Outro"
    bool DisplayNamesEnabled = false;  // "Usar nomes amigáveis"
    bool OkEnabled = false;
};

TExDataSetExportState DataSetExportState(const TExDataSetExportInput &input);
