/*
 * Implements the engine-independent half of a statement: text changes, the parameter and column
 * wrapper lists built on demand, the open/exec/close order and parameter cleanup. Engine work goes
 * to the Do/Get hooks. Each list is rebuilt when it is flagged stale or is empty, so a reference
 * it gives out holds only until the next text change, Open, ExecSQL or Close.
 */
#include "ExQuery.h"

#include "DbFieldText.h"
#include "ExDatabase.h"
#include "ExException.h"

void TExQuery::SetSQL(const QString &sql)
{
    // Trimmed texts are compared, so a change of leading or trailing whitespace alone keeps the
    // current parameter wrappers and their values.
    if (GetSQL().trimmed() == sql.trimmed())
        return;
    DoSetSQL(sql);
    InvalidateVars();
}

void TExQuery::InvalidateVars()
{
    m_params.Clear();
    m_fields.Clear();
    m_paramsStale = m_fieldsStale = true;
}

void TExQuery::AddSQL(const QString &line)
{
    const QString old = GetSQL();
    // Example: text "SELECT *" plus line "FROM T" gives "SELECT *\r\nFROM T". The change goes
    // through SetSQL, so an empty line added to a non-empty text trims to the same text and
    // changes nothing.
    SetSQL(old.isEmpty() ? line : old + QStringLiteral("\r\n") + line);
}

int TExQuery::ParamCount()
{
    // Raises without a database and lets the database connect before the engine is asked for the
    // count.
    CheckDatabase();
    return GetParamCount();
}

TExQueryVars<TExQueryParam> &TExQuery::Params()
{
    // An empty list is also rebuilt, so a statement with no parameters asks the engine again on
    // each call.
    if (m_paramsStale || m_params.Count() == 0) {
        m_params.Clear();
        // The count goes through ParamCount, which checks the connection; Fields below calls
        // GetFieldCount without that check.
        const int count = ParamCount();
        for (int i = 0; i < count; ++i)
            m_params.Add(NewParam(i));
        m_paramsStale = false;
    }
    return m_params;
}

TExQueryVars<TExQueryField> &TExQuery::Fields()
{
    if (m_fieldsStale || m_fields.Count() == 0) {
        m_fields.Clear();
        const int count = GetFieldCount();
        for (int i = 0; i < count; ++i)
            m_fields.Add(NewField(i));
        m_fieldsStale = false;
    }
    return m_fields;
}

TExQueryParam &TExQuery::ParamByName(const QString &name)
{
    TExQueryParam *param = FindParam(name);
    if (!param)
        throw Exception(QStringLiteral("Parâmetro não encontrado: %1").arg(name));
    return *param;
}

TExQueryField &TExQuery::FieldByName(const QString &name)
{
    TExQueryField *field = FindField(name);
    if (!field)
        throw Exception(QStringLiteral("Campo não encontrado: %1").arg(name));
    return *field;
}

void TExQuery::ExecSQL()
{
    // Closing first drops the earlier result set and its column wrappers, so references from
    // Fields() must not be kept past this call.
    Close();
    DoExecSQL();
}

void TExQuery::Open()
{
    Close();
    DoOpen();
}

void TExQuery::Close()
{
    DoClose();
    // Only the column wrappers are dropped here; parameter wrappers and their values stay for the
    // next run.
    m_fields.Clear();
    m_fieldsStale = true;
}

void TExQuery::TrimParams()
{
    TExQueryVars<TExQueryParam> &params = Params();
    for (int i = 0; i < params.Count(); ++i) {
        TExQueryParam &p = params[i];
        const TExValue v = p.Value();
        // Only text values are touched; NULL, numbers, dates and bytes keep their value. A text
        // that trims to nothing is cleared to NULL instead of being sent as an empty string.
        if (!v.Holds<QString>())
            continue;
        const QString text = TrimBlanks(v.Get<QString>());
        if (text.isEmpty())
            p.Clear();
        else
            p.SetValue(text);
    }
}

void TExQuery::ClearParams()
{
    TExQueryVars<TExQueryParam> &params = Params();
    for (int i = 0; i < params.Count(); ++i)
        params[i].Clear();
}

void TExQuery::CheckDatabase()
{
    if (!m_database)
        throw Exception(QStringLiteral("Propriedade não configurada: %1.Database").arg(ClassName()));
    m_database->CheckConnected();
}

void TExQuery::DoReadRow(std::span<const TExRowSlot> targets, TExValue *dest, TExRowShare *)
{
    TExQueryVars<TExQueryField> &fields = Fields();
    // One wrapper lookup and one Value() call per slot; the share argument is not used here.
    // Example: slot {Source 2, Dest 0} copies column 2 into dest[0].
    for (const TExRowSlot &slot : targets)
        dest[slot.Dest] = fields[slot.Source].Value();
}
