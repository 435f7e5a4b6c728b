#include "ExXMLNode.h"

#include "ExXMLList.h"

#include "ExDateText.h"
#include "ExConvertError.h"
#include "ExFormatFloat.h"
#include "ExRegional.h"
#include "ExString.h"

#include <iterator>

bool XMLIsBlank(const QString &s)
{
    for (const QChar c : s) {
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            return false;
    }
    return true;
}

TExXMLNode::TExXMLNode(QString name, QString value, int index)
    : Name(std::move(name)), Value(std::move(value)), Index(index)
{
}

TExXMLNode *TExXMLNode::AddNode(const QString &name, const QString &value)
{
    return m_nodes.Add(name, value);
}

bool TExXMLNode::IsEmpty() const
{
    // The values and attributes of nodes with children play no part, so a node is
    // empty when every leaf under it is; walked without recursion.
    std::vector<const TExXMLNode *> pending{this};
    while (!pending.empty()) {
        const TExXMLNode *node = pending.back();
        pending.pop_back();
        if (node->m_nodes.Count() == 0) {
            if (!XMLIsBlank(node->Value) || node->m_attributes.Count() != 0)
                return false;
            continue;
        }
        for (int i = node->m_nodes.Count() - 1; i >= 0; --i)
            pending.push_back(node->m_nodes.Items(i));
    }
    return true;
}

TExXMLNodes::TExXMLNodes() = default;

TExXMLNodes::~TExXMLNodes()
{
    if (m_items.empty())
        return;
    // Leaves are freed first, walking down the last branch with a stack as deep as the
    // tree, so a deep tree does not recurse once per level and a wide one is not
    // copied into a list of its own.
    std::vector<std::vector<std::unique_ptr<TExXMLNode>> *> branch{&m_items};
    while (!branch.empty()) {
        auto &items = *branch.back();
        if (items.empty()) {
            branch.pop_back();
            continue;
        }
        auto &children = items.back()->Nodes().m_items;
        if (children.empty())
            items.pop_back();  // a leaf: nothing under it to walk
        else
            branch.push_back(&children);
    }
}

TExXMLNode *TExXMLNodes::Items(int index) const
{
    return XMLItemAt(m_items, index);
}

TExXMLNode *TExXMLNodes::Find(const QString &name, bool caseSensitive) const
{
    return XMLFindByName(m_items, name, caseSensitive);
}

TExXMLNodes *TExXMLNodes::FindNodes(const QString &name, bool caseSensitive) const
{
    TExXMLNode *node = Find(name, caseSensitive);
    return node ? &node->Nodes() : nullptr;
}

TExXMLNodes *TExXMLNodes::NodesAt(int index) const
{
    TExXMLNode *node = Items(index);
    return node ? &node->Nodes() : nullptr;
}

TExXMLNode *TExXMLNodes::Add(const QString &name, const QString &value)
{
    m_items.push_back(std::make_unique<TExXMLNode>(name, value, Count()));
    return m_items.back().get();
}

QString TExXMLNodes::ValueOf(const QString &name, bool caseSensitive) const
{
    const TExXMLNode *node = Find(name, caseSensitive);
    return node && !XMLIsBlank(node->Value) ? node->Value : QString();
}

QString TExXMLNodes::ReadString(const QString &name, const QString &defaultValue, bool caseSensitive,
                                int codePage) const
{
    QString value = ValueOf(name, caseSensitive);
    if (value.isEmpty())
        value = defaultValue;
    if (codePage != kXMLNoCodePage)
        value = CodePageToStr(StrToCodePage(value, codePage), codePage);
    return value;
}

int TExXMLNodes::ReadInteger(const QString &name, int defaultValue, bool caseSensitive) const
{
    bool ok = false;
    const int value = ValueOf(name, caseSensitive).toInt(&ok, 10);
    return ok ? value : defaultValue;
}

double TExXMLNodes::ReadFloat(const QString &name, bool caseSensitive, double defaultValue) const
{
    // Both separators become the regional decimal comma, so a text with both has two
    // decimal separators and does not convert.
    QString text = ValueOf(name, caseSensitive);
    text.replace(QLatin1Char('.'), RegionalFormat().DecimalSeparator);
    text.replace(RegionalFormat().DecimalSeparator, QLatin1Char('.'));
    double value = 0;
    return TryStrToFloatDot(text, value) ? value : defaultValue;
}

bool TExXMLNodes::ReadBool(const QString &name, bool defaultValue, bool caseSensitive) const
{
    const QString text = ValueOf(name, caseSensitive).trimmed();
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const qlonglong number = text.toLongLong(&ok, 10);
    return ok ? number != 0 : defaultValue;
}

QDate TExXMLNodes::ReadDate(const QString &name, bool caseSensitive, const QDate &defaultValue) const
{
    // Only a text with the date separator is a date: digits alone are a typing
    // shortcut of the edit fields, not a file's value.
    const QString text = ValueOf(name, caseSensitive);
    if (!text.contains(RegionalFormat().DateSeparator))
        return defaultValue;
    try {
        return StrToDateEntry(text);
    } catch (const EConvertError &) {
        return defaultValue;
    }
}

QTime TExXMLNodes::ReadTime(const QString &name, bool caseSensitive, const QTime &defaultValue) const
{
    const QString text = ValueOf(name, caseSensitive);
    if (!text.contains(RegionalFormat().TimeSeparator))
        return defaultValue;
    try {
        return StrToTimeEntry(text);
    } catch (const EConvertError &) {
        return defaultValue;
    }
}
