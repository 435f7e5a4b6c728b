/*
 * Gives each database test its own file by copying a template that is created only on the first
 * call in the process and kept in a temporary folder until exit, then opens a connection set up
 * like the program's. DatabaseTest::SetUp creates the file first and then connects, and the
 * virtual CreateDatabaseFile and Connect are where derived fixtures change either step. An
 * environment registered during static initialisation shuts the embedded engine down after the
 * last test.
 */
#include "TestDatabase.h"

#include "ExFirebirdApi.h"

#include <QFile>
#include <QTemporaryDir>
#include <ibase.h>

namespace {

// Ends the embedded engine once every test has run.
class FirebirdEnvironment : public ::testing::Environment
{
public:
    void TearDown() override { ExFb::Shutdown(); }
};

// Registration at namespace scope hands the environment to gtest before main runs, so its TearDown
// comes after every test.
const auto *const g_environment = ::testing::AddGlobalTestEnvironment(new FirebirdEnvironment);

QString TemplatePath()
{
    // Both statics are built on the first call only; the folder, and the template inside it, are
    // removed at process exit.
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = dir.filePath(QStringLiteral("template.fdb"));
        TExIBConnection::CreateDatabase(p, QStringLiteral("SYSDBA"), QString());
        return p;
    }();
    return path;
}

} // namespace

void CreateTestDatabase(const QString &path)
{
    // QFile::copy refuses to overwrite, so any earlier file is removed first.
    QFile::remove(path);
    if (!QFile::copy(TemplatePath(), path))
        throw std::runtime_error("cannot copy the template database");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

std::unique_ptr<TExDatabaseLaz> NewTestConnection(const QString &path, bool commitRetain)
{
    auto db = std::make_unique<TExDatabaseLaz>();
    db->setObjectName(QStringLiteral("Database"));
    db->SetDatabaseName(path);
    db->SetUserName(QStringLiteral("SYSDBA"));
    db->SetCharSet(QStringLiteral("UTF8"));
    db->SetCommitRetain(commitRetain);
    return db;
}

std::unique_ptr<TExIBStatement> Exec(TExDatabaseLaz &db, const QString &sql, const QList<TExValue> &params)
{
    auto statement = db.CreateStatement(sql);
    // Parameters bind by position from zero, in list order.
    for (int i = 0; i < params.size(); ++i)
        statement->SetParam(i, params[i]);
    statement->Open();
    return statement;
}

TExValue Scalar(TExDatabaseLaz &db, const QString &sql, const QList<TExValue> &params)
{
    auto statement = Exec(db, sql, params);
    // A query with no rows yields a default-constructed TExValue.
    return statement->Eof() ? TExValue() : statement->Field(0);
}

void RestoreBackup(const QString &backup, const QString &database, const QString &serviceManager,
                   const QString &password)
{
    ExFb::XpbBuilder attach(Firebird::IXpbBuilder::SPB_ATTACH);
    attach.String(isc_spb_user_name, "SYSDBA");
    if (!password.isEmpty())
        attach.String(isc_spb_password, password.toUtf8());
    ExFb::XpbBuilder start(Firebird::IXpbBuilder::SPB_START);
    start.Tag(isc_action_svc_restore);
    start.String(isc_spb_bkp_file, backup.toUtf8());
    start.String(isc_spb_dbname, database.toUtf8());
    start.Int(isc_spb_options, isc_spb_res_create);
    ExFb::Status status;
    Firebird::IService *service = ExFb::Provider()->attachServiceManager(
        &status, serviceManager.toUtf8().constData(), attach.Length(), attach.Buffer());
    service->start(&status, start.Length(), start.Buffer());
    const unsigned char items[] = {isc_info_svc_line};
    unsigned char buffer[4096];
    // Each reply begins with the line tag and a two-byte length; polling goes on until the service
    // returns an empty line, which is when the restore has no more output.
    do {
        service->query(&status, 0, nullptr, sizeof(items), items, sizeof(buffer), buffer);
    } while (buffer[0] == isc_info_svc_line && isc_portable_integer(buffer + 1, 2) > 0);
    service->detach(&status);
}

void DatabaseTest::SetUp()
{
    // The file must exist before Connect opens it.
    CreateDatabaseFile(DatabasePath());
    Connect();
}

void DatabaseTest::TearDown()
{
    db.reset();
}

void DatabaseTest::CreateDatabaseFile(const QString &path)
{
    CreateTestDatabase(path);
}

void DatabaseTest::Connect()
{
    db = NewTestConnection(DatabasePath());
    db->Open();
}
