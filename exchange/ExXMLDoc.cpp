#include "ExXMLDoc.h"

#include "ExException.h"

#include <QBuffer>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

// Where the text read inside an element stands: only the text that is its first
// child (CDATA included) becomes its value.
enum class TXMLTextState { NoChild, FirstText, Done };

struct TXMLFrame
{
    TExXMLNode *Node;
    TXMLTextState State;
};

QString Filtered(const TExCharSet &allowed, const QString &text)
{
    return allowed.none() ? text : StrKeepChars(text, allowed);
}

void ReadAttributes(const QXmlStreamReader &reader, TExXMLNode &node, const TExCharSet &allowed)
{
    for (const QXmlStreamAttribute &attribute : reader.attributes())
        node.SetAttribute(attribute.qualifiedName().toString(), Filtered(allowed, attribute.value().toString()));
}

[[noreturn]] void RaiseXMLError(const QXmlStreamReader &reader, const QString &text)
{
    throw Exception(QStringLiteral("Erro na leitura do XML (linha %1, coluna %2):\r%3")
                        .arg(reader.lineNumber())
                        .arg(reader.columnNumber())
                        .arg(text));
}

void WriteNode(QXmlStreamWriter &writer, const TExXMLNode &node)
{
    if (node.OmitWhenEmpty && node.IsEmpty())
        return;
    writer.writeStartElement(node.Name);
    for (int i = 0; i < node.Attributes().Count(); ++i) {
        const TExXMLAttribute *attribute = node.Attributes().Items(i);
        writer.writeAttribute(attribute->Name, attribute->Value);
    }
    if (!node.Value.isEmpty())
        writer.writeCharacters(node.Value);
    for (int i = 0; i < node.Nodes().Count(); ++i)
        WriteNode(writer, *node.Nodes().Items(i));
    writer.writeEndElement();
}

} // namespace

TExXMLDoc::TExXMLDoc() : m_root(std::make_unique<TExXMLNode>()) {}

TExXMLDoc::~TExXMLDoc() = default;

TExXMLNode &TExXMLDoc::NewRoot(const QString &name)
{
    m_root = std::make_unique<TExXMLNode>(name);
    return *m_root;
}

void TExXMLDoc::LoadFromStream(QIODevice &stream)
{
    m_root = std::make_unique<TExXMLNode>();
    auto root = std::make_unique<TExXMLNode>();
    QXmlStreamReader reader(&stream);
    std::vector<TXMLFrame> stack;
    bool rootSeen = false;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            RaiseXMLError(reader, QStringLiteral("Documento com DTD não é aceito."));
        case QXmlStreamReader::StartElement: {
            TExXMLNode *node = root.get();
            if (!rootSeen) {
                root->Name = reader.name().toString();
                rootSeen = true;
            } else {
                stack.back().State = TXMLTextState::Done;
                node = stack.back().Node->AddNode(reader.name().toString());
            }
            ReadAttributes(reader, *node, AllowedChars);
            stack.push_back({node, TXMLTextState::NoChild});
            break;
        }
        case QXmlStreamReader::EndElement:
            stack.pop_back();
            break;
        case QXmlStreamReader::Characters:
            if (!stack.empty() && stack.back().State != TXMLTextState::Done) {
                // The reader may hand one text over in pieces (CDATA beside text).
                stack.back().Node->Value += Filtered(AllowedChars, reader.text().toString());
                stack.back().State = TXMLTextState::FirstText;
            }
            break;
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction:
        case QXmlStreamReader::EntityReference:
            if (!stack.empty())
                stack.back().State = TXMLTextState::Done;
            break;
        default:
            break;
        }
    }
    if (reader.hasError())
        RaiseXMLError(reader, reader.errorString());
    m_root = std::move(root);
}

void TExXMLDoc::LoadFromBytes(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    LoadFromStream(buffer);
}

void TExXMLDoc::SaveToStream(QIODevice &stream) const
{
    QXmlStreamWriter writer(&stream);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    WriteNode(writer, *m_root);
    writer.writeEndDocument();
    if (writer.hasError())
        throw Exception(QStringLiteral("Erro ao gravar o XML."));
}

QString TExXMLDoc::ToString() const
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    SaveToStream(buffer);
    return QString::fromUtf8(buffer.data());
}

int VariantToIntegerDef(const QVariant &value, int defaultValue)
{
    if (value.isNull() || !value.isValid())
        return defaultValue;
    bool ok = false;
    const int result = value.typeId() == QMetaType::QString ? value.toString().toInt(&ok, 10) : value.toInt(&ok);
    return ok ? result : defaultValue;
}
