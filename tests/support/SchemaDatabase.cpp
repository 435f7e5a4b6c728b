#include "SchemaDatabase.h"

#include "ExDBUpdateItems.h"
#include "ExException.h"
#include "ExTransGuard.h"

#include <QFile>
#include <QTemporaryDir>

void ApplyUpdateItems(TExDatabaseLaz &db, TExDBUpdateItems &items)
{
    for (items.First(); !items.Eof(); items.Next()) {
        TExTransGuard guard(db);
        const QStringList pieces = items.Script().split(QLatin1Char('^'));
        for (const QString &piece : pieces) {
            if (piece.trimmed().isEmpty())
                continue;
            auto statement = db.CreateStatement();
            statement->SetParamCheck(false);
            statement->SetSQL(piece);
            try {
                statement->Execute();
            } catch (const std::exception &e) {
                throw std::runtime_error(QStringLiteral("%1 - %2\n%3\n%4")
                                             .arg(items.Version())
                                             .arg(items.Description(), piece.trimmed().left(80),
                                                  QString::fromUtf8(e.what()))
                                             .toStdString());
            }
        }
        guard.Commit();
    }
}

namespace {

QString SchemaTemplate()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = dir.filePath(QStringLiteral("schema.fdb"));
        CreateTestDatabase(p);
        auto db = NewTestConnection(p);
        db->Open();
        TExDBUpdateItems items;
        items.LoadFromFile(ShippedUpdateFile());
        ApplyUpdateItems(*db, items);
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
    if (!QFile::copy(SchemaTemplate(), path))
        throw std::runtime_error("cannot copy the schema database");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

void SchemaTest::SetUp()
{
    const QString path = m_dir.File(QStringLiteral("Dados.fdb"));
    CreateSchemaDatabase(path);
    db = NewTestConnection(path);
    db->Open();
}

void SchemaTest::TearDown()
{
    db.reset();
}

std::unique_ptr<TExIBStatement> SchemaTest::Run(const QString &sql, const QList<TExValue> &params)
{
    return Exec(*db, sql, params);
}

TExValue SchemaTest::Value(const QString &sql, const QList<TExValue> &params)
{
    return Scalar(*db, sql, params);
}

std::string SchemaTest::Failure(const QString &sql, const QList<TExValue> &params)
{
    try {
        Exec(*db, sql, params);
    } catch (const Exception &e) {
        return e.what();
    } catch (const std::exception &e) {
        return e.what();
    }
    return {};
}
