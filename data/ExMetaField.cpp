/*
 * Backs the field descriptions: item lists of name-tab-value strings, a column's display name,
 * column name and conversion of typed text to a stored value, and copying of one description onto
 * another. The wider copy in TExMetaField happens only when the source is a TExMetaField too.
 */
#include "ExMetaField.h"

#include "ExException.h"
#include "ExString.h"

QString TExMetaFieldItems::Item(int index) const
{
    // Out of range throws; GetName and GetValue go through here and throw alike.
    if (index < 0 || index >= m_items.size())
        throw Exception(QStringLiteral("Índice da lista fora dos limites (%1)").arg(index));
    return m_items[index];
}

QString TExMetaFieldItems::GetName(int index) const
{
    const QString item = Item(index);
    const qsizetype tab = item.indexOf(QLatin1Char('\t'));
    // Without a tab, name and value are both the whole item: Add("Sim") gives name and value
    // "Sim".
    return tab < 0 ? item : item.left(tab);
}

QString TExMetaFieldItems::GetValue(int index) const
{
    const QString item = Item(index);
    const qsizetype tab = item.indexOf(QLatin1Char('\t'));
    return tab < 0 ? item : item.mid(tab + 1);
}

TExCustomMetaField::TExCustomMetaField() = default;

TExMetaFieldItems &TExCustomMetaField::Items()
{
    // Created on first use; HasItems checks without creating.
    if (!m_items)
        m_items = std::make_unique<TExMetaFieldItems>();
    return *m_items;
}

QString TExCustomMetaField::DisplayName() const
{
    return m_displayLabel.isEmpty() ? m_fieldName : m_displayLabel;
}

QString TExCustomMetaField::GetColumnName() const
{
    const QString origin = Origin();
    const qsizetype dot = origin.indexOf(QLatin1Char('.'));
    // Origin C.NOME gives NOME; an origin without a dot is returned whole.
    return dot < 0 ? origin : origin.mid(dot + 1);
}

QString TExCustomMetaField::TextToValue(const QString &text) const
{
    if (HasItems()) {
        // Names compare without case and the first match wins: with item "Sim" TAB "1", text "SIM"
        // gives "1".
        for (int i = 0; i < m_items->Count(); ++i)
            if (m_items->GetName(i).compare(text, Qt::CaseInsensitive) == 0)
                return m_items->GetValue(i);
    }
    return StrFilterUTF8(text, m_validChars, m_ignoreChars);
}

void TExCustomMetaField::Assign(const TExCustomMetaField &source)
{
    m_fieldName = source.m_fieldName;
    m_origin = source.m_origin;
    m_order = source.m_order;
    m_filterExpression = source.m_filterExpression;
    m_dataType = source.m_dataType;
    m_validChars = source.m_validChars;
    m_ignoreChars = source.m_ignoreChars;
    m_displayLabel = source.m_displayLabel;
    m_charCase = source.m_charCase;
    // The item list is copied deep, so two descriptions never share one.
    m_items = source.m_items ? std::make_unique<TExMetaFieldItems>(*source.m_items) : nullptr;
    m_flags = source.m_flags;
}

TExMetaField::TExMetaField()
{
    // Unlike the base default, a TExMetaField starts without ffFilter: only ffInsert and ffModify.
    SetFlags(TExMetaFieldFlags(ffInsert) | ffModify);
}

QString TExMetaField::GetColumnName() const
{
    // A set origin field wins over the part of Origin after its dot.
    return m_originField.isEmpty() ? TExCustomMetaField::GetColumnName() : m_originField;
}

void TExMetaField::Assign(const TExCustomMetaField &source)
{
    TExCustomMetaField::Assign(source);
    // The extra members come only from a TExMetaField source; a base-only source leaves them as
    // they were.
    if (const auto *field = dynamic_cast<const TExMetaField *>(&source)) {
        m_size = field->m_size;
        m_alignment = field->m_alignment;
        m_displayFormat = field->m_displayFormat;
        m_displayWidth = field->m_displayWidth;
        m_editMask = field->m_editMask;
        m_minValue = field->m_minValue;
        m_maxValue = field->m_maxValue;
        m_modified = field->m_modified;
        OnChange = field->OnChange;
        OnGetText = field->OnGetText;
        OnSetText = field->OnSetText;
    }
}

TAlignment ExAlignmentOf(TExHorzAlign align, TAlignment current)
{
    switch (align) {
    case haLeft: return taLeftJustify;
    case haCenter: return taCenter;
    case haRight: return taRightJustify;
    default: return current;
    }
}
