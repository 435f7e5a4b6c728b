/*
 * Creates a Firebird database file and then, over a separate connection, its Config table, the
 * table that holds the schema version; ComandoTabelaConfig supplies that statement and is also
 * exported.
 */
#include "BancoVazio.h"

#include "ExDatabaseLaz.h"
#include "ExIBConnection.h"
#include "ExQuery.h"

QString ComandoTabelaConfig()
{
    return QStringLiteral("CREATE TABLE Config (\n"
                          "  Nome VARCHAR(50) NOT NULL,\n"
                          "  Valor VARCHAR(4000),\n"
                          "  MD5 VARCHAR(32),\n"
                          "  CONSTRAINT PK_CONFIG PRIMARY KEY (Nome)\n"
                          ")");
}

void CriarBancoVazio(const QString &path, const QString &userName, const QString &password)
{
    TExIBConnection::CreateDatabase(path, userName, password);
    TExDatabaseLaz db;
    db.SetDatabaseName(path);
    db.SetUserName(userName);
    db.SetPassword(password);
    db.SetCharSet(QStringLiteral("UTF8"));
    // The connection uses UTF8, so text written through it is stored as UTF-8.
    db.Open();
    auto query = db.CreateQuery();
    query->SetSQL(ComandoTabelaConfig());
    query->ExecSQL();  // outside a counted transaction: committed at once
    query.reset();
    db.Close();
}
