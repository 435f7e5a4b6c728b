#include "ExHTTPAddress.h"

QString HttpsForm(const QString &url)
{
    if (url.startsWith(QLatin1String("http://"), Qt::CaseInsensitive))
        return QStringLiteral("https://") + url.mid(7);
    if (url.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        return QStringLiteral("https://") + url.mid(4);
    return url;
}

bool IsRedirectStatus(int status)
{
    switch (status) {
    case 300: case 301: case 302: case 303: case 307: case 308:
        return true;
    default:
        return false;
    }
}
