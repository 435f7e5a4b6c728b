#include "ExIBPrepared.h"

#include "ExFirebirdApi.h"

namespace {

// The blanks the engine's parser passes over between words.
bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// A character that goes on the word before it.
bool IsWordCharacter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_' ||
           c == u'$';
}

// Moves at over the blanks and comments there, each character once: a pattern that may
// split a run of blanks in many ways tries each of them before it fails, and gives up
// at the expression engine's limits. False when a comment is never closed.
bool SkipBlanksAndComments(const QString &text, qsizetype &at)
{
    const qsizetype size = text.size();
    while (at < size) {
        if (IsBlank(text[at])) {
            ++at;
        } else if (text[at] == u'-' && at + 1 < size && text[at + 1] == u'-') {
            const qsizetype end = text.indexOf(u'\n', at + 2);
            at = end < 0 ? size : end + 1;
        } else if (text[at] == u'/' && at + 1 < size && text[at + 1] == u'*') {
            const qsizetype end = text.indexOf(QLatin1StringView("*/"), at + 2);
            if (end < 0)
                return false;
            at = end + 2;
        } else {
            break;
        }
    }
    return true;
}

// Moves at over word when the text has it there, in any letter case.
bool SkipWord(const QString &text, qsizetype &at, QStringView word)
{
    if (!QStringView(text).sliced(at).startsWith(word, Qt::CaseInsensitive))
        return false;
    at += word.size();
    return true;
}

} // namespace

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
    qsizetype at = 0;
    if (!SkipBlanksAndComments(text, at) || !SkipWord(text, at, u"EXECUTE"))
        return false;
    const qsizetype afterExecute = at;
    return SkipBlanksAndComments(text, at) && at > afterExecute && SkipWord(text, at, u"BLOCK") &&
           (at == text.size() || !IsWordCharacter(text[at]));
}
