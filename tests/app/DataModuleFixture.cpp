/*
 * Builds the schema database in the test folder, opens a new TDM on it before each test, and frees
 * the global settings and the module after; Sql and Value run statements on that module's
 * connection.
 */
#include "DataModuleFixture.h"

#include "ExApplication.h"
#include "uConfigGlobal.h"
#include "uDM.h"

void DataModuleTest::SetUp()
{
    CreateSchemaDatabase(m_dir.File("Dados.fdb"));
    ExResetApplicationTerminated();
    DM = new TDM(nullptr);
    // A failed connection reports the text of the first recorded message box, or nothing if no box
    // was asked.
    ASSERT_TRUE(DM->Database()->Connected()) << (m_boxes.Requests().isEmpty()
                                                     ? std::string()
                                                     : m_boxes.Requests().first().Text.toStdString());
}

void DataModuleTest::TearDown()
{
    LiberarConfigGlobal();
    delete DM;
}

std::unique_ptr<TExIBStatement> DataModuleTest::Sql(const QString &sql, const QList<TExValue> &params)
{
    return Exec(*DM->Database(), sql, params);
}

TExValue DataModuleTest::Value(const QString &sql, const QList<TExValue> &params)
{
    return Scalar(*DM->Database(), sql, params);
}
