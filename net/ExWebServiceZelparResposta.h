#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// Pieces of the cloud service's replies.

// The message of a reply whose status is not 200: the trimmed JSON member "erro",
// else the whole body.
QString WebServiceZelparErro(const QByteArray &body);
// "YYYY-MM-DD HH:NN:SS" read by fixed positions (the separators are not looked at);
// an empty text gives a null date-time, digits that make no date or time raise
// EConvertError.
QDateTime WebServiceZelparDataHora(const QString &texto);
