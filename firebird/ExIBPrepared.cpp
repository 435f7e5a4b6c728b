#include "ExIBPrepared.h"

#include "ExFirebirdApi.h"

TExIBPrepared::~TExIBPrepared()
{
    ExFb::Status status;
    Statement.FinishOrRelease([&status](Firebird::IStatement *statement) { statement->free(&status); });
}

bool TExIBPrepared::Reusable() const
{
    switch (Type) {
    case isc_info_sql_stmt_select:
    case isc_info_sql_stmt_select_for_upd:
    case isc_info_sql_stmt_insert:
    case isc_info_sql_stmt_update:
    case isc_info_sql_stmt_delete:
    case isc_info_sql_stmt_exec_procedure: return true;
    default: return false;
    }
}

bool TExIBPrepared::ChangesSchema() const
{
    return Type == isc_info_sql_stmt_ddl;
}
