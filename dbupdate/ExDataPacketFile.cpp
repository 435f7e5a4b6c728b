#include "ExDataPacketFile.h"

#include "ExBinBufFormat.h"

#include <QXmlStreamReader>
#include <QtEndian>

namespace {

// Reads the binary layout front to back; any short read marks the file as bad.
class BinaryReader
{
public:
    explicit BinaryReader(const QByteArray &bytes) : m_bytes(bytes) {}

    bool Read(TExDataPacket &packet)
    {
        if (!m_bytes.startsWith(QByteArray(ExBinBuf::Ident, ExBinBuf::IdentSize)))
            return false;
        m_pos = ExBinBuf::IdentSize;
        if (Get<quint8>() != ExBinBuf::Version)
            return false;
        const int count = Get<quint16>();
        QList<quint16> types;
        for (int i = 0; i < count && m_ok; ++i) {
            packet.FieldNames << QString::fromUtf8(GetText());
            GetText();           // display name
            Get<quint16>();      // size
            types << Get<quint16>();
            Get<quint8>();       // read-only flag
        }
        Get<qint32>();           // auto-increment value
        while (m_ok && m_pos < m_bytes.size()) {
            if (Get<quint8>() != ExBinBuf::RecordMarker)
                break;
            if (Get<quint8>() != 0)
                Get<qint32>();   // update order of a changed row
            const QByteArray mask = Take((count + 7) / 8);
            QList<QVariant> row;
            for (int i = 0; i < count && m_ok; ++i) {
                const bool isNull = m_ok && ((static_cast<quint8>(mask.at(i / 8)) >> (i % 8)) & 1);
                const QVariant value = GetValue(types[i]);
                row << (isNull ? QVariant() : value);
            }
            packet.Rows << row;
        }
        return m_ok;
    }

private:
    QByteArray Take(qsizetype n)
    {
        if (!m_ok || n < 0 || n > m_bytes.size() - m_pos) {
            m_ok = false;
            return {};
        }
        const QByteArray part = m_bytes.mid(m_pos, n);
        m_pos += n;
        return part;
    }

    template <typename T> T Get()
    {
        const QByteArray part = Take(sizeof(T));
        return m_ok ? qFromLittleEndian<T>(part.constData()) : T{};
    }

    QByteArray GetText() { return Take(Get<qint32>()); }

    QVariant GetValue(quint16 type)
    {
        switch (type) {
        case ExBinBuf::ftSmallint:
        case ExBinBuf::ftBoolean:
            return qint64(Get<qint16>());
        case ExBinBuf::ftWord:
            return qint64(Get<quint16>());
        case ExBinBuf::ftInteger:
        case ExBinBuf::ftAutoInc:
            return qint64(Get<qint32>());
        case ExBinBuf::ftLargeint:
            return Get<qint64>();
        case ExBinBuf::ftFloat:
            return Get<double>();
        case ExBinBuf::ftString:
        case ExBinBuf::ftFixedChar:
        case ExBinBuf::ftWideString:
        case ExBinBuf::ftMemo:
        case ExBinBuf::ftBlob:
        case ExBinBuf::ftBytes:
        case ExBinBuf::ftVarBytes:
            return QString::fromUtf8(Take(Get<quint32>()));
        default:
            m_ok = false;  // a type whose size this reader does not know
            return {};
        }
    }

    const QByteArray &m_bytes;
    qsizetype m_pos = 0;
    bool m_ok = true;
};

// The XML data packet: <DATAPACKET><METADATA><FIELDS><FIELD attrname= fieldtype=/>
// ...</FIELDS></METADATA><ROWDATA><ROW name="value" .../></ROWDATA></DATAPACKET>.
// Blob fields ("bin.hex") hold their bytes in Base64.
bool ReadXml(const QByteArray &bytes, TExDataPacket &packet)
{
    QXmlStreamReader xml(bytes);
    QStringList types;
    bool sawRoot = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.tokenType() == QXmlStreamReader::DTD)
            return false;  // no document type, so no entity declarations either
        if (!xml.isStartElement())
            continue;
        const QStringView name = xml.name();
        if (!sawRoot) {
            if (name.compare(QLatin1String("DATAPACKET"), Qt::CaseInsensitive) != 0)
                return false;
            sawRoot = true;
        } else if (name == QLatin1String("FIELD")) {
            const auto attrs = xml.attributes();
            packet.FieldNames << attrs.value(QLatin1String("attrname")).toString();
            types << attrs.value(QLatin1String("fieldtype")).toString().toLower();
        } else if (name == QLatin1String("ROW")) {
            const auto attrs = xml.attributes();
            QList<QVariant> row;
            for (int i = 0; i < packet.FieldNames.size(); ++i) {
                const QString field = packet.FieldNames[i];
                if (!attrs.hasAttribute(field)) {
                    row << QVariant();
                    continue;
                }
                const QString text = attrs.value(field).toString();
                const QString &type = types[i];
                if (type.startsWith(QLatin1String("i")) || type == QLatin1String("ui4") || type == QLatin1String("ui2")) {
                    bool ok = false;
                    const qint64 n = text.toLongLong(&ok);
                    if (!ok)
                        return false;
                    row << n;
                } else if (type == QLatin1String("bin.hex")) {
                    const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(),
                                                                      QByteArray::AbortOnBase64DecodingErrors);
                    if (!decoded)
                        return false;
                    row << QString::fromUtf8(*decoded);
                } else {
                    row << text;
                }
            }
            packet.Rows << row;
        }
    }
    return sawRoot && !xml.hasError();
}

} // namespace

int TExDataPacket::FieldIndex(const QString &name) const
{
    for (int i = 0; i < FieldNames.size(); ++i)
        if (FieldNames[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool ReadDataPacket(const QByteArray &bytes, TExDataPacket &packet)
{
    packet = {};
    if (bytes.startsWith(ExBinBuf::Ident))
        return BinaryReader(bytes).Read(packet);
    return ReadXml(bytes, packet);
}
