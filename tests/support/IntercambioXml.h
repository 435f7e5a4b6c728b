#pragma once

#include "ExIntercambio.h"
#include "ExZip.h"

#include <QBuffer>
#include <QByteArray>
#include <QString>

// An exchange archive holding Xml as it is (crafted documents), made with the program's
// own ZIP helper and the installation's exchange password.
inline QString GravarXmlIntercambio(const QByteArray &xml, const QString &fileName)
{
    QBuffer buffer;
    buffer.setData(xml);
    buffer.open(QIODevice::ReadOnly);
    ZipStreamToFile(buffer, QStringLiteral("Zelpar.xml"), fileName, SenhaIntercambio());
    return fileName;
}
