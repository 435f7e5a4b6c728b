#include "ExIBPrepared.h"

#include "ExFirebirdApi.h"

#include <QRegularExpression>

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

bool TExIBPrepared::MayWrite(unsigned type, const QString &text)
{
    if (type != isc_info_sql_stmt_select && type != isc_info_sql_stmt_select_for_upd)
        return true;
    // Blanks and comments may come before the statement's first words.
    static const QRegularExpression block(QStringLiteral(R"(^(?:\s+|--[^\n]*(?:\n|$)|/\*.*?\*/)*EXECUTE\s+BLOCK\b)"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    return block.match(text).hasMatch();
}
