#pragma once

#include "TestDatabase.h"

class TExIBUpdate;

// The tests keep a database's schema version in a table of their own, VersaoTeste.
void CreateVersionTable(TExDatabaseLaz &db, int version = 0);
int StoredVersion(TExDatabaseLaz &db);
// Points the runner at db, reading and writing the version in VersaoTeste through
// db's own statements; scripts are split at "^".
void ConnectRunner(TExIBUpdate &update, TExDatabaseLaz &db);
// Applies the shipped "Zelpar.dbu" through the runner, every question answered
// yes; returns the number of versions applied.
int ApplyShippedUpdate(TExDatabaseLaz &db);

// The update file the build writes into the program folder.
QString ShippedUpdateFile();
// Copies a database brought up to date with the shipped update file (made once per
// executable) to path.
void CreateSchemaDatabase(const QString &path);

// A test on a fresh copy of a database brought up to date with the shipped
// "Zelpar.dbu" (applied once per executable).
class SchemaTest : public DatabaseTest
{
protected:
    void CreateDatabaseFile(const QString &path) override;
};
