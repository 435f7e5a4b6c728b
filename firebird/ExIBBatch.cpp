#include "ExIBBatch.h"

#include "ExDatabaseError.h"
#include "ExDatabaseLaz.h"
#include "ExIBConnection.h"
#include "ExIBStatement.h"
#include "ExSQLParamParser.h"
#include "ExTransGuard.h"

#include <ibase.h>
#include <optional>
#include <utility>

namespace {

// The engine refuses a request that names too many tables (255 contexts; an UPDATE
// OR INSERT takes three) or that is too large.
bool BlockTooLarge(const EIBDatabaseError &e)
{
    return e.HasGDSErrorCode(isc_too_many_contexts) || e.HasGDSErrorCode(isc_imp_exc);
}

// The UPDATE OR INSERTs one block may hold: the engine takes 255 tables (contexts)
// a request, three each.
constexpr int kUpdateOrInsertRows = 80;
// The UPDATEs and DELETEs a block the batch chooses itself holds: two contexts each.
constexpr int kUpdateRows = 120;

// The lengths a batch gives its blocks when the caller leaves it to the statement, the
// longest first: each divides 480, so that rows queued in multiples of 480 go in whole
// blocks, and the longest keeps an INSERT or a SELECT of one table (a context each)
// within the engine's 255.
constexpr int kBlockRows[] = {240, 160, 120, 80, 60, 48, 40, 32};
// The engine compiles a block in some 0.03 ms for each parameter of each execution it
// holds (and about two parameters' worth for the execution itself), once a length; a
// block through a server costs a round trip of some 0.35 ms that the server spends
// waiting. For N executions in blocks of B, N / B round trips and the compile of B
// cost least where B x B x (parameters + 2) comes to about 12 x N.
constexpr qint64 kRoundTripPerCompiledParam = 12;
constexpr int kCompiledParamsPerExecution = 2;
QString Param(int row, int position)
{
    return QStringLiteral("P%1_%2").arg(row).arg(position);
}

// The block's one row holds every execution's values, execution after execution.
QString Output(int row, int column)
{
    return QStringLiteral("R%1_%2").arg(row).arg(column);
}

} // namespace

TExIBBatch::TExIBBatch(TExDatabaseLaz &database, const QString &sql, int groupRows)
    : m_database(database), m_sql(sql), m_groupRows(std::max(0, groupRows)), m_maxRows(kBlockRows[0])
{
    // An UPDATE OR INSERT names its table three times: a block of more than 83 of them
    // would be refused after a costly compile. 80 divides the usual group sizes.
    const QString text = sql.trimmed();
    if (text.startsWith(QStringLiteral("UPDATE OR INSERT"), Qt::CaseInsensitive)) {
        m_maxRows = kUpdateOrInsertRows;
        if (m_groupRows > 0)
            m_groupRows = std::min(m_groupRows, kUpdateOrInsertRows);
    } else if (text.startsWith(QStringLiteral("UPDATE"), Qt::CaseInsensitive) ||
               text.startsWith(QStringLiteral("DELETE"), Qt::CaseInsensitive)) {
        m_maxRows = kUpdateRows;  // twice: what it reads and what it changes
    }
}

TExIBBatch::~TExIBBatch()
{
    if (m_posted)
        m_database.Connection().DiscardPosted();
}

void TExIBBatch::Describe()
{
    if (m_described)
        return;
    m_statement = m_database.CreateStatement(m_sql);
    m_statement->Prepare();
    m_scalar = m_statement->IsSelect();
    if (m_scalar && m_statement->FieldCount() != 1)
        throw EDatabaseError(QStringLiteral("Uma consulta em bloco deve ter uma só coluna."), m_sql);
    for (int i = 0; i < m_statement->ParamCount(); ++i)
        m_paramTypes << m_statement->ParamTypeText(i);
    for (int i = 0; i < m_statement->FieldCount(); ++i)
        m_outputTypes << m_statement->ColumnTypeText(i);
    for (int i = 0; i < m_statement->ParamCount(); ++i)
        m_paramNames << m_statement->ParamName(i);
    if (m_groupRows == 0) {
        const qint64 perExecution = m_paramTypes.size() + kCompiledParamsPerExecution;
        m_groupRows = kBlockRows[std::size(kBlockRows) - 1];
        for (const qint64 rows : kBlockRows) {
            if (rows <= m_maxRows && rows * rows * perExecution <= kRoundTripPerCompiledParam * m_expected) {
                m_groupRows = static_cast<int>(rows);
                break;
            }
        }
    }
    m_described = true;
}

int TExIBBatch::ParamCount()
{
    Describe();
    return m_paramTypes.size();
}

int TExIBBatch::ParamIndex(const QString &name)
{
    Describe();
    return m_statement->ParamIndex(name);
}

QVector<TExValue> TExIBBatch::NewRow()
{
    return QVector<TExValue>(ParamCount());
}

void TExIBBatch::SetByName(QVector<TExValue> &values, const QString &name, const TExValue &value)
{
    const int count = ParamCount();
    values.resize(count);
    bool found = false;
    for (int i = 0; i < count; ++i) {
        // Names are identifiers: of another length they differ without comparing.
        const QString &candidate = m_paramNames[i];
        if (candidate.size() == name.size() && candidate.compare(name, Qt::CaseInsensitive) == 0) {
            values[i] = value;
            found = true;
        }
    }
    if (!found)
        throw EDatabaseError(QStringLiteral("Parâmetro não encontrado: %1").arg(name), m_sql);
}

void TExIBBatch::Add(QVector<TExValue> values)
{
    values.resize(ParamCount());
    m_pending.append(std::move(values));
    if (m_pending.size() >= m_groupRows && CanPost())
        PostGroup(m_groupRows);
}

bool TExIBBatch::CanPost()
{
    return m_sendAhead && m_database.TransCount() > 0 && m_database.Connection().CanPost();
}

void TExIBBatch::Send()
{
    if (!CanPost())
        return;
    // A group the engine refuses as too large halves the groups and is sent again.
    while (!m_pending.isEmpty())
        PostGroup(static_cast<int>(std::min<qsizetype>(m_groupRows, m_pending.size())));
}

void TExIBBatch::Clear()
{
    m_pending.clear();
    m_postedRows.clear();
    if (std::exchange(m_posted, false))
        m_database.Connection().DiscardPosted();
}

void TExIBBatch::PostGroup(int rows)
{
    TExIBStatement *block = BlockOrHalve(rows);
    if (!block)
        return;  // sent again in the groups the engine takes
    SetGroupParams(*block, 0, rows);
    m_posted = true;
    if (m_outputTypes.isEmpty())
        block->ExecutePosted();
    else
        m_postedRows.append({block, block->ExecutePostedRow(), rows});
    m_pending.remove(0, rows);
}

void TExIBBatch::TakePostedRows(QVector<QVector<TExValue>> &results)
{
    const int columns = static_cast<int>(m_outputTypes.size());
    for (const TPostedRow &posted : std::as_const(m_postedRows)) {
        for (int r = 0; r < posted.Rows; ++r) {
            QVector<TExValue> row(columns);
            for (int c = 0; c < columns; ++c)
                row[c] = posted.Block->RowField(*posted.Row, r * columns + c);
            results.append(std::move(row));
        }
    }
    m_postedRows.clear();
}

void TExIBBatch::SetGroupParams(TExIBStatement &block, int first, int rows)
{
    const int count = m_paramTypes.size();
    for (int r = 0; r < rows; ++r) {
        const QVector<TExValue> &values = m_pending[first + r];
        for (int k = 0; k < count; ++k)
            block.SetParam(r * count + k, values[k]);
    }
}

QString TExIBBatch::BlockSQL(int rows)
{
    Describe();
    const TExParsedSQL parsed = ParseSQLParams(m_sql);
    QStringList header;
    QString body;
    for (int r = 0; r < rows; ++r) {
        for (int k = 0; k < m_paramTypes.size(); ++k)
            header << Param(r, k) + QLatin1Char(' ') + m_paramTypes[k] + QStringLiteral(" = ?");
        QString statement;
        qsizetype from = 0;
        for (int k = 0; k < parsed.Markers.size(); ++k) {
            statement += QStringView(parsed.Text).mid(from, parsed.Markers[k] - from);
            statement += QLatin1Char(':') + Param(r, k);
            from = parsed.Markers[k] + 1;
        }
        statement += QStringView(parsed.Text).mid(from);
        statement = statement.trimmed();
        if (statement.endsWith(QLatin1Char(';')))
            statement.chop(1);
        body += QStringLiteral("  ");
        if (m_scalar) {
            body += Output(r, 0) + QStringLiteral(" = (") + statement + QStringLiteral(");");
        } else if (!m_outputTypes.isEmpty()) {
            // An UPDATE that changes no row assigns nothing: its values stay NULL.
            QStringList into;
            for (int c = 0; c < m_outputTypes.size(); ++c)
                into << QLatin1Char(':') + Output(r, c);
            body += statement + QStringLiteral(" INTO ") + into.join(QStringLiteral(", ")) + QLatin1Char(';');
        } else {
            body += statement + QLatin1Char(';');
        }
        body += QLatin1Char('\n');
    }
    QString text = QStringLiteral("EXECUTE BLOCK");
    if (!header.isEmpty())
        text += QStringLiteral(" (") + header.join(QStringLiteral(", ")) + QLatin1Char(')');
    if (!m_outputTypes.isEmpty()) {
        QStringList returns;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < m_outputTypes.size(); ++c)
                returns << Output(r, c) + QLatin1Char(' ') + m_outputTypes[c];
        text += QStringLiteral(" RETURNS (") + returns.join(QStringLiteral(", ")) + QLatin1Char(')');
        // One row for all the executions, which comes back with the answer to the
        // execution: no cursor and no fetch.
        body += QStringLiteral("  SUSPEND;\n");
    }
    return text + QStringLiteral(" AS\nBEGIN\n") + body + QStringLiteral("END");
}

TExIBStatement &TExIBBatch::Block(int rows)
{
    std::unique_ptr<TExIBStatement> &block = m_blocks[rows];
    if (!block) {
        auto made = m_database.CreateStatement(BlockSQL(rows));
        made->SetParamCheck(false);  // the body's ":P0_0" are the block's own variables
        made->Prepare();
        block = std::move(made);
    }
    return *block;
}

TExIBStatement *TExIBBatch::BlockOrHalve(int rows)
{
    try {
        return &Block(rows);
    } catch (const EIBDatabaseError &e) {
        if (rows == 1 || !BlockTooLarge(e))
            throw;
        m_blocks.erase(rows);
        m_groupRows = rows / 2;
        return nullptr;
    }
}

void TExIBBatch::RunGroup(int first, int rows, QVector<QVector<TExValue>> &results)
{
    TExIBStatement &block = Block(rows);
    SetGroupParams(block, first, rows);
    if (m_outputTypes.isEmpty()) {
        block.Execute();
        return;
    }
    block.ExecuteOneRow();
    const int columns = static_cast<int>(m_outputTypes.size());
    for (int r = 0; r < rows; ++r) {
        QVector<TExValue> row(columns);
        for (int c = 0; c < columns; ++c)
            row[c] = block.Field(r * columns + c);
        results.append(std::move(row));
    }
    block.Close();
}

QVector<QVector<TExValue>> TExIBBatch::Execute()
{
    QVector<QVector<TExValue>> results;
    if (m_pending.isEmpty() && !m_posted)
        return results;
    const auto clear = [this] {
        m_pending.clear();
        m_postedRows.clear();
    };
    try {
        Describe();
        // The groups sent without waiting: their failure first, so that no group
        // after it runs.
        if (std::exchange(m_posted, false)) {
            try {
                m_database.Connection().WaitPosted(QStringLiteral("Execute"));
            } catch (const std::exception &e) {
                m_database.HandleDatabaseError(e);
                throw;
            }
            // The first executions' values, which came back with the groups sent ahead.
            TakePostedRows(results);
        }
        // Outside a unit of work the executions are one, committed together.
        std::optional<TExTransGuard> unit;
        if (m_database.TransCount() == 0)
            unit.emplace(m_database);
        for (int first = 0; first < m_pending.size();) {
            const int rows = static_cast<int>(std::min<qsizetype>(m_groupRows, m_pending.size() - first));
            if (!BlockOrHalve(rows))
                continue;
            RunGroup(first, rows, results);
            first += rows;
        }
        if (unit)
            unit->Commit();
    } catch (...) {
        clear();
        throw;
    }
    clear();
    return results;
}
