/*
 * Keeps each test database's schema version in a VersaoTeste table of its own and wires the update
 * runner to read and write it there. On first use, one template database is created empty, given
 * the version table at 0 and brought up to date with the shipped update file. Each schema test
 * then gets a file copy of that template, so the shipped update is applied once per executable
 * rather than once per test.
 */
#include "SchemaDatabase.h"

#include "BancoVazio.h"
#include "ExDBUpdateConfirmDlg.h"
#include "ExDBUpdateKey.h"
#include "ExException.h"
#include "ExIBUpdate.h"
#include "ExInstalacao.h"
#include "MessageBoxRecorder.h"
#include "SeamOverrides.h"

#include <QFile>
#include <QTemporaryDir>

void CreateVersionTable(TExDatabaseLaz &db, int version)
{
    Exec(db, QStringLiteral("CREATE TABLE VersaoTeste (Versao INTEGER NOT NULL)"));
    Exec(db, QStringLiteral("INSERT INTO VersaoTeste (Versao) VALUES (?)"), {TExValue(version)});
}

int StoredVersion(TExDatabaseLaz &db)
{
    return Scalar(db, QStringLiteral("SELECT Versao FROM VersaoTeste")).AsInteger();
}

void ConnectRunner(TExIBUpdate &update, TExDatabaseLaz &db)
{
    ExInstallDBUpdateConfirmDlg();
    update.setObjectName(QStringLiteral("IBUpdate"));
    update.SetDatabase(&db);
    update.SetAppKey(DBUpdateAppKey(TExInstalacao::ChaveInternaPadrao()));
    update.SetDelimiter(QStringLiteral("^"));
    // The runner reads and writes the version only through these callbacks. They capture db by
    // reference, so db must outlive every Execute of this runner.
    update.OnReadVersion = [&db](QObject *, int &version) { version = StoredVersion(db); };
    update.OnWriteVersion = [&db](QObject *, int, int newVersion) {
        Exec(db, QStringLiteral("UPDATE VersaoTeste SET Versao = ?"), {TExValue(newVersion)});
    };
}

int ApplyShippedUpdate(TExDatabaseLaz &db)
{
    // Both overrides live until Execute returns: message boxes are answered mrOk and modal windows
    // mrYes, so no window waits for a user while the update runs.
    MessageBoxRecorder boxes(mrOk);
    const ModalAnswer confirm(mrYes);
    TExIBUpdate update;
    ConnectRunner(update, db);
    update.Items().LoadFromFile(ShippedUpdateFile());
    return update.Execute();
}

namespace {

QString SchemaTemplate()
{
    // Function-local statics build the template once per process; the folder, and the template in
    // it, last until the executable ends.
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = dir.filePath(QStringLiteral("schema.fdb"));
        CriarBancoVazio(p, QStringLiteral("SYSDBA"), QString());
        auto db = NewTestConnection(p);
        db->Open();
        CreateVersionTable(*db);
        ApplyShippedUpdate(*db);
        db->Close();
        return p;
    }();
    return path;
}

} // namespace

QString ShippedUpdateFile()
{
    return QStringLiteral(ZELPAR_DBU_FILE);
}

void CreateSchemaDatabase(const QString &path)
{
    QFile::remove(path);
    // The old file is removed first because QFile::copy does not overwrite an existing file.
    if (!QFile::copy(SchemaTemplate(), path))
        throw std::runtime_error("cannot copy the schema database");
    // Leaves the copy readable and writable by its owner whatever mode the template file has.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

void SchemaTest::CreateDatabaseFile(const QString &path)
{
    CreateSchemaDatabase(path);
}
