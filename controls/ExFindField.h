#pragma once

#include "ExFilterField.h"
#include "ExValue.h"

#include <memory>
#include <vector>

// One column of the record search: a filter field with how its column shows, and
// after OK the chosen row's value.
class TExFindField : public TExFilterField
{
public:
    TExHorzAlign Alignment() const { return m_alignment; }
    void SetAlignment(TExHorzAlign v) { m_alignment = v; }
    QString DisplayFormat() const { return m_displayFormat; }
    void SetDisplayFormat(const QString &v) { m_displayFormat = v; }
    int DisplayWidth() const { return m_displayWidth; }
    void SetDisplayWidth(int v) { m_displayWidth = v; }
    TFieldGetTextEvent OnGetText;

    const TExValue &Value() const { return m_value; }
    void SetValue(const TExValue &v) { m_value = v; }
    // A NULL value reads as an empty text and as 0.
    QString AsString() const { return m_value.AsString(); }
    int AsInteger() const { return m_value.IsNull() ? 0 : m_value.AsInteger(); }
    double AsFloat() const { return m_value.IsNull() ? 0 : m_value.AsFloat(); }

private:
    TExHorzAlign m_alignment = haDefault;
    QString m_displayFormat;
    int m_displayWidth = 0;
    TExValue m_value;
};

class TExFindFields
{
public:
    TExFindField *Add();
    int Count() const { return static_cast<int>(m_items.size()); }
    TExFindField *Items(int index) const { return m_items.at(static_cast<size_t>(index)).get(); }
    void Remove(TExFindField *field);

private:
    std::vector<std::unique_ptr<TExFindField>> m_items;
};
