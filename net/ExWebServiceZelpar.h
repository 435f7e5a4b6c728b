#pragma once

#include "ExWebServiceZelparTipos.h"

#include <QIODevice>
#include <QString>

// The client of the cloud file-exchange service: every operation is one blocking
// POST to the installation's service address (https only, since the device's private
// token travels in it). A reply with a status other than 200 raises the service's
// message. The client keeps nothing between calls.
class TExWebServiceZelpar
{
public:
    // True when the service serves this device ("estado" 1).
    bool VerificarServico(const TExWebServiceZelparReqVerificarServico &req);
    // Uploads Req.Arquivo.
    void Gravar(const TExWebServiceZelparReqGravar &req);
    // The number of files waiting for this device and the seconds until the next check.
    void ContarRecebidos(const TExWebServiceZelparReqListarRecebidos &req, qint64 &qtd, qint64 &tempo);
    // Appends the files waiting for this device to Lista, in the reply's order.
    void ListarRecebidos(const TExWebServiceZelparReqListarRecebidos &req, TExWebServiceZelparArquivosRecebidos &lista);
    // Appends the file to Stream (an error reply too, before its message is raised).
    // A file beyond the installation's size cap is refused before it fills memory.
    void BaixarArquivo(const QString &codigo, const TExWebServiceZelparDispositivo &dispositivo, QIODevice &stream);
    void ConfirmarRecebimento(const QString &codigo, const TExWebServiceZelparDispositivo &dispositivo, bool remover);

    // 32 lower-case hexadecimal digits: MD5 of the private token followed by the
    // installation's fixed service key.
    static QString PublicDeviceToken(const QString &tokenPrivado);
};
