#pragma once

#include "ErrorOf.h"
#include "ExDatabaseError.h"
#include "ExDatabaseLaz.h"
#include "TestProgramDir.h"

#include <gtest/gtest.h>
#include <memory>

// Copies the empty template database (UTF8, dialect 3, made once per executable)
// to path.
void CreateTestDatabase(const QString &path);

// A connection set up as the program's: embedded, SYSDBA, UTF8.
std::unique_ptr<TExDatabaseLaz> NewTestConnection(const QString &path, bool commitRetain = true);

// Runs one statement on the connection and returns it (open when it has rows).
std::unique_ptr<TExIBStatement> Exec(TExDatabaseLaz &db, const QString &sql, const QList<TExValue> &params = {});
// The first column of the first row of a query.
TExValue Scalar(TExDatabaseLaz &db, const QString &sql, const QList<TExValue> &params = {});

// Restores a backup into a new database through a services manager ("service_mgr":
// the embedded engine; "host/port:service_mgr": a server, which reads and writes the
// files by its own paths), so a test can read what the backup holds.
void RestoreBackup(const QString &backup, const QString &database, const QString &service = QStringLiteral("service_mgr"),
                   const QString &password = QString());

// What a test looks at in an error of the engine.
struct DbError
{
    QString Message;
    qint64 GDSErrorCode = 0;
    int SQLCode = 0;
};

// The engine error that action throws, with its codes; all empty when it throws none.
// Anything else it throws fails the test.
template <typename Action>
DbError DbErrorOf(Action &&action, const std::source_location where = std::source_location::current())
{
    return test_support::Caught<EIBDatabaseError>(
        std::forward<Action>(action),
        [](const EIBDatabaseError &e) { return DbError{e.Message(), e.GDSErrorCode(), e.SQLCode()}; }, where);
}

// The rungs of the test ladder: a program folder (TestProgramDir), then this, a
// fresh "Dados.fdb" in it with an open connection `db`; SchemaTest brings the file
// to the shipped schema and DataModuleTest opens it through the data module.
class DatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The rungs above make another file or another connection.
    virtual void CreateDatabaseFile(const QString &path);
    virtual void Connect();

    QString DatabasePath() const { return m_dir.File(QStringLiteral("Dados.fdb")); }

    // Exec and Scalar on this test's connection; the forms that name a connection
    // stay in reach for the others.
    std::unique_ptr<TExIBStatement> Exec(const QString &sql, const QList<TExValue> &params = {}) const
    {
        return ::Exec(*db, sql, params);
    }
    TExValue Scalar(const QString &sql, const QList<TExValue> &params = {}) const { return ::Scalar(*db, sql, params); }
    static std::unique_ptr<TExIBStatement> Exec(TExDatabaseLaz &other, const QString &sql,
                                                const QList<TExValue> &params = {})
    {
        return ::Exec(other, sql, params);
    }
    static TExValue Scalar(TExDatabaseLaz &other, const QString &sql, const QList<TExValue> &params = {})
    {
        return ::Scalar(other, sql, params);
    }

    TestProgramDir m_dir;
    // The connection under test. Shared, so that the data-module rung can point it at
    // the module's own connection without owning it.
    std::shared_ptr<TExDatabaseLaz> db;
};
