/*
 * Pins the byte-scrambling cipher of TExCrypt and the hex wrappers around it. EncipherText and
 * DecipherText are static one-shot forms keyed by a byte string. A TExCrypt instance instead takes
 * a key and a low and high byte bound before EncipherStr. The hex helpers use CryptDefaultKey,
 * which RecarregarInstalacao reloads from the installation file in the test program directory, so
 * each test that uses them reloads first. The contact texts in ExConsts are checked only for their
 * readable shape.
 */
#include "ExConsts.h"
#include "ExCrypt.h"
#include "ExInstalacao.h"
#include "ExValidate.h"
#include "TestProgramDir.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

TEST(ExCrypt, KnownVectorsStayFixed)
{
    // Worked by hand: key "A" (sum 65) swaps and rotates "AB" into 0x83 0x24.
    EXPECT_EQ(TExCrypt::EncipherText("AB", "A"), QByteArray("\x83\x24"));
    // Fixed hex outputs: a change to the algorithm breaks these rows even if it still round-trips.
    const struct
    {
        const char *Plain;
        const char *Key;
        const char *Hex;
    } vectors[] = {
        {"quinbolex", "582039174", "ADBE5DB2783B96BA65"},
        {"Senha secreta 123", "chave", "9402AA9E70FF61A57F401C9F2AE5CECB37"},
        {"a", "582039174", "96"},
    };
    for (const auto &v : vectors) {
        EXPECT_EQ(TExCrypt::EncipherText(v.Plain, v.Key).toHex().toUpper(), QByteArray(v.Hex)) << v.Plain;
        EXPECT_EQ(TExCrypt::DecipherText(QByteArray::fromHex(v.Hex), v.Key), QByteArray(v.Plain));
    }
}

TEST(ExCrypt, DecipherRestoresEveryTextAndLengthIsKept)
{
    const QByteArray keys[] = {"k", "582039174", "uma chave bem mais longa que o texto"};
    const QByteArray texts[] = {"", "x", "ab", QByteArray("\x00\x01\x1f linha\r\n", 11), "Ação é código UTF-8",
                                QByteArray(300, '\xff'), "0123456789012345678901234567890123456789"};
    for (const QByteArray &key : keys) {
        for (const QByteArray &text : texts) {
            const QByteArray scrambled = TExCrypt::EncipherText(text, key);
            // Output length always equals input length, including for the empty text and for 300
            // bytes of 0xFF.
            EXPECT_EQ(scrambled.size(), text.size());
            EXPECT_EQ(TExCrypt::DecipherText(scrambled, key), text) << key.constData();
        }
    }
}

TEST(ExCrypt, ControlBytesKeepTheirValuesAndTheBoundsAreOrdered)
{
    const QByteArray text("\x01\x02\x03\x04" "ABCDEFGH", 12);
    QByteArray scrambled = TExCrypt::EncipherText(text, "chave");
    // Bytes 0x01 to 0x04 appear four times in the output, the same count as in the input, so those
    // control bytes pass through as themselves.
    EXPECT_EQ(scrambled.count('\x01') + scrambled.count('\x02') + scrambled.count('\x03') + scrambled.count('\x04'), 4);

    // Setting the low bound above the high one is accepted. The object swaps them, so it scrambles
    // exactly as the one given 100 and 200.
    TExCrypt swapped;
    swapped.SetKey("chave");
    swapped.SetLowChar(200);
    swapped.SetHighChar(100);
    TExCrypt ordered;
    ordered.SetKey("chave");
    ordered.SetLowChar(100);
    ordered.SetHighChar(200);
    const QByteArray sample("valores ~~ e \xc3\xa9" " fora");
    EXPECT_EQ(swapped.EncipherStr(sample), ordered.EncipherStr(sample));
    EXPECT_EQ(swapped.LowChar(), 100);
    EXPECT_EQ(swapped.HighChar(), 200);
}

TEST(ExCrypt, EmptyKeyLeavesTheTextAlone)
{
    EXPECT_EQ(TExCrypt::EncipherText("texto", ""), "texto");
    EXPECT_EQ(TExCrypt::DecipherText("texto", ""), "texto");
}

TEST(ExCrypt, HexFormUnderTheDefaultKey)
{
    TestProgramDir dir;
    RecarregarInstalacao();
    const QString hex = EncipherToHex("12345");
    // Five input bytes give ten hex digits, two per byte, in upper case.
    EXPECT_EQ(hex.size(), 10);
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]+$").match(hex).hasMatch());
    EXPECT_EQ(DecipherFromHex(hex), "12345");
    // Lower-case hex is read as well.
    EXPECT_EQ(DecipherFromHex(hex.toLower()), "12345");
    EXPECT_EQ(EncipherToHex(""), "");
    EXPECT_EQ(DecipherFromHex(""), "");
    // Reading stops at the first pair that is not hexadecimal; no error.
    EXPECT_EQ(DecipherFromHex(hex.left(4) + "ZZ" + hex.mid(6)), QString::fromUtf8(TExCrypt::DecipherText(
                                                                     QByteArray::fromHex(hex.left(4).toLatin1()),
                                                                     CryptDefaultKey())));
    EXPECT_EQ(DecipherFromHex(EncipherToHex("senha com acentuação")), "senha com acentuação");
}

// A ChaveCriptografia entry replaces the default key for stored values, while texts built into the
// program keep deciphering the same.
TEST(ExCrypt, InstallationKeyChangesTheStoredFormButNotTheProgramsOwnTexts)
{
    TestProgramDir dir;
    RecarregarInstalacao();
    const QString withDefault = EncipherToHex("segredo");
    const QString home = ExOurHomePageURL();
    {
        QFile file(dir.File("Config/Instalacao.ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Instalacao]\nChaveCriptografia=123456789\n");
    }
    RecarregarInstalacao();
    EXPECT_EQ(CryptDefaultKey(), "123456789");
    EXPECT_NE(EncipherToHex("segredo"), withDefault);
    EXPECT_EQ(DecipherFromHex(EncipherToHex("segredo")), "segredo");
    EXPECT_EQ(ExOurHomePageURL(), home);
    RecarregarInstalacao();
}

TEST(ExConsts, ContactTextsDecipherToReadableValues)
{
    EXPECT_TRUE(ExOurHomePageURL().startsWith("https://")) << ExOurHomePageURL().toStdString();
    EXPECT_TRUE(IsValidEmail(ExOurSupportEmail())) << ExOurSupportEmail().toStdString();
    EXPECT_FALSE(ExOurHomePage().isEmpty());
    // Both phone texts must look like an area code in parentheses, a space, then digits and
    // hyphens.
    for (const QString &phone : {ExOurTelephone(), ExOurTelephoneAd()})
        EXPECT_TRUE(QRegularExpression("^\\(\\d\\d\\) [\\d-]+$").match(phone).hasMatch()) << phone.toStdString();
}
