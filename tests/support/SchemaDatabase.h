#pragma once

#include "TestDatabase.h"

#include <string>

class TExDBUpdateItems;

// Runs every item of the update file on the connection, in version order: the
// script split at "^", each version in its own counted transaction, statements
// run with parameter parsing off (PSQL refers to its variables as ":name").
void ApplyUpdateItems(TExDatabaseLaz &db, TExDBUpdateItems &items);

// The update file the build writes into the program folder.
QString ShippedUpdateFile();
// Copies a database brought up to date with the shipped update file (made once per
// executable) to path.
void CreateSchemaDatabase(const QString &path);

// A test on a fresh copy of a database brought up to date with the shipped
// "Zelpar.dbu" (applied once per executable).
class SchemaTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs a statement (parameters in order) and returns it, open on its first row.
    std::unique_ptr<TExIBStatement> Run(const QString &sql, const QList<TExValue> &params = {});
    TExValue Value(const QString &sql, const QList<TExValue> &params = {});
    // The engine's message of a statement that must fail; empty when it succeeds.
    std::string Failure(const QString &sql, const QList<TExValue> &params = {});

    TestProgramDir m_dir;
    std::unique_ptr<TExDatabaseLaz> db;
};
