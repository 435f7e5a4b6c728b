#pragma once

#include "ExCurl.h"
#include "ExHTTP.h"
#include "ExInstalacao.h"
#include "TestHttpServer.h"

#include <QFile>
#include <QString>

// Points the program's cloud file-exchange service at Server, a local TLS server whose
// authority the requests then trust: writes the installation file IniPath (the
// program folder's "Config/Instalacao.ini") and reloads it. False when it cannot write.
inline bool ApontarNuvem(const QString &iniPath, const TestHttpServer &server)
{
    ExSetTrustedCAFile(TestHttpServer::CAFile());
    QFile file(iniPath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("[Instalacao]\nURLWebServiceZelpar=" + server.Url(QStringLiteral("/webservice/zelpar/")).toUtf8() +
               "\n");
    file.close();
    RecarregarInstalacao();
    return true;
}
