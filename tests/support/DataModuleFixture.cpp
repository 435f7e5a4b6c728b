/*
 * Opens the data module for each test and frees it afterwards, lending its connection as db.
 */
#include "DataModuleFixture.h"

#include "ExApplication.h"
#include "uConfigGlobal.h"
#include "uDM.h"

void DataModuleTest::Connect()
{
    ExResetApplicationTerminated();
    DM = new TDM(nullptr);
    ASSERT_TRUE(DM->Database()->Connected()) << (m_boxes.Requests().isEmpty()
                                                     ? std::string()
                                                     : m_boxes.Requests().first().Text.toStdString());
    // With an empty owner, db never deletes the connection; DM frees it in TearDown.
    db = std::shared_ptr<TExDatabaseLaz>(std::shared_ptr<void>(), DM->Database());  // borrowed from the module
}

void DataModuleTest::TearDown()
{
    SchemaTest::TearDown();
    LiberarConfigGlobal();
    delete DM;
}
