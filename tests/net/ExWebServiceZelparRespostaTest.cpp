/*
 * Checks the helpers around the Zelpar web service without any network. One reads a date-time from
 * fixed character positions. One picks the error text out of a reply body. A field list builds a
 * form body in raw and percent-encoded forms, and a small value type joins a system's name and
 * version.
 */
#include "ErrorOf.h"
#include "ExConvertError.h"
#include "ExWebServiceZelparCampos.h"
#include "ExWebServiceZelparResposta.h"
#include "ExWebServiceZelparTipos.h"

#include <gtest/gtest.h>

TEST(WebServiceZelparDataHora, ReadsTheFixedPositions)
{
    // The year, month, day, hour, minute and second are taken from fixed character positions and
    // validated as a calendar date. The 29th of February passes only because this year is a leap
    // year.
    EXPECT_EQ(WebServiceZelparDataHora(QStringLiteral("2024-02-29 23:59:58")),
              QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58)));
    // Only the positions count: other separators read the same.
    EXPECT_EQ(WebServiceZelparDataHora(QStringLiteral("2024/02/29T23.59.58Z")),
              QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58)));
    // An empty text gives a null QDateTime rather than a conversion error.
    EXPECT_TRUE(WebServiceZelparDataHora(QString()).isNull());
}

TEST(WebServiceZelparDataHora, MalformedTextsRaiseAConversionError)
{
    // In order, the rows are: the 29th of February in a non-leap year, month 13, hour 24, minute
    // 60, a date with no time, a one-digit second, a letter in the month, and a two-digit year
    // that shifts every later position. Each row must raise EConvertError, and streaming texto
    // names the row that did not.
    for (const char *texto : {"2023-02-29 10:00:00", "2024-13-01 10:00:00", "2024-01-01 24:00:00",
                              "2024-01-01 10:60:00", "2024-01-01", "2024-01-01 10:00:0", "2024-0a-01 10:00:00",
                              "24-01-01 10:00:00"})
        EXPECT_FALSE(ErrorOf<EConvertError>([&] { (void)WebServiceZelparDataHora(QString::fromUtf8(texto)); }).isEmpty())
            << texto;
}

TEST(WebServiceZelparErro, TakesTheErroMemberElseTheWholeBody)
{
    // Only the trimmed "erro" member is used. When the body is not JSON, that member is blank
    // after trimming, or it is absent, the whole body comes back unchanged. An empty body gives an
    // empty string.
    EXPECT_EQ(WebServiceZelparErro(R"({"erro":"  Token inválido.  "})"), QStringLiteral("Token inválido."));
    EXPECT_EQ(WebServiceZelparErro("Internal Server Error"), QStringLiteral("Internal Server Error"));
    EXPECT_EQ(WebServiceZelparErro(R"({"erro":"  "})"), QStringLiteral(R"({"erro":"  "})"));
    EXPECT_EQ(WebServiceZelparErro(R"({"mensagem":"x"})"), QStringLiteral(R"({"mensagem":"x"})"));
    EXPECT_EQ(WebServiceZelparErro(QByteArray()), QString());
}

TEST(WebServiceZelparCampos, KeepsOrderDropsBlanksTrimsAndEncodesTheFormBody)
{
    TExWebServiceZelparCampos campos;
    // Add trims both key and value and drops any pair whose key or value is then blank, so the
    // email and the " " key never appear. The remaining pairs keep the order they were added in.
    campos.Add(QStringLiteral("operacao"), QStringLiteral("2"));
    campos.Add(QStringLiteral("origemNome"), QStringLiteral("  Silva & Filhos "));
    campos.Add(QStringLiteral("origemEmail"), QStringLiteral("   "));
    campos.Add(QStringLiteral(" "), QStringLiteral("valor"));
    campos.Add(QStringLiteral("origemDocto"), QStringLiteral("a+b=c"));
    campos.Add(QStringLiteral("tokenPrivado"), QStringLiteral(" 0123abcdef "));
    EXPECT_EQ(campos.Linhas(), QStringList({QStringLiteral("operacao=2"), QStringLiteral("origemNome=Silva & Filhos"),
                                            QStringLiteral("origemDocto=a+b=c"),
                                            QStringLiteral("tokenPrivado=0123abcdef")}));
    // Only the encoded form escapes values: a space becomes %20, & becomes %26, + becomes %2B and
    // = becomes %3D. The raw form in Linhas keeps them as given.
    EXPECT_EQ(campos.LinhasCodificadas(),
              QStringList({QStringLiteral("operacao=2"), QStringLiteral("origemNome=Silva%20%26%20Filhos"),
                           QStringLiteral("origemDocto=a%2Bb%3Dc"), QStringLiteral("tokenPrivado=0123abcdef")}));
}

TEST(WebServiceZelparSistema, NomeVersaoJoinsOnlyWhatIsThere)
{
    // The name and version are joined with one space. With no version the name stands alone, and
    // with no name the result is empty even when a version is present.
    EXPECT_EQ((TExWebServiceZelparSistema{QStringLiteral("Zelpar"), QStringLiteral("1.2")}.NomeVersao()),
              QStringLiteral("Zelpar 1.2"));
    EXPECT_EQ((TExWebServiceZelparSistema{QStringLiteral("Zelpar"), QString()}.NomeVersao()), QStringLiteral("Zelpar"));
    EXPECT_EQ((TExWebServiceZelparSistema{QString(), QStringLiteral("1.2")}.NomeVersao()), QString());
}
