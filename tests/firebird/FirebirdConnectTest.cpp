/*
 * Tests how a Firebird connection hands its server, port and database to the connector, what a
 * failed open reports, and which events fire when BeginTrans opens a closed connection. The first
 * two tests open a file that does not exist, so Open throws, yet the connector still shows what it
 * was set up with.
 */
#include "ExDatabaseError.h"
#include "TestDatabase.h"

TEST(FirebirdConnect, ServerNamePortAndDatabaseNameReachTheConnector)
{
    TestProgramDir dir;
    const QString missing = dir.File("nao-existe.fdb");
    const struct
    {
        const char *Server;
        int Port;
        const char *Host;
        const char *PortParam;  // nullptr: no "Port" parameter
        QString Database;
    } cases[] = {
        {"", 2817, "", "2817", missing},
        {"127.0.0.1", 3050, "127.0.0.1", "3050", missing},
        {"127.0.0.1", 3051, "", nullptr, "127.0.0.1/3051:" + missing},
        {"127.0.0.1", 0, "", nullptr, "127.0.0.1:" + missing},
        {"", 0, "", nullptr, missing},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Server + std::to_string(c.Port));
        auto db = NewTestConnection(missing);
        db->SetServerName(c.Server);
        db->SetServerPort(c.Port);
        // Open fails on the missing file, but the checks below read what the connector was given
        // before it failed.
        EXPECT_THROW(db->Open(), EDatabaseError);
        TExIBConnection &connector = db->Connection();
        EXPECT_EQ(connector.HostName(), c.Host);
        EXPECT_EQ(connector.Params().contains("Port"), c.PortParam != nullptr);
        if (c.PortParam) {
            EXPECT_EQ(connector.Params().value("Port"), c.PortParam);
        }
        EXPECT_EQ(connector.DatabaseName(), c.Database);
    }
    // ConnectionString writes "server/port:path" for a nonzero port and "server:path" for zero.
    EXPECT_EQ(TExDatabaseLaz::ConnectionString("srv", 3051, "C:\\Dados.fdb"), "srv/3051:C:\\Dados.fdb");
    EXPECT_EQ(TExDatabaseLaz::ConnectionString("srv", 0, "C:\\Dados.fdb"), "srv:C:\\Dados.fdb");
}

TEST(FirebirdConnect, FailureGivesTheEngineMessageAndTheAdvice)
{
    TestProgramDir dir;
    auto db = NewTestConnection(dir.File("nao-existe.fdb"));
    const DbError error = DbErrorOf([&] { db->Open(); });
    EXPECT_TRUE(error.Message.contains("nao-existe.fdb")) << error.Message.toStdString();
    // The engine's text comes first, then two "\n\r" pairs, then the advice.
    EXPECT_TRUE(error.Message.endsWith("\n\r\n\r" + TExDatabaseLaz::ConnectAdvice()));
    EXPECT_NE(error.GDSErrorCode, 0);
    EXPECT_FALSE(db->Connected());
}

TEST(FirebirdConnect, BeginTransOpensAClosedConnectionAndEventsFire)
{
    TestProgramDir dir;
    CreateTestDatabase(dir.File("Dados.fdb"));
    auto db = NewTestConnection(dir.File("Dados.fdb"));
    QStringList events;
    db->BeforeConnect = [&](QObject *) { events << "before connect"; };
    db->AfterConnect = [&](QObject *) { events << "after connect"; };
    db->BeforeDisconnect = [&](QObject *) { events << "before disconnect"; };
    db->AfterDisconnect = [&](QObject *) { events << "after disconnect"; };
    // BeginTrans on a closed connection opens it first, so the two connect events fire here.
    db->BeginTrans();
    EXPECT_TRUE(db->Connected());
    db->CommitTrans();
    db->Close();
    // The commit adds no event to the list; only Close adds the two disconnect events.
    EXPECT_EQ(events, (QStringList{"before connect", "after connect", "before disconnect", "after disconnect"}));
}
