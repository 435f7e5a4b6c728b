/*
 * Checks TExIBPrepared::MayWrite, which takes the statement kind the engine reports and the
 * statement text and answers whether running it may write. For the select kind the text decides:
 * the cases expect true only when the first two words, after any blanks and comments, are execute
 * and block, in any letters. Unclosed comments, words run together, longer words and the phrase
 * appearing later or inside a comment all answer false. The ten thousand blanks or comments only
 * lengthen what comes before the first word. Any other kind answers true whatever the text.
 */
#include "ExFirebirdApi.h"
#include "ExIBPrepared.h"

#include <gtest/gtest.h>

// The engine gives a block that returns rows the kind of a select: that it may write is
// told from its first words, whatever blanks and comments come before them.
TEST(WriteDecision, ABlockIsKnownByItsFirstWordsOnly)
{
    // Everything after the word execute, so each case builds its own opening in front of it.
    const QString block = QStringLiteral("block returns (n integer) as begin n = 1; suspend; end");
    const QString read = QStringLiteral("select 1 from rdb$database");
    const struct
    {
        // The label SCOPED_TRACE prints when a case fails.
        const char *Nome;
        QString SQL;
        // The answer MayWrite must give for this text under the select kind.
        bool Writes;
    } casos[] = {
        {"a read", read, false},
        {"a block", "execute " + block, true},
        {"a block in other letters", "Execute BLOCK(p integer = ?) returns (n integer) as begin n = p; suspend; end",
         true},
        {"a block after every kind of blank", " \t\r\nexecute \t\r\n" + block, true},
        {"a block after comments", "-- first\n/* then\n-- this */ execute " + block, true},
        {"a block after an empty line comment", "--\nexecute " + block, true},
        {"a block with comments between its words", "execute/* a */--b\n" + block, true},
        {"a read whose comment names a block", "/* execute block */ " + read, false},
        {"a read whose line comment names a block", "-- execute " + block + "\n" + read, false},
        {"a comment never closed", "/* execute " + block, false},
        {"a line comment that never ends", "-- execute " + block, false},
        {"the words run together", "executeblock returns (n integer)", false},
        {"a longer first word", "executed " + block, false},
        {"a longer second word", "execute blocks", false},
        {"a block named later in a read", read + " where 'execute block' = ''", false},
        {"a read after ten thousand blanks", QString(10000, QLatin1Char(' ')) + read, false},
        {"a block after ten thousand comments", QStringLiteral("/* c */ ").repeated(10000) + "execute " + block, true},
        {"a block after ten thousand line comments", QStringLiteral("-- c\n").repeated(10000) + "execute " + block,
         true},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.Nome);
        // Every case passes the select kind, so only the text can change the answer.
        EXPECT_EQ(TExIBPrepared::MayWrite(isc_info_sql_stmt_select, caso.SQL), caso.Writes);
    }
    // Anything but a select may write, whatever its text.
    EXPECT_TRUE(TExIBPrepared::MayWrite(isc_info_sql_stmt_insert, read));
    // The text begins with execute but not execute block; it still may write because the kind
    // alone decides here.
    EXPECT_TRUE(TExIBPrepared::MayWrite(isc_info_sql_stmt_exec_procedure, QStringLiteral("execute procedure p")));
}
