/*
 * Adapts TExIBStatement to the TExQuery interface. SetDatabase creates the statement from a
 * TExDatabaseLaz and replays the stored SQL and parameter check onto it; the Do and Get overrides
 * then forward to it. Parameters and fields are thin views that read or write the statement on
 * each access and hold no value of their own. The SQL and check flag are also kept here, so they
 * survive a change of connection. m_rowsRead counts rows reached since Open, so RecordCount grows
 * as the caller moves forward.
 */
#include "ExLazQuery.h"

#include "ExDatabaseLaz.h"
#include "ExException.h"
#include "ExIBStatement.h"

namespace {

// A parameter by name: a name used twice in the text fills every position.
class TExLazQueryParam : public TExQueryParam
{
public:
    TExLazQueryParam(TExIBStatement &statement, int index, const QString &name)
        : TExQueryParam(index), m_statement(statement), m_name(name)
    {
    }
    QString Name() const override { return m_name; }
    // The type is inferred from the value currently held, not from the statement's declaration.
    // For example, a qint64 reports ftLargeint, and a type not listed reports ftUnknown.
    TExFieldType DataType() const override
    {
        const TExValue v = Value();
        if (v.Holds<QString>()) return TExFieldType::ftString;
        if (v.Holds<qint64>()) return TExFieldType::ftLargeint;
        if (v.Holds<double>()) return TExFieldType::ftFloat;
        if (v.Holds<Currency>()) return TExFieldType::ftBCD;
        if (v.Holds<QDate>()) return TExFieldType::ftDate;
        if (v.Holds<QTime>()) return TExFieldType::ftTime;
        if (v.Holds<QDateTime>()) return TExFieldType::ftDateTime;
        if (v.Holds<bool>()) return TExFieldType::ftBoolean;
        if (v.Holds<QByteArray>()) return TExFieldType::ftBlob;
        return TExFieldType::ftUnknown;
    }
    int Size() const override { return 0; }
    TExValue Value() const override
    {
        // An unnamed parameter reads its own position; a named one reads at the index ParamIndex
        // gives for its name.
        return m_statement.Param(m_name.isEmpty() ? Index() : m_statement.ParamIndex(m_name));
    }
    void SetValue(const TExValue &value) override
    {
        // Writing by name goes through SetParamByName, so the value reaches every position that
        // uses the name.
        if (m_name.isEmpty())
            m_statement.SetParam(Index(), value);
        else
            m_statement.SetParamByName(m_name, value);
    }

private:
    TExIBStatement &m_statement;
    QString m_name;
};

class TExLazQueryField : public TExQueryField
{
public:
    TExLazQueryField(TExIBStatement &statement, int index) : TExQueryField(index), m_statement(statement) {}
    QString Name() const override { return m_statement.Column(Index()).Alias; }
    TExFieldType DataType() const override { return m_statement.Column(Index()).DataType; }
    // A text field is as long as the characters its column holds, as the controls
    // count them; the bytes the engine sends for it are the binding's business.
    int Size() const override
    {
        const TExIBColumn &c = m_statement.Column(Index());
        // For example, a column with Characters 10 and Size 40 reports 10; with Characters 0 it
        // reports 40.
        return c.Characters > 0 ? c.Characters : c.Size;
    }
    TExValue Value() const override { return m_statement.Field(Index()); }

private:
    TExIBStatement &m_statement;
};

} // namespace

TExLazQuery::TExLazQuery() = default;

TExLazQuery::~TExLazQuery() = default;

void TExLazQuery::SetDatabase(TExDatabase *database)
{
    // Setting the same database is a no-op when a statement exists, or when both are null. The
    // same database without a statement falls through and gets one.
    if (database == Database() && (m_statement || !database))
        return;
    auto *laz = database ? dynamic_cast<TExDatabaseLaz *>(database) : nullptr;
    // A connection of another kind throws before any state changes.
    if (database && !laz)
        throw Exception(QStringLiteral("Conversão de classe inválida: a conexão não é do Firebird."));
    // The old statement is dropped before the new one is made, and the cached parameter names
    // become stale.
    m_statement.reset();
    m_paramNamesStale = true;
    if (laz) {
        m_statement = laz->CreateStatement();
        m_statement->SetParamCheck(m_paramCheck);
        // The new statement gets the SQL and parameter check stored here, so these survive a
        // change of connection.
        m_statement->SetSQL(m_sql);
    }
    InvalidateVars();
    m_rowsRead = 0;
    TExQuery::SetDatabase(database);
}

TExIBStatement &TExLazQuery::Stmt()
{
    // CheckDatabase runs first; a missing statement then throws, naming the class.
    CheckDatabase();
    if (!m_statement)
        throw Exception(QStringLiteral("Propriedade não configurada: %1.Database").arg(ClassName()));
    return *m_statement;
}

void TExLazQuery::DoSetSQL(const QString &sql)
{
    m_sql = sql;
    m_paramNamesStale = true;
    if (m_statement)
        m_statement->SetSQL(sql);
}

void TExLazQuery::DoSetParamCheck(bool value)
{
    // An unchanged value returns early, so the parameter names and vars are not invalidated.
    if (value == m_paramCheck)
        return;
    m_paramCheck = value;
    m_paramNamesStale = true;
    if (m_statement)
        m_statement->SetParamCheck(value);
    InvalidateVars();
}

bool TExLazQuery::GetEOF()
{
    // With no statement, the query counts as at EOF.
    return !m_statement || m_statement->Eof();
}

const QStringList &TExLazQuery::ParamNames()
{
    TExIBStatement &s = Stmt();
    if (!m_paramNamesStale)
        return m_paramNames;
    m_paramNames.clear();
    // Names are compared case-insensitively, but empty names are never merged. For example, "ID",
    // "Nome", "id" gives "ID", "Nome", while two empty names are both kept.
    for (int i = 0; i < s.ParamCount(); ++i) {
        const QString name = s.ParamName(i);
        bool seen = false;
        for (const QString &n : std::as_const(m_paramNames))
            seen = seen || (!name.isEmpty() && n.compare(name, Qt::CaseInsensitive) == 0);
        if (!seen)
            m_paramNames.append(name);
    }
    m_paramNamesStale = false;
    return m_paramNames;
}

int TExLazQuery::GetParamCount()
{
    try {
        return static_cast<int>(ParamNames().size());
    } catch (const std::exception &e) {
        // The connection handles the error first, and the error is then rethrown to the caller. A
        // database of another kind skips straight to the rethrow.
        if (auto *laz = qobject_cast<TExDatabaseLaz *>(Database()))
            laz->HandleDatabaseError(e);
        throw;
    }
}

std::unique_ptr<TExQueryParam> TExLazQuery::NewParam(int index)
{
    // value() yields an empty name for an index past the list, so that parameter falls back to
    // positional access.
    return std::make_unique<TExLazQueryParam>(Stmt(), index, ParamNames().value(index));
}

int TExLazQuery::GetFieldCount()
{
    // Fields exist only once the statement is prepared; otherwise there are none.
    return m_statement && m_statement->Prepared() ? m_statement->FieldCount() : 0;
}

std::unique_ptr<TExQueryField> TExLazQuery::NewField(int index)
{
    return std::make_unique<TExLazQueryField>(Stmt(), index);
}

qint64 TExLazQuery::GetRowsAffected()
{
    return m_statement ? m_statement->RowsAffected() : 0;
}

void TExLazQuery::DoExecSQL()
{
    Stmt().Execute();
    m_rowsRead = 0;
}

void TExLazQuery::DoOpen()
{
    Stmt().Open();
    // For a two-row result, the count is 1 after Open and 2 after the first Next. It stays 2 when
    // the next Next reaches EOF.
    m_rowsRead = m_statement->Eof() ? 0 : 1;
}

void TExLazQuery::DoClose()
{
    if (m_statement)
        m_statement->Close();
    m_rowsRead = 0;
}

void TExLazQuery::DoNext()
{
    if (!m_statement)
        return;
    m_statement->Next();
    if (!m_statement->Eof())
        ++m_rowsRead;
}

void TExLazQuery::DoReadRow(std::span<const TExRowSlot> targets, TExValue *dest, TExRowShare *share)
{
    // Without a statement, the base class reads the row.
    if (!m_statement)
        TExQuery::DoReadRow(targets, dest, share);
    else
        m_statement->ReadRow(targets, dest, share);
}
