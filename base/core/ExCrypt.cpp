/*
 * A keyed, reversible byte scrambler and the hexadecimal text helpers built on it. Encipher walks
 * the buffer forward. At each position it derives a shift from the key's byte sum times the
 * position plus the current key byte. It rotates the index by that shift to pick a partner
 * position, then swaps the two bytes while rotating each within LowChar..HighChar. Decipher
 * replays the steps from the last position back with negated shifts, so it needs the same key,
 * bounds and length.
 */
#include "ExCrypt.h"

#include "ExInstalacao.h"
#include "ExString.h"

#include <utility>

namespace {

// Rotates value inside low..high by shift places; values outside stay as they are.
qint64 Rotate(qint64 low, qint64 high, qint64 value, qint64 shift)
{
    if (low > high)
        std::swap(low, high);
    if (low == high || value < low || value > high)
        return value;
    const qint64 n = high - low + 1;
    if (shift >= 0)
        return (shift + value - low) % n + low;
    return high - (high - value - shift) % n;
}

} // namespace

void TExCrypt::OrderBounds()
{
    if (m_lowChar > m_highChar)
        std::swap(m_lowChar, m_highChar);
}

qint64 TExCrypt::KeySum() const
{
    qint64 sum = 0;
    // Bytes are added as unsigned, so key bytes above 127 raise the sum instead of lowering it.
    for (const char c : m_key)
        sum += static_cast<quint8>(c);
    return sum;
}

void TExCrypt::Encipher(char *buffer, qsizetype length)
{
    if (m_key.isEmpty())
        return;
    OrderBounds();
    const qint64 sum = KeySum();
    qsizetype k = 0;  // 0-based index into the key
    for (qsizetype i = 0; i < length; ++i) {
        const qint64 d = sum * i + static_cast<quint8>(m_key[k]);
        const auto p = static_cast<qsizetype>(Rotate(0, length - 1, i, d));
        const auto c = static_cast<quint8>(Rotate(m_lowChar, m_highChar, static_cast<quint8>(buffer[i]), d));
        const auto e = static_cast<quint8>(Rotate(m_lowChar, m_highChar, static_cast<quint8>(buffer[p]), d));
        // Byte i takes the shifted byte from p and p takes the shifted byte from i; when p equals
        // i both get the same value.
        buffer[i] = static_cast<char>(e);
        buffer[p] = static_cast<char>(c);
        k = k + 1 >= m_key.size() ? 0 : k + 1;
    }
}

void TExCrypt::Decipher(char *buffer, qsizetype length)
{
    if (m_key.isEmpty())
        return;
    OrderBounds();
    const qint64 sum = KeySum();
    const qsizetype keyLength = m_key.size();
    // The key index Encipher used at the last position.
    qsizetype k = length % keyLength == 0 ? keyLength - 1 : length % keyLength - 1;
    // The walk goes backwards because a later step may pick an earlier position as its partner;
    // undoing the steps in reverse restores each pair before it was last touched.
    for (qsizetype i = length - 1; i >= 0; --i) {
        const qint64 d = sum * i + static_cast<quint8>(m_key[k]);
        const auto p = static_cast<qsizetype>(Rotate(0, length - 1, i, d));
        const auto c = static_cast<quint8>(Rotate(m_lowChar, m_highChar, static_cast<quint8>(buffer[i]), -d));
        const auto e = static_cast<quint8>(Rotate(m_lowChar, m_highChar, static_cast<quint8>(buffer[p]), -d));
        buffer[i] = static_cast<char>(e);
        buffer[p] = static_cast<char>(c);
        k = k - 1 < 0 ? keyLength - 1 : k - 1;
    }
}

QByteArray TExCrypt::EncipherStr(QByteArray text)
{
    Encipher(text.data(), text.size());
    return text;
}

QByteArray TExCrypt::DecipherStr(QByteArray text)
{
    Decipher(text.data(), text.size());
    return text;
}

QByteArray TExCrypt::EncipherText(const QByteArray &text, const QByteArray &key)
{
    TExCrypt crypt;
    crypt.SetKey(key);
    return crypt.EncipherStr(text);
}

QByteArray TExCrypt::DecipherText(const QByteArray &text, const QByteArray &key)
{
    TExCrypt crypt;
    crypt.SetKey(key);
    return crypt.DecipherStr(text);
}

QByteArray CryptDefaultKey()
{
    return QByteArray::number(Instalacao().ChaveCriptografia());
}

QString EncipherToHex(const QString &text)
{
    return StrToHex(TExCrypt::EncipherText(text.toUtf8(), CryptDefaultKey()));
}

QString DecipherFromHex(const QString &hex)
{
    return DecipherFromHexKey(hex, CryptDefaultKey());
}

QString DecipherFromHexKey(const QString &hex, const QByteArray &key)
{
    return QString::fromUtf8(TExCrypt::DecipherText(HexToStr(hex), key));
}
