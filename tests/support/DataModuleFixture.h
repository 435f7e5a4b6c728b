#pragma once

#include "MessageBoxRecorder.h"
#include "SchemaDatabase.h"

class TDM;

// A program folder with an up-to-date "Dados.fdb" and the data module open on it;
// `db` is the data module's connection.
class DataModuleTest : public SchemaTest
{
protected:
    void TearDown() override;
    void Connect() override;

    MessageBoxRecorder m_boxes;
};
