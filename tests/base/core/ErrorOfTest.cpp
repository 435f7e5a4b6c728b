// The helper every test uses to look at an error must never let a wrong one pass.
#include "ErrorOf.h"
#include "ExConvertError.h"

#include <gtest/gtest-spi.h>
#include <stdexcept>

TEST(ErrorOf, GivesTheMessageOfTheExpectedErrorAndNothingWhenNoneIsThrown)
{
    EXPECT_EQ(ErrorOf([] { throw Exception(QStringLiteral("Falhou")); }), "Falhou");
    EXPECT_EQ(ErrorOf([] { throw EConvertError(QStringLiteral("Data")); }), "Data");  // a kind of Exception
    EXPECT_EQ(ErrorOf<EConvertError>([] { throw EConvertError(QStringLiteral("Data")); }), "Data");
    EXPECT_EQ(ErrorOf([] {}), "");
}

TEST(ErrorOf, AnotherKindOfErrorFailsTheTest)
{
    EXPECT_NONFATAL_FAILURE(ErrorOf<EConvertError>([] { throw Exception(QStringLiteral("Geral")); }),
                            "unexpected exception: Geral");
    EXPECT_NONFATAL_FAILURE(ErrorOf([] { throw std::runtime_error("sistema"); }), "unexpected exception: sistema");
    EXPECT_NONFATAL_FAILURE(ErrorOf([] { throw 42; }), "unknown type");
}
