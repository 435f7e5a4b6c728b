#pragma once

#include "ExIBStatement.h"
#include "ExValue.h"

#include <QString>
#include <QVector>
#include <map>
#include <memory>

class TExDatabaseLaz;
class TExIBStatement;

// Sends many executions of one statement to the engine in few requests: the queued
// executions go in groups as one EXECUTE BLOCK each, whose parameters carry every
// execution's values (values are never spliced into the text) and whose body is the
// statement once per execution, in order. Through a server this saves a round trip
// per execution; the rows written are those of the executions run one by one.
//
// The statement is an INSERT, UPDATE, DELETE or UPDATE OR INSERT, with or without
// RETURNING, or a SELECT of one column that finds at most one row (a scalar). A
// statement that returns values gives back each execution's row, in order; NULLs
// when the SELECT found nothing or the UPDATE changed no row.
//
// A group that fails raises the engine's error, with nothing of that group written;
// the groups before it stay (the caller's savepoint or transaction decides about
// them). Outside any counted transaction the executions are committed together.
//
// Through a server, inside a unit of work, a batch told to send ahead sends each whole
// group as soon as it is queued, without waiting for the server's end of it: the caller
// queues the next rows while the server writes these. Their failure is raised by
// Execute (or by the commit), and no group after a failed one runs. A statement that
// returns values gives them with Execute, once every group sent ahead has ended. The
// groups run in the order they are sent, whatever their batch: a caller whose batches
// depend on one another sends ahead only where what a group needs was sent before it
// (Send sends a batch's last, shorter group).
class TExIBBatch
{
public:
    // GroupRows: the most executions in one block; fewer are sent when the engine
    // refuses a block that large (its limit on the tables a request names). Without
    // it (0), a block holds 32, or more when the caller expects many (SetExpected).
    TExIBBatch(TExDatabaseLaz &database, const QString &sql, int groupRows = 0);
    ~TExIBBatch();
    TExIBBatch(const TExIBBatch &) = delete;
    TExIBBatch &operator=(const TExIBBatch &) = delete;

    const QString &SQL() const { return m_sql; }
    int ParamCount();
    // The first position of the name, ignoring case; -1 when missing.
    int ParamIndex(const QString &name);

    // One execution's values, all NULL.
    QVector<TExValue> NewRow();
    // Sets every position the name fills; raises when the name is missing.
    void SetByName(QVector<TExValue> &values, const QString &name, const TExValue &value);
    // Whole groups go as soon as they are queued, without waiting (see above).
    void SetSendAhead(bool value) { m_sendAhead = value; }
    // The executions the caller expects to queue in all, before the first: a block
    // takes the engine about as long to compile as it has parameters, once a length,
    // while each block through a server is a round trip. Without GroupRows, a block
    // then holds from 32 to 240 executions (80 of an UPDATE OR INSERT, 120 of another
    // UPDATE or a DELETE), more the more are expected and the fewer parameters each
    // has, a length that divides 480.
    void SetExpected(qsizetype executions) { m_expected = executions; }
    // Queues one execution with its values by position (missing ones are NULL).
    void Add(QVector<TExValue> values);
    // Sends every queued execution without waiting, where the batch sends ahead.
    void Send();
    qsizetype Pending() const { return m_pending.size(); }
    // Drops the queued executions, and the failure of any group sent without waiting.
    void Clear();

    // Runs and clears the queued executions; the values each returned, one row per
    // execution (none for a statement that returns nothing). On error the queue is
    // cleared too.
    QVector<QVector<TExValue>> Execute();

    // The block that runs Rows executions (for the log and the tests).
    QString BlockSQL(int rows);

private:
    void Describe();
    void SetGroupParams(TExIBStatement &block, int first, int rows);
    bool CanPost();
    void PostGroup(int rows);
    TExIBStatement &Block(int rows);
    // The block of Rows executions; null when the engine refuses one that large, the
    // groups then halved.
    TExIBStatement *BlockOrHalve(int rows);
    void RunGroup(int first, int rows, QVector<QVector<TExValue>> &results);
    // Appends the values of the groups sent ahead, once they have ended.
    void TakePostedRows(QVector<QVector<TExValue>> &results);

    TExDatabaseLaz &m_database;
    QString m_sql;
    int m_groupRows;  // 0 until the statement's parameters are known
    int m_maxRows;  // the longest block the batch chooses itself
    qsizetype m_expected = 0;
    std::unique_ptr<TExIBStatement> m_statement;  // the statement itself, for its description
    bool m_described = false;
    bool m_scalar = false;  // a SELECT: its value is assigned
    QStringList m_paramTypes, m_outputTypes, m_paramNames;
    QVector<QVector<TExValue>> m_pending;
    bool m_sendAhead = false;
    bool m_posted = false;  // groups sent without waiting since the last Execute
    // The groups sent ahead of a statement that returns values, in order, with the row
    // each gives back once it has ended.
    struct TPostedRow
    {
        TExIBStatement *Block;
        TExIBPostedRow Row;
        int Rows;
    };
    QVector<TPostedRow> m_postedRows;
    std::map<int, std::unique_ptr<TExIBStatement>> m_blocks;
};
