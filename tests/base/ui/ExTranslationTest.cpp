/*
 * Tests the loading of translations from a resource directory. The loaded catalogue answers by
 * identifier and not by English text. QCoreApplication::translate answers by context and
 * disambiguation. Catalogue parsing covers escapes, multiple lines and plural forms, and skips
 * fuzzy and empty entries. A damaged file is reported with its line number, and Qt's own standard
 * buttons take their text from the program's catalogue.
 */
#include "ErrorOf.h"
#include "ExTranslation.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A loaded translator, removed from the application when the test ends.
std::unique_ptr<TExLibraryTranslator> Load(const QString &dir)
{
    return std::unique_ptr<TExLibraryTranslator>(ExLoadLibraryTranslations(dir));
}

} // namespace

TEST(ExTranslation, TheSameEnglishTextKeepsEachIdentifiersTranslation)
{
    const auto translator = Load(":/test-translations");
    const TExPoCatalogue &catalogue = translator->Catalogue();
    // Both identifiers share the English text, yet each keeps its own translation.
    EXPECT_EQ(catalogue.Translate("liba.sconfirm"), "Confirmar");
    EXPECT_EQ(catalogue.Translate("libb.sconfirm"), "Confirme");
    EXPECT_EQ(QCoreApplication::translate("TestContextA", "Same"), "Igual em A");
    EXPECT_EQ(QCoreApplication::translate("TestContextB", "Same"), "Igual em B");
    // Never by English text alone.
    EXPECT_TRUE(catalogue.Translate("Confirm").isNull());
    // A context with no entry falls back to the source text.
    EXPECT_EQ(QCoreApplication::translate("TestContextC", "Same"), "Same");
}

TEST(ExTranslation, AnEntryWithoutDisambiguationServesAnyAsInQtsOwnTranslator)
{
    const auto translator = Load(":/test-translations");
    // A matching disambiguation wins; for any other disambiguation, the entry without one answers.
    EXPECT_EQ(QCoreApplication::translate("TestContextB", "Same", "a folder"), "Igual à pasta em B");
    EXPECT_EQ(QCoreApplication::translate("TestContextB", "Same", "another"), "Igual em B");
    EXPECT_EQ(QCoreApplication::translate("TestContextA", "Same", "a folder"), "Igual em A");
    EXPECT_EQ(QCoreApplication::translate("TestContextC", "Same", "a folder"), "Same");
}

TEST(ExTranslation, ReadsMultiLineEscapedPluralAndSkipsFuzzyAndEmpty)
{
    const auto translator = Load(":/test-translations");
    const TExPoCatalogue &catalogue = translator->Catalogue();
    EXPECT_EQ(catalogue.Translate("liba.smultiline"), "Linha um\nLinha \"dois\"");
    // The fuzzy entry is skipped, and so is the empty one below it.
    EXPECT_TRUE(catalogue.Translate("liba.syes").isNull());
    EXPECT_TRUE(catalogue.Translate("liba.untranslated").isNull());
    // The plural form follows %n: a count of 1 picks the singular and 3 picks the plural.
    EXPECT_EQ(QCoreApplication::translate("TestContextA", "%n file(s)", nullptr, 1), "1 arquivo");
    EXPECT_EQ(QCoreApplication::translate("TestContextA", "%n file(s)", nullptr, 3), "3 arquivos");
}

TEST(ExTranslation, TakesOnlyResourcesNamedExTranslationBeforeTheFirstUnderscore)
{
    const auto translator = Load(":/test-translations");
    EXPECT_EQ(translator->Catalogue().Translate("whole.sname"), "Nome sem sublinhado");
    // A resource whose name before the first underscore is not ExTranslation is never read.
    EXPECT_TRUE(translator->Catalogue().Translate("libc.sother").isNull());
}

TEST(ExTranslation, ADamagedCatalogueFailsNamingItsLine)
{
    // The message names the resource and the line where the quoted text opens.
    EXPECT_EQ(ErrorOf([] { Load(":/test-translations-damaged"); }),
              "Catálogo de tradução danificado \"ExTranslation_DAMAGED\", linha 6: texto entre aspas não terminado.");
}

TEST(ExTranslation, QtStandardButtonsSpeakPortugueseFromTheProgramCatalogue)
{
    const auto translator = Load(":/translations");
    QDialogButtonBox box(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel |
                         QDialogButtonBox::Ok);
    EXPECT_EQ(box.button(QDialogButtonBox::Yes)->text(), "&Sim");
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), "Cancelar");
    EXPECT_EQ(box.button(QDialogButtonBox::No)->text(), "&Não");
    // A count this large shows that the full program catalogue was loaded.
    EXPECT_GT(translator->Catalogue().Count(), 1000);
}
