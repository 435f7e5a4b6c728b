#pragma once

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
class TExIBBatch
{
public:
    // GroupRows: the most executions in one block; fewer are sent when the engine
    // refuses a block that large (its limit on the tables a request names). The engine
    // takes far longer than in proportion to compile a longer block, while a block of
    // 16 already saves nearly every round trip: longer blocks cost more to compile
    // than they save, most of all on a small import.
    TExIBBatch(TExDatabaseLaz &database, const QString &sql, int groupRows = 16);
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
    // Queues one execution with its values by position (missing ones are NULL).
    void Add(QVector<TExValue> values);
    qsizetype Pending() const { return m_pending.size(); }
    void Clear() { m_pending.clear(); }

    // Runs and clears the queued executions; the values each returned, one row per
    // execution (none for a statement that returns nothing). On error the queue is
    // cleared too.
    QVector<QVector<TExValue>> Execute();

    // The block that runs Rows executions (for the log and the tests).
    QString BlockSQL(int rows);

private:
    void Describe();
    TExIBStatement &Block(int rows);
    void RunGroup(int first, int rows, QVector<QVector<TExValue>> &results);

    TExDatabaseLaz &m_database;
    QString m_sql;
    int m_groupRows;
    std::unique_ptr<TExIBStatement> m_statement;  // the statement itself, for its description
    bool m_described = false;
    bool m_scalar = false;  // a SELECT: its value is assigned
    QStringList m_paramTypes, m_outputTypes;
    QVector<QVector<TExValue>> m_pending;
    std::map<int, std::unique_ptr<TExIBStatement>> m_blocks;
};
