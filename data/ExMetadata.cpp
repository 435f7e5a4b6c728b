/*
 * Holds a table description's fields and builds its statements from them: a select with joins,
 * filters and order, a single-row select by key, and insert, update and delete against the write
 * table. Each builder first checks that a table name and at least one field are set, and throws
 * otherwise. Columns come from each field's Origin or GetColumnName, parameters from its
 * FieldName, with OLD_ in front for the values as read.
 */
#include "ExMetadata.h"

#include "ExException.h"
#include "ExLogFile.h"

namespace {

const QChar CR = QLatin1Char('\r');

[[noreturn]] void RaiseNotConfigured(const QString &name)
{
    throw Exception(QStringLiteral("Propriedade não configurada: %1").arg(name));
}

} // namespace

TExMetadata::TExMetadata(QObject *owner) : QObject(owner) {}

TExMetadata::~TExMetadata() = default;

TExMetaField &TExMetadata::AddField()
{
    // The list owns each description; the returned reference stays valid when later additions grow
    // the vector, since only the pointers move.
    m_fields.push_back(std::make_unique<TExMetaField>());
    return *m_fields.back();
}

void TExMetadata::SetFields(const TExMetadata &source)
{
    // Existing descriptions are dropped; each source description is copied by Assign into a fresh
    // one.
    m_fields.clear();
    for (const auto &field : source.m_fields)
        AddField().Assign(*field);
}

int TExMetadata::IndexOf(const QString &fieldName) const
{
    // Linear search without case; the first match wins, so a duplicate name hides later ones.
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i]->FieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

TExMetaField *TExMetadata::FindField(const QString &fieldName) const
{
    const int index = IndexOf(fieldName);
    return index < 0 ? nullptr : m_fields[static_cast<size_t>(index)].get();
}

void TExMetadata::SetModified(bool value)
{
    for (const auto &field : m_fields)
        field->SetModified(value);
}

QString TExMetadata::CombineConditions(const QStringList &conditions)
{
    QString combined;
    for (const QString &condition : conditions) {
        if (condition.trimmed().isEmpty())
            continue;
        // Each further condition wraps what is built: A, B, C give "(((A)) AND (B)) AND (C)";
        // blank ones are skipped, and all blank gives empty text.
        if (!combined.isEmpty())
            combined = QLatin1Char('(') + combined + QStringLiteral(") AND ");
        combined += QLatin1Char('(') + condition + QLatin1Char(')');
    }
    return combined;
}

void TExMetadata::CheckBuild() const
{
    if (m_tableName.trimmed().isEmpty())
        RaiseNotConfigured(TExLogFile::SenderPath(this) + QStringLiteral(".TableName"));
    if (m_fields.empty())
        RaiseNotConfigured(objectName() + QStringLiteral(".Fields"));
}

QString TExMetadata::JoinsText() const
{
    QString text;
    for (const QString &line : m_joins)
        text += line + QStringLiteral("\r\n");
    return text;
}

QString TExMetadata::WriteTable() const
{
    return m_updateTable.isEmpty() ? m_tableName : m_updateTable;
}

QStringList TExMetadata::ColumnList() const
{
    QStringList columns;
    for (const auto &field : m_fields) {
        // Calculated fields have no column and are left out of every select.
        if (field->Flags() & ffCalc)
            continue;
        QString column = field->Origin();
        // An alias is added only when the names differ: origin C.NOME as field NOME needs none, as
        // field NOME_CLI gives "C.NOME AS NOME_CLI".
        if (field->FieldName() != field->GetColumnName())
            column += QStringLiteral(" AS ") + field->FieldName();
        columns << column;
    }
    return columns;
}

QString TExMetadata::KeyCondition(const QString &prefix, bool byColumnName) const
{
    QStringList keys;
    for (const auto &field : m_fields)
        if (field->Flags() & ffKey)
            keys << (byColumnName ? field->GetColumnName() : field->Origin()) + QStringLiteral(" = :") + prefix +
                        field->FieldName();
    return keys.join(QStringLiteral(" AND "));
}

QString TExMetadata::BuildSelect(const QString &condition) const
{
    CheckBuild();
    QString text = QStringLiteral("SELECT") + CR + ColumnList().join(QStringLiteral(",") + CR) + CR +
                   QStringLiteral("FROM ") + m_tableName;
    const QString joins = JoinsText();
    if (!joins.trimmed().isEmpty())
        text += CR + joins.trimmed();
    // The constant filter, the filter and the caller's condition must all hold.
    const QString where = CombineConditions({m_constFilter, m_filter, condition});
    if (!where.isEmpty())
        text += CR + QStringLiteral("WHERE") + CR + where;
    if (!m_order.isEmpty())
        text += CR + QStringLiteral("ORDER BY ") + m_order;
    return text;
}

QString TExMetadata::BuildRefreshSelect(const QString &condition) const
{
    CheckBuild();
    QString text = QStringLiteral("SELECT ") + ColumnList().join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
                   m_tableName;
    const QString joins = JoinsText();
    if (!joins.trimmed().isEmpty())
        text += QLatin1Char(' ') + joins;
    // Key parameters carry no prefix, so the row is read by the key values as they stand now.
    QString where = KeyCondition(QString(), false);
    if (!condition.trimmed().isEmpty())
        where = CombineConditions({where, condition});
    text += QStringLiteral(" WHERE ") + where;
    if (!m_order.isEmpty())
        text += QStringLiteral(" ORDER BY ") + m_order;
    return text;
}

QString TExMetadata::BuildInsert() const
{
    CheckBuild();
    QStringList columns, values;
    for (const auto &field : m_fields) {
        if (!(field->Flags() & ffInsert))
            continue;
        columns << field->GetColumnName();
        values << QLatin1Char(':') + field->FieldName();
    }
    // No field flagged for insert gives an empty statement.
    if (columns.isEmpty())
        return QString();
    return QStringLiteral("INSERT INTO ") + WriteTable() + QLatin1Char('(') + columns.join(QStringLiteral(", ")) +
           QStringLiteral(") VALUES(") + values.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QString TExMetadata::BuildUpdate() const
{
    CheckBuild();
    QStringList sets;
    // The row is written only while it still holds what was read of the columns the
    // update writes: a row another user or connection changed meanwhile is affected
    // by no row, and so never overwritten silently.
    QStringList unchanged;
    for (const auto &field : m_fields)
        if ((field->Flags() & ffModify) && field->Modified()) {
            sets << field->GetColumnName() + QStringLiteral(" = :") + field->FieldName();
            // Key columns are checked by the OLD_ key condition instead, so they are not listed
            // twice.
            if (!(field->Flags() & ffKey))
                unchanged << field->GetColumnName() + QStringLiteral(" IS NOT DISTINCT FROM :OLD_") +
                                 field->FieldName();
        }
    if (sets.isEmpty())
        return QString();
    const QString key = KeyCondition(QStringLiteral("OLD_"), true);
    // The key conditions come first; with no key field only the unchanged checks remain.
    if (!key.isEmpty())
        unchanged.prepend(key);
    return QStringLiteral("UPDATE ") + WriteTable() + QStringLiteral(" SET ") + sets.join(QStringLiteral(", ")) +
           QStringLiteral(" WHERE ") + unchanged.join(QStringLiteral(" AND "));
}

QString TExMetadata::BuildDelete() const
{
    CheckBuild();
    // Deletes by the old key values, using bare column names of the write table.
    return QStringLiteral("DELETE FROM ") + WriteTable() + QStringLiteral(" WHERE ") +
           KeyCondition(QStringLiteral("OLD_"), true);
}
