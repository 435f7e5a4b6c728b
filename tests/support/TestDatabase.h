#pragma once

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

// A test with its own program folder holding a fresh "Dados.fdb", and a connection to it.
class DatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    QString DatabasePath() const { return m_dir.File(QStringLiteral("Dados.fdb")); }

    TestProgramDir m_dir;
    std::unique_ptr<TExDatabaseLaz> db;
};
