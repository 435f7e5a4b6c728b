/*
 * Reads a data packet, in a binary layout or in XML, into field names and rows of QVariant values.
 * ReadDataPacket picks the reader by content: the binary ident at the start, otherwise a '<' after
 * optional whitespace and a UTF-8 byte order mark. Both readers fill packet.FieldNames before any
 * row and keep only rows whose state ExBinBuf::IsLiveRow accepts. Both report failure as a text,
 * empty on success, instead of throwing. Integer fields come out as qint64, and binary fields as
 * QString decoded from UTF-8.
 */
#include "ExDataPacketFile.h"

#include "ExBinBufFormat.h"

#include <QXmlStreamReader>
#include <QtEndian>

namespace {

QString UnknownFormat()
{
    return QStringLiteral("O arquivo não está em um formato de dados conhecido.");
}

QString Truncated()
{
    return QStringLiteral("O arquivo termina antes do fim dos dados (incompleto ou danificado).");
}

// Reads the binary layout front to back; a read past the end stops it with an error.
class BinaryReader
{
public:
    // Keeps a reference to the bytes, so they must outlive the reader.
    explicit BinaryReader(const QByteArray &bytes) : m_bytes(bytes) {}

    QString Read(TExDataPacket &packet)
    {
        // Skips the ident, which ReadDataPacket has already matched.
        m_pos = ExBinBuf::IdentSize;
        const quint8 version = Get<quint8>();
        if (m_ok && version != ExBinBuf::Version)
            return QStringLiteral("Versão %1 do formato binário não suportada.").arg(version);
        const int count = Get<quint16>();
        QList<quint16> types;
        // Per field: name and display name as texts with a 32-bit length prefix, then size and
        // type as 16-bit values and a one-byte flag; only name and type are kept.
        for (int i = 0; i < count && m_ok; ++i) {
            packet.FieldNames << QString::fromUtf8(GetText());
            GetText();           // display name
            Get<quint16>();      // size
            types << Get<quint16>();
            Get<quint8>();       // read-only flag
        }
        Get<qint32>();           // next auto-increment value
        // Records run until the bytes end or a byte other than RecordMarker is met, which ends the
        // list without an error.
        while (m_ok && m_pos < m_bytes.size()) {
            if (Get<quint8>() != ExBinBuf::RecordMarker)
                break;
            const quint8 state = Get<quint8>();
            if (state != 0)
                Get<qint32>();   // update order of a changed row
            // One null bit per field, low bit first: with 10 fields the mask is (10 + 7) / 8 = 2
            // bytes, and field 9 is bit 1 of the second byte.
            const QByteArray mask = Take((count + 7) / 8);
            QList<QVariant> row;
            for (int i = 0; i < count && m_ok; ++i) {
                const bool isNull = (static_cast<quint8>(mask.at(i / 8)) >> (i % 8)) & 1;
                row << (isNull ? QVariant() : GetValue(types[i]));
            }
            // An unsupported type is reported by name ahead of the general truncation message,
            // since both leave m_ok false.
            if (!m_error.isEmpty())
                return m_error;
            // A row cut short by the end of the bytes is dropped, as is one whose state IsLiveRow
            // rejects.
            if (m_ok && ExBinBuf::IsLiveRow(state))
                packet.Rows << row;
        }
        return m_ok ? QString() : Truncated();
    }

private:
    QByteArray Take(qsizetype n)
    {
        // Once a read fails m_ok stays false and every later Take and Get returns empty or zero,
        // so the loops test m_ok only at their heads; a negative length, as from a text prefix
        // read as qint32, is refused the same way.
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
        // Values are little-endian whatever the host's byte order.
        return m_ok ? qFromLittleEndian<T>(part.constData()) : T{};
    }

    QByteArray GetText() { return Take(Get<qint32>()); }

    QVariant GetValue(quint16 type)
    {
        switch (type) {
        case ExBinBuf::ftSmallint:
        case ExBinBuf::ftBoolean:
            // Booleans are stored in 16 bits, like smallints.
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
            // Every text and binary kind carries a 32-bit length prefix and becomes a QString
            // decoded from UTF-8.
            return QString::fromUtf8(Take(Get<quint32>()));
        default:
            // A type whose size this reader does not know: what follows cannot be found.
            m_ok = false;
            m_error = QStringLiteral("Tipo de campo %1 não suportado.").arg(type);
            return {};
        }
    }

    const QByteArray &m_bytes;
    qsizetype m_pos = 0;
    bool m_ok = true;
    QString m_error;
};

// Attribute of the packet's own markup, whatever the case of its name.
QString Attribute(const QXmlStreamAttributes &attrs, QLatin1String name)
{
    for (const QXmlStreamAttribute &a : attrs)
        if (a.name().compare(name, Qt::CaseInsensitive) == 0)
            return a.value().toString();
    return {};
}

struct XmlField
{
    QString Type;    // fieldtype, lower case
    bool Text = false;  // a memo: "bin.hex" with subtype "Text" holds plain text
};

QString Invalid(const QString &why)
{
    return QStringLiteral("Pacote de dados XML inválido: %1.").arg(why);
}

// One ROW as a row of values; an empty text when read, otherwise what is wrong.
QString ReadXmlRow(const QXmlStreamAttributes &attrs, const TExDataPacket &packet,
                   const QList<XmlField> &fields, QList<QVariant> &row)
{
    for (int i = 0; i < packet.FieldNames.size(); ++i) {
        const QString &field = packet.FieldNames[i];
        // hasAttribute matches the field name exactly, unlike the markup's own attribute names; a
        // field without an attribute gives a null value.
        if (!attrs.hasAttribute(field)) {
            row << QVariant();
            continue;
        }
        const QString text = attrs.value(field).toString();
        const QString &type = fields[i].Type;
        // Any fieldtype beginning with i or ui, such as i4 or ui2, is read as a 64-bit integer; a
        // value that does not parse fails the whole packet.
        if (type.startsWith(QLatin1String("i")) || type.startsWith(QLatin1String("ui"))) {
            bool ok = false;
            const qint64 n = text.toLongLong(&ok);
            if (!ok)
                return Invalid(QStringLiteral("valor \"%1\" do campo inteiro %2").arg(text, field));
            row << n;
        } else if (type == QLatin1String("bin.hex") && !fields[i].Text) {
            // A text with characters outside Base64 fails the packet instead of being partly
            // decoded.
            const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded)
                return Invalid(QStringLiteral("campo binário %1 fora do formato Base64").arg(field));
            row << QString::fromUtf8(*decoded);
        } else {
            row << text;
        }
    }
    return {};
}

// The XML data packet: <DATAPACKET><METADATA><FIELDS><FIELD attrname= fieldtype=
// subtype=/>...</FIELDS></METADATA><ROWDATA><ROW name="value" RowState= .../>
// </ROWDATA></DATAPACKET>. A missing attribute is NULL; a missing RowState is 0.
QString ReadXml(const QByteArray &bytes, TExDataPacket &packet)
{
    QXmlStreamReader xml(bytes);
    QList<XmlField> fields;
    bool sawRoot = false;
    while (!xml.atEnd()) {
        xml.readNext();
        // Any document type declaration ends the read with an error.
        if (xml.tokenType() == QXmlStreamReader::DTD)
            return Invalid(QStringLiteral("declaração de tipo de documento não é aceita"));
        if (!xml.isStartElement())
            continue;
        const QStringView name = xml.name();
        const QXmlStreamAttributes attrs = xml.attributes();
        // Only the first start element is matched against DATAPACKET, case-insensitively; later
        // names such as FIELD and ROW must match exactly.
        if (!sawRoot) {
            if (name.compare(QLatin1String("DATAPACKET"), Qt::CaseInsensitive) != 0)
                return UnknownFormat();
            sawRoot = true;
        } else if (name == QLatin1String("FIELD")) {
            // FieldNames and fields grow together, so index i names and types the same field; a
            // ROW sees only the FIELDs read before it.
            packet.FieldNames << Attribute(attrs, QLatin1String("attrname"));
            fields.append({Attribute(attrs, QLatin1String("fieldtype")).toLower(),
                           Attribute(attrs, QLatin1String("subtype")).compare(QLatin1String("Text"), Qt::CaseInsensitive) == 0});
        } else if (name == QLatin1String("ROW")) {
            QList<QVariant> row;
            const QString error = ReadXmlRow(attrs, packet, fields, row);
            if (!error.isEmpty())
                return error;
            const QString state = Attribute(attrs, QLatin1String("RowState"));
            bool ok = true;
            // A missing RowState counts as 0; one that is present but not an unsigned number fails
            // the packet.
            const uint bits = state.isEmpty() ? 0 : state.toUInt(&ok);
            if (!ok)
                return Invalid(QStringLiteral("estado de linha \"%1\"").arg(state));
            if (ExBinBuf::IsLiveRow(bits))
                packet.Rows << row;
        }
    }
    if (xml.hasError())
        return Invalid(QStringLiteral("%1 (linha %2)").arg(xml.errorString()).arg(xml.lineNumber()));
    // A document that reached its end without any start element is reported as an unknown format.
    return sawRoot ? QString() : UnknownFormat();
}

} // namespace

int TExDataPacket::FieldIndex(const QString &name) const
{
    // Case-insensitive: of two names differing only in case, the first wins; -1 when the name is
    // absent.
    for (int i = 0; i < FieldNames.size(); ++i)
        if (FieldNames[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString ReadDataPacket(const QByteArray &bytes, TExDataPacket &packet)
{
    // Cleared first, so after an error the packet holds only what was read before it.
    packet = {};
    if (bytes.startsWith(QByteArray(ExBinBuf::Ident, ExBinBuf::IdentSize)))
        return BinaryReader(bytes).Read(packet);
    // Only the first 64 bytes decide between XML and an unknown format; leading whitespace and a
    // UTF-8 byte order mark are skipped before looking for '<'.
    QByteArray start = bytes.left(64).trimmed();
    if (start.startsWith("\xEF\xBB\xBF"))
        start = start.mid(3).trimmed();
    if (!start.startsWith('<'))
        return UnknownFormat();
    return ReadXml(bytes, packet);
}
