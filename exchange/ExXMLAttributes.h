#pragma once

#include <QString>
#include <memory>
#include <vector>

// One attribute of an XML node.
class TExXMLAttribute
{
public:
    TExXMLAttribute(QString name, QString value) : Name(std::move(name)), Value(std::move(value)) {}

    QString Name;
    QString Value;
};

// The attributes of an XML node, in the order they were set.
class TExXMLAttributes
{
public:
    int Count() const { return static_cast<int>(m_items.size()); }
    // Null when Index is outside the list.
    TExXMLAttribute *Items(int index) const;
    // The first attribute of that name; null when none.
    TExXMLAttribute *Find(const QString &name, bool caseSensitive) const;
    // Sets the value of the attribute of exactly that name, appending it when missing.
    void SetValue(const QString &name, const QString &value);

private:
    std::vector<std::unique_ptr<TExXMLAttribute>> m_items;
};
