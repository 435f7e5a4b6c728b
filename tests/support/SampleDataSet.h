/*
 * Builds an in-memory client data set with the fields Id, Nome and Valor, opens it, and appends
 * and posts one row for each id from 1 to Rows. It sets doTrimOnPost only after the sample rows
 * have been posted.
 */
#pragma once

#include "DbField.h"
#include "ExDBClient.h"

#include <memory>

// An open client data set of Rows rows: Id 1..Rows, Nome "N<id>", Valor id x 1.2345.
inline std::unique_ptr<TExClientDataSet> MakeSampleDataSet(int rows)
{
    auto ds = std::make_unique<TExClientDataSet>();
    ds->FieldDefs().Add(QStringLiteral("Id"), TExFieldType::ftInteger);
    ds->FieldDefs().Add(QStringLiteral("Nome"), TExFieldType::ftString, 20);
    ds->FieldDefs().Add(QStringLiteral("Valor"), TExFieldType::ftBCD, 2);
    ds->Open();
    for (int i = 1; i <= rows; ++i) {
        ds->Append();
        ds->FieldByName(QStringLiteral("Id"))->SetValue(i);
        ds->FieldByName(QStringLiteral("Nome"))->SetValue(QStringLiteral("N%1").arg(i));
        // The raw value is i × 12345, which gives the header's id × 1.2345. For example, id 3
        // stores raw 37035, that is 3.7035.
        ds->FieldByName(QStringLiteral("Valor"))->SetValue(Currency::FromRaw(i * 12345));
        ds->Post();
    }
    ds->SetOptions(doTrimOnPost);
    return ds;
}
