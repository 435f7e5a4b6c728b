#pragma once

#include <memory>

class TExWaitDlg;
struct TExWebServiceZelparDispositivo;

// The common base of the import and the export: a wait window and the question
// whether the cloud service serves this device.
class TImportaExporta
{
public:
    TImportaExporta();
    virtual ~TImportaExporta();
    TImportaExporta(const TImportaExporta &) = delete;
    TImportaExporta &operator=(const TImportaExporta &) = delete;

    // True when the cloud service serves this device; errors pass on.
    bool VerificarServico();

protected:
    // This device's tokens as the service knows it.
    static TExWebServiceZelparDispositivo Dispositivo();

    std::unique_ptr<TExWaitDlg> m_waitDlg;
};

// True when the cloud service answers for this device; false on any error.
bool ServicoNuvemDisponivel();
