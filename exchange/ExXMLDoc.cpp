#include "ExXMLDoc.h"

#include "ExException.h"

#include <QBuffer>
#include <QHash>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <cstring>
#include <unordered_set>
#include <utility>
#include <vector>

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

void ReadAttributes(const QXmlStreamAttributes &attributes, TExXMLNode &node, const TExCharSet &allowed)
{
    for (const QXmlStreamAttribute &attribute : attributes)
        node.SetAttribute(attribute.qualifiedName().toString(), Filtered(allowed, attribute.value().toString()));
}

[[noreturn]] void RaiseXMLError(const QXmlStreamReader &reader, const QString &text)
{
    throw Exception(QStringLiteral("Erro na leitura do XML (linha %1, coluna %2):\r%3")
                        .arg(reader.lineNumber())
                        .arg(reader.columnNumber())
                        .arg(text));
}

// The bytes of the document as the reader takes them. A run of more than kXMLMaxText
// bytes without a "<" ends the input: no text, comment or tag may be longer, so the
// reader (which holds each one whole) never holds more.
class TXMLInput : public QIODevice
{
public:
    TXMLInput(QIODevice &source, const std::function<void()> &onRead) : m_source(source), m_onRead(onRead)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }
    bool TooLong() const { return m_tooLong; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        if (m_tooLong)
            return -1;
        if (m_onRead)
            m_onRead();
        const qint64 n = m_source.read(data, maxSize);
        if (n <= 0)
            return n;
        // Runs inside one piece are shorter than the piece; the one that goes on from
        // the last piece ends at the first "<".
        const auto size = static_cast<size_t>(n);
        const char *first = static_cast<const char *>(memchr(data, '<', size));
        const qint64 before = first ? first - data : n;
        const bool tooLong = m_run + before > kXMLMaxText;
        m_run = first ? n - 1 - (static_cast<const char *>(memrchr(data, '<', size)) - data) : m_run + n;
        if (tooLong || m_run > kXMLMaxText) {
            m_tooLong = true;
            return -1;
        }
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QIODevice &m_source;
    const std::function<void()> &m_onRead;
    qint64 m_run = 0;
    bool m_tooLong = false;
};

// What a node and a text cost in memory, about: the tree of a crafted document of tiny
// elements is many times the size of its bytes.
constexpr qint64 kNodeCost = static_cast<qint64>(sizeof(TExXMLNode)) + 32;
constexpr qint64 TextCost(qsizetype length)
{
    return 2 * static_cast<qint64>(length) + 32;
}

// The memory the tree may take; 0: no limit.
class TXMLBudget
{
public:
    TXMLBudget(const QXmlStreamReader &reader, qint64 limit) : m_reader(reader), m_limit(limit) {}
    void Add(qint64 bytes)
    {
        m_used += bytes;
        if (m_limit > 0 && m_used > m_limit)
            RaiseXMLError(m_reader, QStringLiteral("O documento ocupa mais de %1 MB de memória.").arg(m_limit >> 20));
    }

private:
    const QXmlStreamReader &m_reader;
    qint64 m_limit;
    qint64 m_used = 0;
};

// Levels written on lines of their own; deeper ones follow on the same line, so that
// the indentation of a deep tree does not grow with the square of its depth.
constexpr size_t kIndentedLevels = 16;

// The nodes that count as empty (TExXMLNode::IsEmpty), found in one pass from the
// leaves up rather than by asking each node about its whole subtree.
std::unordered_set<const TExXMLNode *> EmptyNodes(const TExXMLNode &root)
{
    std::unordered_set<const TExXMLNode *> empty;
    std::vector<std::pair<const TExXMLNode *, bool>> stack{{&root, false}};  // bool: children done
    while (!stack.empty()) {
        const auto [node, childrenDone] = stack.back();
        const TExXMLNodes &children = node->Nodes();
        if (!childrenDone && children.Count() > 0) {
            stack.back().second = true;
            for (int i = 0; i < children.Count(); ++i)
                stack.push_back({children.Items(i), false});
            continue;
        }
        stack.pop_back();
        bool isEmpty = children.Count() == 0 ? XMLIsBlank(node->Value) && node->Attributes().Count() == 0 : true;
        for (int i = 0; i < children.Count() && isEmpty; ++i)
            isEmpty = empty.count(children.Items(i)) != 0;
        if (isEmpty)
            empty.insert(node);
    }
    return empty;
}

// Writes the tree depth first without recursion, so that no depth can exhaust the stack.
void WriteTree(QXmlStreamWriter &writer, const TExXMLNode &root)
{
    const std::unordered_set<const TExXMLNode *> empty = EmptyNodes(root);
    struct TFrame
    {
        const TExXMLNode *Node;
        int Next;  // the child written next
    };
    std::vector<TFrame> stack;
    const auto open = [&writer, &stack, &empty](const TExXMLNode &node) {
        if (node.OmitWhenEmpty && empty.count(&node) != 0)
            return;
        writer.setAutoFormatting(stack.size() < kIndentedLevels);
        writer.writeStartElement(node.Name);
        for (int i = 0; i < node.Attributes().Count(); ++i) {
            const TExXMLAttribute *attribute = node.Attributes().Items(i);
            writer.writeAttribute(attribute->Name, attribute->Value);
        }
        if (!node.Value.isEmpty())
            writer.writeCharacters(node.Value);
        stack.push_back({&node, 0});
    };
    open(root);
    while (!stack.empty()) {
        TFrame &top = stack.back();
        if (top.Next < top.Node->Nodes().Count()) {
            const TExXMLNode &child = *top.Node->Nodes().Items(top.Next++);
            open(child);  // may grow the stack: top is not used after this
        } else {
            writer.setAutoFormatting(stack.size() <= kIndentedLevels);
            writer.writeEndElement();
            stack.pop_back();
        }
    }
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
    TXMLInput input(stream, OnRead);
    QXmlStreamReader reader(&input);
    TXMLBudget budget(reader, MaxTreeBytes);
    QHash<QString, QString> names;  // one copy of each element name for the whole tree
    const auto nameOf = [&names, &budget](QStringView name) {
        const QString text = name.toString();
        const auto found = names.constFind(text);
        if (found != names.constEnd())
            return *found;
        budget.Add(TextCost(text.size()));
        return *names.insert(text, text);
    };
    std::vector<TXMLFrame> stack;
    bool rootSeen = false;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            RaiseXMLError(reader, QStringLiteral("Documento com DTD não é aceito."));
        case QXmlStreamReader::StartElement: {
            if (stack.size() >= static_cast<size_t>(kXMLMaxDepth))
                RaiseXMLError(reader, QStringLiteral("O documento passa de %1 níveis de elementos.").arg(kXMLMaxDepth));
            budget.Add(kNodeCost);
            TExXMLNode *node = root.get();
            if (!rootSeen) {
                root->Name = nameOf(reader.name());
                rootSeen = true;
            } else {
                stack.back().State = TXMLTextState::Done;
                node = stack.back().Node->AddNode(nameOf(reader.name()));
            }
            // Read through a const list: a non-const walk would copy the reader's list
            // for every element.
            const QXmlStreamAttributes attributes = reader.attributes();
            for (const QXmlStreamAttribute &attribute : attributes)
                budget.Add(kNodeCost + TextCost(attribute.qualifiedName().size()) + TextCost(attribute.value().size()));
            ReadAttributes(attributes, *node, AllowedChars);
            stack.push_back({node, TXMLTextState::NoChild});
            break;
        }
        case QXmlStreamReader::EndElement:
            stack.pop_back();
            break;
        case QXmlStreamReader::Characters:
            if (!stack.empty() && stack.back().State != TXMLTextState::Done) {
                // The reader may hand one text over in pieces (CDATA beside text).
                budget.Add(TextCost(reader.text().size()));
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
    if (input.TooLong())
        RaiseXMLError(reader, QStringLiteral("O documento tem um texto de mais de %1 MB.").arg(kXMLMaxText >> 20));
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
    WriteTree(writer, *m_root);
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
