#pragma once

#include <QString>

// The https form of an address: "http://" (any case) becomes "https://", a leading
// "www." becomes "https://"; any other address is kept.
QString HttpsForm(const QString &url);
// Statuses that send the request on to the address in "Location".
bool IsRedirectStatus(int status);
