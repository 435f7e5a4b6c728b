#pragma once

#include <QString>

// Passwords are kept only as a salted, slow hash (PBKDF2-HMAC-SHA256), in the text
// form "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>".
QString HashPassword(const QString &password);
// True when password gives the stored hash; any other stored text never matches.
bool VerifyPassword(const QString &password, const QString &stored);
