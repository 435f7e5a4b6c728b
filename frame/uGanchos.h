#pragma once

#include <functional>

// What the frame, the sales windows and the exchange call in the libraries above or
// beside them. The shell fills these at start-up (LigarCamadas); until then each is
// empty and its caller goes on without it.
struct TGanchos
{
    // Opens the per-computer settings window at a page; true when the user confirmed it.
    std::function<bool(int pagina)> ExecutarConfigLocal;
    // The program update check; a silent one speaks only of a newer version.
    std::function<void(bool silencioso)> VerificarAtualizacao;
    // The per-database settings were loaded again: the main window shows them.
    std::function<void()> ConfigGlobalCarregada;
    // Whether the cloud file-exchange service serves this device now, and the export of
    // the new records through it.
    std::function<bool()> ServicoNuvemDisponivel;
    std::function<void()> ExportarNuvem;
};

// The program's one set of hooks.
TGanchos &Ganchos();
