#pragma once

#include "ExDBUpdate.h"
#include "ExDatabaseLaz.h"

#include <QPointer>
#include <QStringList>

class TExIBTransaction;

// The schema update over our Firebird connection. Each item runs in one counted
// transaction of Database, so that the version write made by OnWriteVersion
// through Database's own statements commits together with the script (a write
// outside a counted transaction would be committed at once). The in-use check
// looks at MON$ATTACHMENTS in a fresh transaction each time, since the engine
// keeps one monitoring snapshot for a transaction's whole life.
class TExIBUpdate : public TExDBUpdate
{
    Q_OBJECT
public:
    explicit TExIBUpdate(QObject *owner = nullptr);
    ~TExIBUpdate() override;

    // Not owned; cleared when the connection is destroyed.
    TExDatabaseLaz *Database() const { return m_database.data(); }
    void SetDatabase(TExDatabaseLaz *database) { m_database = database; }
    // The connection's one engine transaction (none without Database).
    TExIBTransaction *Transaction() const;

    // Connections that use the database now, this one included; the update goes on
    // only while it is 1.
    int ConnectionsInUse();

    // The statements of a script: split at every occurrence of the delimiter's
    // first character, pieces kept as they stand, blank ones left out.
    static QStringList ScriptStatements(const QString &script, QChar delimiter);

    static QString InUseMessage();

protected:
    void Connect() override;
    void Disconnect() override;
    void StartTransaction() override;
    void Commit() override;
    void Rollback() override;
    void CheckDatabaseInUse() override;
    void RunScript(const QString &script) override;
    void LogError(const QString &text) override;

private:
    TExDatabaseLaz &CheckDatabase() const;

    QPointer<TExDatabaseLaz> m_database;
};
