#pragma once

#include "ExDBEvents.h"
#include "ExDatabase.h"
#include "ExIBConnection.h"
#include "ExIBStatement.h"

#include <memory>

class EIBDatabaseError;

// The Firebird connection: embedded for a local path, a server with "host/port:path".
class TExDatabaseLaz : public TExDatabase, public TExStatementHost
{
    Q_OBJECT
public:
    static constexpr int DefaultPort = 3050;
    static constexpr TDBEventTypes DefaultLogEvents{detPrepare | detExecute | detCommit | detRollBack};
    static constexpr std::chrono::milliseconds DefaultRequestTimeout{30000};

    explicit TExDatabaseLaz(QObject *owner = nullptr);
    ~TExDatabaseLaz() override;

    QString ConnectorType() const { return m_connectorType; }
    void SetConnectorType(const QString &v) { m_connectorType = v; }
    TDBEventTypes LogEvents() const { return m_logEvents; }
    void SetLogEvents(TDBEventTypes v);

    TExIBConnection &Connection() { return *m_connector; }

    // How long a call to a server waits for an answer before the connection is taken
    // for lost (the embedded engine's calls have no bound); see TExIBConnection.
    std::chrono::milliseconds RequestTimeout() const { return m_requestTimeout; }
    void SetRequestTimeout(std::chrono::milliseconds v) { m_requestTimeout = v; }

    // A connection a call found lost is dropped here, by the next work; then, with no
    // counted transaction, opened again.
    void CheckConnected() override;

    // A statement on this connection: it starts the transaction on demand, commits a
    // write made outside any counted transaction at once, and passes engine errors
    // through HandleDatabaseError.
    std::unique_ptr<TExIBStatement> CreateStatement(const QString &sql = QString());
    // A TExLazQuery on this connection.
    std::unique_ptr<TExQuery> CreateQuery() override;

    // Logs the error; after a network or lost-connection error closes the connector
    // with force and reconnects when no transaction is counted, unless the server gave
    // no answer (the next work reconnects then, within its own bound).
    void HandleDatabaseError(const std::exception &e);

    void RunStatement(const std::function<bool()> &prepare, const std::function<void()> &execute) override;

    // "srv/3051:C:\Dados.fdb"; "srv:path" with port 0; the name alone without a server.
    static QString ConnectionString(const QString &serverName, int port, const QString &databaseName);

    static QString ConnectAdvice();

protected:
    bool GetConnected() const override { return m_connector->Connected(); }
    QString GetServerName() const override { return m_serverName; }
    int GetServerPort() const override { return m_serverPort; }
    QString GetDatabaseName() const override { return m_databaseName; }
    QString GetRole() const override { return m_connector->Role(); }
    QString GetUserName() const override { return m_connector->UserName(); }
    QString GetPassword() const override { return m_connector->Password(); }
    QString GetCharSet() const override { return m_connector->CharSet(); }
    TExTransIsoLevel GetTransIsoLevel() const override { return m_isoLevel; }

    void DoConnect() override;
    void DoDisconnect() override;
    void DoStartTransaction() override;
    void DoCommit() override;
    void DoRollback() override;

    void DoSetServerName(const QString &v) override { m_serverName = v; }
    void DoSetServerPort(int v) override { m_serverPort = v; }
    void DoSetDatabaseName(const QString &v) override { m_databaseName = v; }
    void DoSetRole(const QString &v) override { m_connector->SetRole(v); }
    void DoSetUserName(const QString &v) override { m_connector->SetUserName(v); }
    void DoSetPassword(const QString &v) override { m_connector->SetPassword(v); }
    void DoSetCharSet(const QString &v) override { m_connector->SetCharSet(v); }
    void DoSetTransIsoLevel(TExTransIsoLevel v) override;
    void DoSetLogActive(bool value) override;

private:
    void ApplyTransactionParams();
    void ApplyLogEvents();

    std::unique_ptr<TExIBConnection> m_connector;
    QString m_serverName;
    int m_serverPort = DefaultPort;
    QString m_databaseName;
    QString m_connectorType = QStringLiteral("ExFirebird");
    TExTransIsoLevel m_isoLevel = extilReadCommitted;
    std::chrono::milliseconds m_requestTimeout = DefaultRequestTimeout;
    TDBEventTypes m_logEvents = DefaultLogEvents;
};
