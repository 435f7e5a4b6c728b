/*
 * Starts libcurl once per process; a failed start is never retried and raises on every later call.
 * The trusted bundle path lives in a function-local static.
 */
#include "ExCurl.h"

#include "ExDialogs.h"

#include <QFile>

#include <curl/curl.h>

namespace {

QString &CAFile()
{
    static QString file;
    return file;
}

} // namespace

void ExCurlGlobalInit()
{
    static const bool done = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
    if (!done)
        RaiseError(QStringLiteral("Não foi possível iniciar a biblioteca de rede."));
}

void ExSetTrustedCAFile(const QString &fileName)
{
    CAFile() = fileName;
}

QByteArray ExTrustedCAFile()
{
    return QFile::encodeName(CAFile());
}
