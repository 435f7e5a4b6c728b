#pragma once

#include "ExXMLAttributes.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <memory>
#include <vector>

class TExXMLNode;

// The code page argument of ReadString that asks for no conversion.
inline constexpr int kXMLNoCodePage = 65535;

// The children of an XML node, owned, in document order. The typed readers never
// raise: a missing node, a value of blanks only or a text that does not convert
// gives the default. Numbers, dates and times are read in the program's regional
// format, whatever the process locale is.
class TExXMLNodes
{
public:
    TExXMLNodes();
    ~TExXMLNodes();
    TExXMLNodes(const TExXMLNodes &) = delete;
    TExXMLNodes &operator=(const TExXMLNodes &) = delete;

    int Count() const { return static_cast<int>(m_items.size()); }
    // Null when Index is outside the list.
    TExXMLNode *Items(int index) const;
    // The first node of that name; null when none.
    TExXMLNode *Find(const QString &name, bool caseSensitive) const;
    // The children of Find's node; null when not found.
    TExXMLNodes *FindNodes(const QString &name, bool caseSensitive) const;
    // The children of Items(Index); null when out of range.
    TExXMLNodes *NodesAt(int index) const;
    TExXMLNode *Add(const QString &name, const QString &value);

    // The found node's value, or Default when missing or empty; with a code page
    // other than kXMLNoCodePage, folded to that code page (a missing letter becomes
    // its plain letter, else "?").
    QString ReadString(const QString &name, const QString &defaultValue, bool caseSensitive,
                       int codePage = kXMLNoCodePage) const;
    int ReadInteger(const QString &name, int defaultValue, bool caseSensitive) const;
    // Every "." is first taken for ","; then ",", digits only ("1.234,5" does not convert).
    double ReadFloat(const QString &name, bool caseSensitive, double defaultValue) const;
    // "True"/"False" in any letter case, or a whole number (0 false, other true).
    bool ReadBool(const QString &name, bool defaultValue, bool caseSensitive) const;
    QDate ReadDate(const QString &name, bool caseSensitive, const QDate &defaultValue) const;
    QTime ReadTime(const QString &name, bool caseSensitive, const QTime &defaultValue) const;

private:
    // The value of the named node; empty when missing or blanks only.
    QString ValueOf(const QString &name, bool caseSensitive) const;

    std::vector<std::unique_ptr<TExXMLNode>> m_items;
};

// A named node with a text value, attributes and children.
class TExXMLNode
{
public:
    explicit TExXMLNode(QString name = QString(), QString value = QString(), int index = -1);

    QString Name;
    QString Value;
    // The position in the parent's list; -1 for a node made alone (the root).
    int Index;
    // When set (the default) the node is not saved while it counts as empty.
    bool OmitWhenEmpty = true;

    TExXMLAttributes &Attributes() { return m_attributes; }
    const TExXMLAttributes &Attributes() const { return m_attributes; }
    TExXMLNodes &Nodes() { return m_nodes; }
    const TExXMLNodes &Nodes() const { return m_nodes; }

    TExXMLNode *AddNode(const QString &name, const QString &value = QString());
    void SetAttribute(const QString &name, const QString &value) { m_attributes.SetValue(name, value); }

    // No children and neither a value nor attributes; or children that all count as
    // empty (its own value and attributes then play no part).
    bool IsEmpty() const;

private:
    TExXMLAttributes m_attributes;
    TExXMLNodes m_nodes;
};

// True when S holds nothing but XML white space (blank, tab, CR, LF): such a value
// counts as no value, as the indentation between elements does.
bool XMLIsBlank(const QString &s);
