/*
 * Checks the JSON helpers that turn text into a TExJson and read values out of it by a dotted
 * path. A table of rows drives JsonText, which returns trimmed text or an empty string. The other
 * tests cover the required text and integer reads, element listing and parse errors. Errors are
 * caught through ErrorOf, which returns the message of whatever the lambda throws, or an empty
 * string when nothing is thrown.
 */
#include "ErrorOf.h"
#include "ExConvertError.h"
#include "ExJsonPath.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

// One row of the table: the raw JSON, the dotted path to read, and the text expected back. Each
// member points at a string literal, so a row can be built inline in the Values list.
struct PathCase
{
    const char *Json;
    const char *Path;
    const char *Text;
};

class JsonTextByPath : public testing::TestWithParam<PathCase>
{
};

} // namespace

TEST_P(JsonTextByPath, GivesTheTrimmedTextOrEmpty)
{
    const PathCase &c = GetParam();
    // Each dot in the path steps one level into an object, so "origem.nome" reaches the nested
    // member. The result is empty when a step lands on a string, the member is missing, the value
    // is null, an object or an array, or the root is an array. Numbers and booleans come back as
    // their JSON text, such as "2" and "true".
    EXPECT_EQ(JsonText(JsonParse(c.Json), QString::fromUtf8(c.Path)), QString::fromUtf8(c.Text));
}

INSTANTIATE_TEST_SUITE_P(
    Members, JsonTextByPath,
    testing::Values(PathCase{R"({"codigo":"  A1 "})", "codigo", "A1"},
                    PathCase{R"({"origem":{"nome":" Silva & Filhos "}})", "origem.nome", "Silva & Filhos"},
                    PathCase{R"({"origem":{"nome":"José"}})", "origem.nome", "José"},
                    PathCase{R"({"origem":"texto"})", "origem.nome", ""},
                    PathCase{R"({"origem":{}})", "origem.nome", ""},
                    PathCase{R"({"codigo":null})", "codigo", ""},
                    PathCase{R"({"estado":2})", "estado", "2"},
                    PathCase{R"({"ok":true})", "ok", "true"},
                    PathCase{R"({"codigo":{"a":1}})", "codigo", ""},
                    PathCase{R"({"codigo":[1,2]})", "codigo", ""},
                    PathCase{R"([1,2])", "codigo", ""}));

TEST(JsonPath, RequiredMemberThatIsEmptyNamesItsPath)
{
    const TExJson json = JsonParse(R"({"sistema":{"nome":"  "}})");
    // A value that is blank after trimming and a member that is absent (qtd does not exist) raise
    // the same message, and it names the full path as written.
    EXPECT_EQ(ErrorOf([&] { (void)JsonTextRequired(json, QStringLiteral("sistema.nome")); }),
              QStringLiteral("O campo 'sistema.nome' não pode ficar em branco."));
    EXPECT_EQ(ErrorOf([&] { (void)JsonIntegerRequired(json, QStringLiteral("qtd")); }),
              QStringLiteral("O campo 'qtd' não pode ficar em branco."));
}

TEST(JsonPath, IntegerMemberMustBeAWholeNumber)
{
    const TExJson json = JsonParse(R"({"a":"12","b":7,"c":1.5,"d":"x"})");
    // Both a numeric string and a JSON number count as whole numbers. The cases 1.5 and "x" raise
    // EConvertError instead of being rounded or turned into zero.
    EXPECT_EQ(JsonIntegerRequired(json, QStringLiteral("a")), 12);
    EXPECT_EQ(JsonIntegerRequired(json, QStringLiteral("b")), 7);
    EXPECT_FALSE(ErrorOf<EConvertError>([&] { (void)JsonIntegerRequired(json, QStringLiteral("c")); }).isEmpty());
    EXPECT_FALSE(ErrorOf<EConvertError>([&] { (void)JsonIntegerRequired(json, QStringLiteral("d")); }).isEmpty());
}

TEST(JsonPath, ObjectMembersComeInDocumentOrder)
{
    const TExJson json = JsonParse(R"({"z":{"codigo":"1"},"a":{"codigo":"2"},"m":{"codigo":"3"}})");
    QStringList codigos;
    // JsonElements returns pointers to an object's member values in the order they appear in the
    // text, here z, a, m rather than sorted by key. For an array it returns each element, and for
    // a scalar it returns nothing.
    for (const TExJson *element : JsonElements(json))
        codigos.append(JsonText(*element, QStringLiteral("codigo")));
    EXPECT_EQ(codigos, QStringList({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    EXPECT_EQ(JsonElements(JsonParse(R"([{},{}])")).size(), 2U);
    EXPECT_TRUE(JsonElements(JsonParse(R"("texto")")).empty());
}

TEST(JsonPath, MalformedTextRaisesTheReadersError)
{
    // The truncated text is five characters long and the message reports position 6, one past its
    // last character. An empty text must also fail rather than parse to a null value.
    EXPECT_EQ(ErrorOf([] { (void)JsonParse("{\"a\":"); }), QStringLiteral("JSON inválido na posição 6."));
    EXPECT_FALSE(ErrorOf([] { (void)JsonParse(""); }).isEmpty());
}
