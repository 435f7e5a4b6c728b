/*
 * Checks that ParseSQLParams turns each :Name parameter into a ? placeholder. Colons inside quoted
 * strings, quoted identifiers, comments and q-quoted literals are left alone, as is an unclosed
 * literal. It also checks that the name and the text offset of every placeholder are recorded. A
 * bare ? counts as a parameter with an empty name.
 */
#include "ExSQLParamParser.h"

#include <gtest/gtest.h>

TEST(ParseSQLParams, RewritesNamesAndLeavesLiteralsIdentifiersAndCommentsAlone)
{
    const struct
    {
        const char *Sql;
        const char *Text;
        QStringList Names;
    } cases[] = {
        {"select * from t where id = :Id", "select * from t where id = ?", {"Id"}},
        {"update t set a = :A where a <> :A or b = :b_2", "update t set a = ? where a <> ? or b = ?",
         {"A", "A", "b_2"}},
        {"select ':x', 'it''s :y' from t where c = :c", "select ':x', 'it''s :y' from t where c = ?", {"c"}},
        {"select \"col:x\" from t", "select \"col:x\" from t", {}},
        {"select 1 -- :nao\nfrom t where a = :sim", "select 1 -- :nao\nfrom t where a = ?", {"sim"}},
        {"select /* :nao */ :sim from t", "select /* :nao */ ? from t", {"sim"}},
        {"select q'{:nao}' from t where a = :sim", "select q'{:nao}' from t where a = ?", {"sim"}},
        {"select a from t where b = ? and c = :c", "select a from t where b = ? and c = ?", {"", "c"}},
        {"select '10:30' from t", "select '10:30' from t", {}},
        {"select 'aberto :x", "select 'aberto :x", {}},
    };
    // There must be one marker per name, and each marker must point at a ? in the rewritten text.
    for (const auto &c : cases) {
        const TExParsedSQL parsed = ParseSQLParams(c.Sql);
        EXPECT_EQ(parsed.Text, c.Text);
        EXPECT_EQ(parsed.Names, c.Names) << c.Sql;
        // Each position's marker is a "?" of the text (a '?' inside a literal is none).
        ASSERT_EQ(parsed.Markers.size(), parsed.Names.size()) << c.Sql;
        for (qsizetype marker : parsed.Markers)
            EXPECT_EQ(parsed.Text.at(marker), QLatin1Char('?')) << c.Sql;
    }
    // The ? inside the literal is skipped. Offset 12 is where :a was rewritten, and offset 31 is
    // the final ? that was already there.
    EXPECT_EQ(ParseSQLParams("select '?', :a from t where b = ?").Markers, (QList<qsizetype>{12, 31}));
}
