#pragma once

#include <QByteArray>
#include <QString>

// A keyed, length-preserving scrambler of byte strings. It keeps settings texts out of
// plain sight; it is no encryption. Bytes outside LowChar..HighChar change place but
// never value, so control characters stay control characters.
class TExCrypt
{
public:
    TExCrypt() = default;

    quint8 LowChar() const { return m_lowChar; }
    void SetLowChar(quint8 value) { m_lowChar = value; }
    quint8 HighChar() const { return m_highChar; }
    void SetHighChar(quint8 value) { m_highChar = value; }
    const QByteArray &Key() const { return m_key; }
    void SetKey(const QByteArray &value) { m_key = value; }

    // In place; nothing happens with an empty key.
    void Encipher(char *buffer, qsizetype length);
    void Decipher(char *buffer, qsizetype length);
    QByteArray EncipherStr(QByteArray text);
    QByteArray DecipherStr(QByteArray text);

    static QByteArray EncipherText(const QByteArray &text, const QByteArray &key);
    static QByteArray DecipherText(const QByteArray &text, const QByteArray &key);

private:
    void OrderBounds();
    qint64 KeySum() const;

    quint8 m_lowChar = 32;
    quint8 m_highChar = 255;
    QByteArray m_key;
};

// The stored form of secrets in settings: the UTF-8 bytes scrambled under the
// installation's default key, as two upper-case hexadecimal digits per byte.
QString EncipherToHex(const QString &text);
// The reverse; reading stops at the first pair that is not hexadecimal.
QString DecipherFromHex(const QString &hex);
// DecipherFromHex under a given key (texts enciphered inside the program).
QString DecipherFromHexKey(const QString &hex, const QByteArray &key);

// The scrambler's default key: the decimal text of the installation's key number.
QByteArray CryptDefaultKey();
