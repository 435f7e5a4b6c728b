/*
 * Creates and checks PBKDF2-HMAC-SHA256 password hashes through OpenSSL. HashPassword draws a
 * fresh random salt and joins the scheme, iteration count, salt and hash with "$". VerifyPassword
 * splits that text and derives again using the stored count and salt.
 */
#include "ExPasswordHash.h"

#include "ExException.h"

#include <QByteArray>
#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace {

const QString kScheme = QStringLiteral("pbkdf2-sha256");
// Only new hashes use this count. Verification reads the count from the stored text, so hashes
// made with another count still check.
constexpr int kIterations = 600000;
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;

QByteArray Derive(const QString &password, const QByteArray &salt, int iterations)
{
    const QByteArray secret = password.toUtf8();
    QByteArray hash(kHashBytes, '\0');
    if (PKCS5_PBKDF2_HMAC(secret.constData(), static_cast<int>(secret.size()),
                          reinterpret_cast<const unsigned char *>(salt.constData()), static_cast<int>(salt.size()),
                          iterations, EVP_sha256(), kHashBytes, reinterpret_cast<unsigned char *>(hash.data())) != 1)
        throw Exception(QStringLiteral("Não foi possível calcular o resumo da senha."));
    return hash;
}

} // namespace

QString HashPassword(const QString &password)
{
    QByteArray salt(kSaltBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(salt.data()), kSaltBytes) != 1)
        throw Exception(QStringLiteral("Não foi possível gerar o sal da senha."));
    // The 16-byte salt becomes 32 hex digits and the 32-byte hash becomes 64.
    return QStringList{kScheme, QString::number(kIterations), QString::fromLatin1(salt.toHex()),
                       QString::fromLatin1(Derive(password, salt, kIterations).toHex())}
        .join(QLatin1Char('$'));
}

bool VerifyPassword(const QString &password, const QString &stored)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != kScheme)
        return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    const QByteArray salt = QByteArray::fromHex(parts[2].toLatin1());
    const QByteArray expected = QByteArray::fromHex(parts[3].toLatin1());
    // A malformed count, an empty salt or a hash of the wrong length is rejected without deriving.
    if (!ok || iterations < 1 || salt.isEmpty() || expected.size() != kHashBytes)
        return false;
    const QByteArray actual = Derive(password, salt, iterations);
    // CRYPTO_memcmp takes the same time wherever the bytes differ, so the timing does not reveal
    // how much of the hash matched.
    return CRYPTO_memcmp(actual.constData(), expected.constData(), kHashBytes) == 0;
}
