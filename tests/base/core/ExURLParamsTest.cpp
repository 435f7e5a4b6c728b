/*
 * Tests URL percent-encoding, appending query parameters, and splitting a URL into base and query.
 */
#include "ExURLParams.h"

#include <gtest/gtest.h>

TEST(ExURLParams, EncodeKeepsExactlyTheUnreservedSet)
{
    // Letters, digits and !$'()*,-._~ pass through unchanged.
    EXPECT_EQ(URLEncode("azAZ09!$'()*,-._~"), "azAZ09!$'()*,-._~");
    EXPECT_EQ(URLEncode("\"\\`|#%&+/:;<=>?@[]^{} "),
              "%22%5C%60%7C%23%25%26%2B%2F%3A%3B%3C%3D%3E%3F%40%5B%5D%5E%7B%7D%20");
    // Non-ASCII text is encoded as its UTF-8 bytes in upper-case %XX, and DEL (7F) is encoded too.
    EXPECT_EQ(URLEncode(QStringLiteral("é\x7F")), "%C3%A9%7F");
}

TEST(ExURLParams, AddParamAppendsAnEncodedTrimmedPair)
{
    // Name and value are trimmed and encoded. '&' is used when a query exists, '?' when none does.
    EXPECT_EQ(AddURLParam("page?x=1", "a b", " c&d "), "page?x=1&a%20b=c%26d");
    EXPECT_EQ(AddURLParam("page", "a", ""), "page?a=");
    // A blank name leaves the URL unchanged, while an empty value is kept as "a=".
    EXPECT_EQ(AddURLParam("page?x=1", "  ", "v"), "page?x=1");
}

TEST(ExURLParams, AddParamsSkipsBlankNamesAndOmitsAnEmptyQuery)
{
    EXPECT_EQ(AddURLParams("page", {}), "page");
    // Each item is split at its first '=': "=2" has no name and is skipped, and "b" gets an empty
    // value.
    EXPECT_EQ(AddURLParams("page", {"a=1", "=2", "b"}), "page?a=1&b=");
    // The base is trimmed, and the '=' inside the value is encoded.
    EXPECT_EQ(AddURLParams(" page?x=1 ", {"c = d=e "}), "page?x=1&c=d%3De");
}

TEST(ExURLParams, SplitAtTheFirstQuestionMark)
{
    QString base, query;
    // The split is at the first '?' only, and both parts are trimmed.
    SplitURL(" a?b?c ", base, query);
    EXPECT_EQ(base, "a");
    EXPECT_EQ(query, "b?c");
    SplitURL(" a ", base, query);
    EXPECT_EQ(base, "a");
    EXPECT_EQ(query, "");
}
