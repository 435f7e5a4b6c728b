#pragma once

#include "DataModuleFixture.h"

// The data module on a database seeded with places, customers, products, price
// tables and promotions; rows with Importado 0 are missing from the latest import.
class VendasDadosTest : public DataModuleTest
{
protected:
    void SetUp() override;
    void TearDown() override;
};
