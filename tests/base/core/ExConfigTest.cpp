/*
 * Checks the typed read and write helpers of a config base class, using MapConfig, whose Values
 * map holds each key's stored text. Reads turn that text into a bool, integer or float, and fall
 * back to the given default when the text does not parse. Writes store fixed text forms. Both
 * parameterized tests run once for each entry of kTestLocales, so the forms cannot drift with the
 * process locale. The last test uses the base class with no store, where reads give empty text
 * unless OnRead fills the value, and writes go only to OnWrite.
 */
#include "ExConfig.h"
#include "LocaleScope.h"
#include "MapConfig.h"

#include <gtest/gtest.h>

class ExConfigUnderLocale : public ::testing::TestWithParam<const char *>
{
};

TEST_P(ExConfigUnderLocale, StoredTextBecomesTheTypedValueOrTheDefault)
{
    LocaleScope locale(GetParam());
    MapConfig config;
    // Each row is one stored text and what the three readers give for it. "12,5" falls back to 7.5
    // under every locale, so floats are read only with a point; "TRUE" and "false" are booleans
    // but not numbers.
    const struct
    {
        const char *Stored;
        bool Bool;
        int Integer;
        double Float;
    } cases[] = {
        // stored text, ReadBoolDef(.., true) / ReadIntegerDef(.., 99) / ReadFloat(.., 7.5)
        {"-1", true, -1, -1.0},
        {"1", true, 1, 1.0},
        {"0", false, 0, 0.0},
        {"TRUE", true, 99, 7.5},
        {"false", false, 99, 7.5},
        {"12.5", true, 99, 12.5},
        {"12,5", true, 99, 7.5},
        {"", true, 99, 7.5},
        {"talvez", true, 99, 7.5},
        {"1E20", true, 99, 1e20},
    };
    for (const auto &c : cases) {
        config.Values["K"] = QString::fromUtf8(c.Stored);
        EXPECT_EQ(config.ReadBoolDef("K", true), c.Bool) << c.Stored;
        EXPECT_EQ(config.ReadIntegerDef("K", 99), c.Integer) << c.Stored;
        EXPECT_EQ(config.ReadFloat("K", 7.5), c.Float) << c.Stored;
    }
    // An empty text makes ReadBool false, while ReadBoolDef with true gave true for the same empty
    // text in the table.
    config.Values["K"] = "";
    EXPECT_FALSE(config.ReadBool("K"));
}

TEST_P(ExConfigUnderLocale, WritesStoreTheTextForms)
{
    LocaleScope locale(GetParam());
    MapConfig config;
    // True is stored as "-1", not "1".
    config.WriteBool("Sim", true);
    config.WriteBool("Nao", false);
    config.WriteInteger("Int", -7);
    config.WriteFloat("Real", 12.5);
    config.WriteString("Texto", "abc");
    EXPECT_EQ(config.Values["Sim"], "-1");
    EXPECT_EQ(config.Values["Nao"], "0");
    EXPECT_EQ(config.Values["Int"], "-7");
    EXPECT_EQ(config.Values["Real"], "12.5");
    EXPECT_EQ(config.Values["Texto"], "abc");
    EXPECT_EQ(config.ReadFloat("Falta", 2.25), 2.25);
}

INSTANTIATE_TEST_SUITE_P(Locales, ExConfigUnderLocale, ::testing::ValuesIn(kTestLocales));

TEST(ExConfig, BaseClassPassesThroughItsEventsAndDefaultsToEmpty)
{
    TExConfig config;
    EXPECT_EQ(config.ReadStringDef("X", "padrão"), "");  // no store: the empty text
    QString written;
    config.OnRead = [](QObject *, const QString &name, const QString &def, QString &value) {
        value = name + "=" + def;
    };
    config.OnWrite = [&](QObject *, const QString &name, const QString &value) { written = name + ":" + value; };
    EXPECT_EQ(config.ReadStringDef("X", "d"), "X=d");
    config.WriteBool("B", true);
    EXPECT_EQ(written, "B:-1");
}
