/*
 * Turns the record search's settings into one SQL text and names the section where its layout is
 * kept. BuildFindSelect checks the constant filter with HasTopLevelOr, then puts together the
 * column list, table, joins, WHERE, ORDER BY and ROWS in that order. FindLayoutSection joins the
 * user name with the section or table name.
 */
#include "ExFindSelect.h"

#include "ExDialogs.h"
#include "ExFindField.h"

bool HasTopLevelOr(const QString &condition)
{
    int depth = 0;
    bool quoted = false;
    const QString upper = condition.toUpper();
    // Scans once, counting parentheses and skipping quoted text, so "(A=1 OR B=2)" and "NAME='OR'"
    // give false while "A=1 OR B=2" gives true; "ORDEM" and "COR" are not matched, because the
    // letters around OR must not be letters or digits.
    for (qsizetype i = 0; i < upper.size(); ++i) {
        const QChar c = upper[i];
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        // A closing parenthesis too many puts what follows outside the caller's own.
        else if (depth <= 0 && upper.mid(i, 2) == QLatin1String("OR")
                 && (i == 0 || !upper[i - 1].isLetterOrNumber())
                 && (i + 2 >= upper.size() || !upper[i + 2].isLetterOrNumber()))
            return true;
    }
    return false;
}

QString BuildFindSelect(const TExFindFields &fields, const TExFindQuery &query)
{
    // The constant filter is ANDed without parentheses: an OR in it would escape it.
    if (HasTopLevelOr(query.ConstFilter))
        RaiseErrorFmt(QStringLiteral("O filtro fixo da pesquisa não pode ter OR fora de parênteses: %1"),
                      query.ConstFilter);
    QStringList terms;
    for (int i = 0; i < fields.Count(); ++i) {
        const TExFindField *f = fields.Items(i);
        // A column whose Origin equals its FieldName is written bare; otherwise it is "Origin AS
        // FieldName".
        terms << (f->Origin() == f->FieldName() ? f->Origin() : f->Origin() + QStringLiteral(" AS ") + f->FieldName());
    }
    QString sql = QStringLiteral("SELECT ") + terms.join(QLatin1Char(',')) + QStringLiteral(" FROM ") + query.TableName;
    if (!query.Joins.isEmpty())
        sql += QLatin1Char(' ') + query.Joins.join(QLatin1Char('\n')) + QLatin1Char('\n');
    QString c = query.Condition.trimmed();
    if (query.Required && c.isEmpty())
        RaiseError(QStringLiteral("Filtro requerido. Informe um critério de pesquisa."));
    // Condition "A=1" and ConstFilter "B=2" give " WHERE A=1 AND B=2"; when either is empty, the
    // other stands alone with no AND.
    if (!c.isEmpty() && !query.ConstFilter.isEmpty())
        c += QStringLiteral(" AND ");
    c += query.ConstFilter;
    if (!c.isEmpty())
        sql += QStringLiteral(" WHERE ") + c;
    QString o = query.OrderBy;
    if (!o.isEmpty() && !query.SubOrder.isEmpty())
        o += QLatin1Char(',');
    o += query.SubOrder;
    if (!o.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + o;
    // Rows is appended as given, so "100" gives " ROWS 100".
    if (!query.Rows.isEmpty())
        sql += QStringLiteral(" ROWS ") + query.Rows;
    return sql;
}

QString FindLayoutSection(const QString &userName, const QString &iniSection, const QString &tableName)
{
    // User "USR" with an empty section and table "CLIENTES" gives "USR:CLIENTES"; when all three
    // are empty, the result is empty.
    const QString second = iniSection.isEmpty() ? tableName : iniSection;
    if (second.isEmpty())
        return userName;
    if (userName.isEmpty())
        return second;
    return userName + QLatin1Char(':') + second;
}
