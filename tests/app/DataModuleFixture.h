#pragma once

#include "MessageBoxRecorder.h"
#include "SchemaDatabase.h"

class TDM;

// A program folder with an up-to-date "Dados.fdb" and the data module open on it.
class DataModuleTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs a statement on the data module's connection (parameters in order).
    std::unique_ptr<TExIBStatement> Sql(const QString &sql, const QList<TExValue> &params = {});
    TExValue Value(const QString &sql, const QList<TExValue> &params = {});

    TestProgramDir m_dir;
    MessageBoxRecorder m_boxes;
};
