#pragma once

#include "ExFbRef.h"
#include "ExIBCallThread.h"
#include "ExIBPrepared.h"
#include "ExSQLParamParser.h"
#include "ExValue.h"

#include <QByteArray>
#include <QString>
#include <QVector>
#include <exception>
#include <functional>
#include <memory>
#include <span>

class TExIBConnection;
class TExIBTransaction;
// The row an execution sent ahead gives back (see TExIBStatement::ExecutePostedRow).
using TExIBPostedRow = std::shared_ptr<const QByteArray>;
struct TExRowShare;
namespace ExFb {
class Status;
}

// Runs one execution for a statement: the host decides about the transaction
// (start on demand, commit a write made outside any counted transaction) and
// handles engine errors before they reach the caller. Prepare returns whether the
// statement may write (anything but a SELECT; see TExIBPrepared::MayWrite).
class TExStatementHost
{
public:
    virtual ~TExStatementHost() = default;
    virtual void RunStatement(const std::function<bool()> &prepare, const std::function<void()> &execute) = 0;
};

// One SQL statement on a connection: named parameters, execution, a result set
// read forward row by row, and the engine's count of rows affected.
class TExIBStatement
{
public:
    explicit TExIBStatement(TExIBConnection &connection, TExStatementHost *host = nullptr);
    ~TExIBStatement();
    TExIBStatement(const TExIBStatement &) = delete;
    TExIBStatement &operator=(const TExIBStatement &) = delete;

    QString SQL() const { return m_sql; }
    void SetSQL(const QString &sql);
    // Named parameters are taken from the text only while set (off for scripts whose
    // PSQL refers to variables as ":name").
    bool ParamCheck() const { return m_paramCheck; }
    void SetParamCheck(bool value);

    // The transaction the statement runs in; the connection's own unless set (a
    // look that must not end the connection's transaction runs in one of its own).
    void SetTransaction(TExIBTransaction *transaction) { m_transaction = transaction; }

    void Prepare();
    bool Prepared() const { return static_cast<bool>(m_prepared); }

    int ParamCount();
    QString ParamName(int index);
    // Index of the first position of the name, ignoring case; -1 when missing.
    int ParamIndex(const QString &name);
    TExValue Param(int index);
    void SetParam(int index, const TExValue &value);
    // Sets every position the name fills; raises when the name is missing.
    void SetParamByName(const QString &name, const TExValue &value);
    void ClearParams();

    // Runs a statement; one that returns a row (EXECUTE PROCEDURE, RETURNING)
    // leaves it as the current row.
    void Execute();
    // Opens the result set on its first row.
    void Open();
    // Runs a statement that gives exactly one row, SELECTs included, in one call: the
    // row is the current row. A SELECT that finds no row or more than one raises the
    // engine's error.
    void ExecuteOneRow();
    // Runs a statement that gives nothing back, on a server's connection without
    // waiting for its end: the caller prepares its next work meanwhile, and the
    // statement's failure is raised by the connection's WaitPosted (or by the commit).
    // Its count of rows is not known. Anywhere else, and for any other statement, it
    // is Execute.
    void ExecutePosted();
    // As ExecutePosted, for a statement that gives back one row (a RETURNING, a block
    // that suspends once): the row is there once the connection's WaitPosted has
    // returned, to be read with RowField; never before. An execution that did not run
    // (one posted before it failed) leaves it empty, and RowField raises. Anywhere calls
    // cannot be posted, the statement runs at once and its row is there on return.
    TExIBPostedRow ExecutePostedRow();
    // A column of a row ExecutePostedRow gave.
    TExValue RowField(const QByteArray &row, int index);
    bool Active() const { return m_active; }
    // A result set is open on the engine (a returned row alone holds none).
    bool CursorOpen() const { return static_cast<bool>(m_cursor); }
    // Raise when the cursor was closed under the reader (a hard commit or rollback,
    // a closed connection), so that a reading loop never takes that for the end.
    bool Eof() const;
    void Next();
    void Close();

    int FieldCount();
    const TExIBColumn &Column(int index);
    int FieldIndex(const QString &name);  // by alias, ignoring case; -1 when missing
    TExValue Field(int index);
    TExValue FieldByName(const QString &name);
    // Decodes the current row's columns straight into their targets of dest; rows
    // read in one go may share their texts' blocks and their days' local time.
    void ReadRow(std::span<const TExRowSlot> targets, TExValue *dest, TExRowShare *share = nullptr);

    // The declaration of an input parameter or a result column as PSQL writes it
    // ("VARCHAR(36) CHARACTER SET UTF8", "NUMERIC(18, 4)"), for a block that hands
    // values on to this statement unchanged. Prepares the statement.
    QString ParamTypeText(int index);
    QString ColumnTypeText(int index);
    // The most characters a text parameter takes (its column's length); 0 for any
    // other type. Prepares the statement.
    int ParamMaxChars(int index);

    // Rows inserted, updated and deleted by the last execution. Asked of the engine
    // when first wanted, while the statement is prepared: through a server that is a
    // request of its own, which most executions never need.
    qint64 RowsAffected();
    // True for SELECT statements (which change nothing).
    bool IsSelect();
    // The engine's plan of the statement, as isql's SET PLAN shows it (prepares it).
    QString Plan();

private:
    friend class TExIBConnection;
    // The states of the statement's calls (see TExIBCall).
    struct TPrepareCall;
    struct TExecuteCall;
    struct TFetchCall;
    struct TRowsCall;
    struct TBlobCall;
    // Posts the execution (see ExecutePosted), with Row the buffer its row comes back
    // in; false where it cannot be posted: calls that are not, a statement of another
    // kind, a schema change, no transaction.
    bool Post(std::shared_ptr<QByteArray> *row);
    void CloseCursor();
    void FetchAhead();
    // The connection ends the cursor's transaction or the connection itself.
    void CloseCursorUnder();
    void CheckNotClosedUnder() const;
    void ReleaseHandles();
    TExIBTransaction &Transaction() const;
    void CheckConnection() const;
    enum class TRunMode { Execute, Open, OneRow };
    void Run(TRunMode mode);
    // Prepare and Execute through the host (or here without one), after closing.
    void RunHosted(const std::function<bool()> &prepare, const std::function<void()> &execute);
    TExFbRef<Firebird::IMessageMetadata> BuildInput(QByteArray &buffer);
    // The statement of the text: one the connection kept, else prepared now.
    std::unique_ptr<TExIBPrepared> Obtain(const QString &text);
    void DescribeOutput(TExIBPrepared &prepared) const;
    const QVector<TExIBColumn> &Columns() const;
    unsigned Type() const { return m_prepared ? m_prepared->Type : 0; }
    void WriteBlob(const QByteArray &bytes, void *quad);
    QByteArray ReadBlob(const void *quad);
    void CheckCurrentRow() const;
    void Decode(const TExIBColumn &column, const char *row, TExValue &dest, TExRowShare *share = nullptr);
    QString DecodeText(const TExIBColumn &column, const char *data, int length, TExRowShare *share = nullptr) const;

    TExIBConnection *m_connection;
    TExStatementHost *m_host;
    QString m_sql;
    bool m_paramCheck = true;
    TExParsedSQL m_parsed;
    QVector<TExValue> m_params;

    TExIBTransaction *m_transaction = nullptr;

    // Taken from the connection's kept statements when one of the text is there, and
    // given back to them when this statement lets it go.
    std::unique_ptr<TExIBPrepared> m_prepared;
    TExFbRef<Firebird::IResultSet> m_cursor;
    QByteArray m_row;
    std::unique_ptr<ExFb::Status> m_fetchStatus;  // kept: a status is an allocation in the client
    // Rows a connection with a request bound has fetched ahead on its own thread,
    // handed over once the fetch has ended.
    struct TFetchAhead
    {
        QByteArray Rows;  // whole rows in the engine's layout, one after another
        qsizetype Pos = 0;
        int Batch = 0;
        bool End = false;
        std::exception_ptr Error;
    } m_ahead;
    bool m_active = false;
    bool m_eof = true;
    bool m_closedUnder = false;
    qint64 m_rowsAffected = 0;
    bool m_rowsAffectedPending = false;  // the last execution's count not asked yet
    bool m_rowsAffectedUnknown = false;  // the last execution was posted
    bool m_latin1 = false;  // the connection's character set, taken when prepared
    TExIBCallSlot<TPrepareCall> m_prepareCall;
    TExIBCallSlot<TExecuteCall> m_executeCall;
    TExIBCallSlot<TFetchCall> m_fetchCall;
    TExIBCallSlot<TRowsCall> m_rowsCall;
    TExIBCallSlot<TBlobCall> m_blobCall;
};
