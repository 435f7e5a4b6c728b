/*
 * Checks the SQL texts TExMetadata builds from a table, joins, filters, an order and its list of
 * TExMetaField entries, along with the field defaults, origin fallbacks and value mapping of
 * TExMetaField. Describe sets up a person table read with a left join. It has a key field flagged
 * for insert, a plain field, a field from the joined table with no flags and a calculated field.
 * The expected strings match exactly, including the carriage-return separators.
 */
#include "ErrorOf.h"
#include "ExException.h"
#include "ExMetadata.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Pessoa read with a join, two keys, a calculated field and an aliased column.
void Describe(TExMetadata &m)
{
    m.setObjectName("mtdPessoa");
    m.SetTableName("Pessoa P");
    m.SetUpdateTable("Pessoa");
    m.SetJoins({"LEFT JOIN Localidade L ON L.Id = P.Localidade_Id"});
    // AddField returns a reference to the new field, which is then set up in place.
    auto &id = m.AddField();
    id.SetFieldName("Id");
    id.SetOrigin("P.Id");
    id.SetFlags(TExMetaFieldFlags(ffKey) | ffInsert);
    auto &nome = m.AddField();
    nome.SetFieldName("Nome");
    nome.SetOrigin("P.Nome");
    auto &cidade = m.AddField();
    cidade.SetFieldName("NomeLocalidade");
    cidade.SetOrigin("L.Nome");
    // With no flags, NomeLocalidade is left out of the insert and the update but still appears in
    // the select under its alias.
    cidade.SetFlags(TExMetaFieldFlags());
    auto &calc = m.AddField();
    calc.SetFieldName("Calculado");
    // The calculated field has no origin and appears in none of the built statements.
    calc.SetFlags(ffCalc);
}

} // namespace

TEST(ExMetadata, BuildersGiveTheirExactTexts)
{
    TExMetadata m;
    Describe(m);
    EXPECT_EQ(m.BuildSelect(), "SELECT\rP.Id,\rP.Nome,\rL.Nome AS NomeLocalidade\rFROM Pessoa P\r"
                               "LEFT JOIN Localidade L ON L.Id = P.Localidade_Id");

    m.SetConstFilter("P.Importado IN (1, 2)");
    m.SetFilter("P.Nome LIKE 'A%'");
    m.SetOrder("P.Nome");
    // The constant filter, the filter and the extra condition are combined with left nesting, and
    // ORDER BY follows the WHERE.
    EXPECT_EQ(m.BuildSelect("P.Id > 10"),
              "SELECT\rP.Id,\rP.Nome,\rL.Nome AS NomeLocalidade\rFROM Pessoa P\r"
              "LEFT JOIN Localidade L ON L.Id = P.Localidade_Id\rWHERE\r"
              "(((P.Importado IN (1, 2))) AND (P.Nome LIKE 'A%')) AND (P.Id > 10)\rORDER BY P.Nome");

    // The refresh select puts the columns on one line and selects a single row by the key
    // parameter :Id.
    EXPECT_EQ(m.BuildRefreshSelect(),
              "SELECT P.Id, P.Nome, L.Nome AS NomeLocalidade FROM Pessoa P "
              "LEFT JOIN Localidade L ON L.Id = P.Localidade_Id\r\n WHERE P.Id = :Id ORDER BY P.Nome");
    EXPECT_EQ(m.BuildRefreshSelect("P.Ativo = 1"),
              "SELECT P.Id, P.Nome, L.Nome AS NomeLocalidade FROM Pessoa P "
              "LEFT JOIN Localidade L ON L.Id = P.Localidade_Id\r\n WHERE ((P.Id = :Id)) AND (P.Ativo = 1)"
              " ORDER BY P.Nome");

    EXPECT_EQ(m.BuildInsert(), "INSERT INTO Pessoa(Id, Nome) VALUES(:Id, :Nome)");
    // The update text is empty until SetModified(true). After that, the WHERE uses OLD_
    // parameters: the key by equality and Nome with IS NOT DISTINCT FROM, so a null matches a
    // null.
    EXPECT_EQ(m.BuildUpdate(), "");  // nothing modified
    m.SetModified(true);
    EXPECT_EQ(m.BuildUpdate(),
              "UPDATE Pessoa SET Nome = :Nome WHERE Id = :OLD_Id AND Nome IS NOT DISTINCT FROM :OLD_Nome");
    EXPECT_EQ(m.BuildDelete(), "DELETE FROM Pessoa WHERE Id = :OLD_Id");
}

TEST(ExMetadata, CombinedConditionsSkipBlanksAndNestToTheLeft)
{
    EXPECT_EQ(TExMetadata::CombineConditions({"A", "B"}), "((A)) AND (B)");
    // Blank and whitespace-only conditions are dropped before nesting. If none are left, the
    // result is empty.
    EXPECT_EQ(TExMetadata::CombineConditions({" ", "A", "", "B", "C"}), "(((A)) AND (B)) AND (C)");
    EXPECT_EQ(TExMetadata::CombineConditions({"", "  "}), "");
}

TEST(ExMetadata, OriginAndOrderFallBackAndAliasesWriteTheColumn)
{
    TExMetaField f;
    f.SetFieldName("Nome");
    f.SetOrigin("Nome");
    EXPECT_EQ(f.Origin(), "Nome");
    f.SetFieldName("Outro");
    EXPECT_EQ(f.Origin(), "Outro");  // the same text was not stored
    // An order equal to the origin follows later changes of the origin. The column name is the
    // part of the origin after the alias until SetOriginField overrides it.
    f.SetFieldName("NomePessoa");
    f.SetOrigin("P.Nome");
    f.SetOrder("P.Nome");
    EXPECT_EQ(f.Order(), "P.Nome");
    f.SetOrigin("P.Apelido");
    EXPECT_EQ(f.Order(), "P.Apelido");
    EXPECT_EQ(f.GetColumnName(), "Apelido");
    f.SetOriginField("Nome");
    EXPECT_EQ(f.GetColumnName(), "Nome");

    TExMetaField plain;
    // A new field defaults to the insert and modify flags and upper case, and hiding it sets
    // ffHide.
    EXPECT_EQ(plain.Flags(), TExMetaFieldFlags(ffInsert) | ffModify);
    EXPECT_EQ(plain.CharCase(), ecUpperCase);
    plain.SetVisible(false);
    EXPECT_TRUE(plain.Flags() & ffHide);
}

TEST(ExMetadata, NoInsertFieldGivesAnEmptyInsertAndMissingSettingsRaise)
{
    TExMetadata owner;
    owner.setObjectName("FormPessoa");
    TExMetadata m(&owner);
    m.setObjectName("mtdPessoa");
    // A missing table name, or a missing field list, raises a message naming the property that is
    // not set.
    EXPECT_EQ(ErrorOf([&] { m.BuildSelect(); }), "Propriedade não configurada: FormPessoa.mtdPessoa.TableName");
    m.SetTableName("Pessoa");
    EXPECT_EQ(ErrorOf([&] { m.BuildInsert(); }), "Propriedade não configurada: mtdPessoa.Fields");
    m.AddField().SetFlags(ffKey);
    // A field list where no field has the insert flag gives an empty insert instead of raising.
    EXPECT_EQ(m.BuildInsert(), "");
}

TEST(ExMetadata, ItemsMapDisplayTextsToValuesAndOtherTextsFollowTheCharacterRules)
{
    TExMetaField f;
    f.Items().AddInteger("Sim", 1);
    f.Items().Add("Não", "2");
    f.Items().Add("Sem valor");
    // Item names match regardless of case and give their values. An item added without a value
    // uses its name as the value.
    EXPECT_EQ(f.TextToValue("sim"), "1");
    EXPECT_EQ(f.TextToValue("NÃO"), "2");
    EXPECT_EQ(f.Items().GetValue(2), "Sem valor");
    EXPECT_EQ(ErrorOf([&] { f.Items().GetName(3); }), "Índice da lista fora dos limites (3)");

    TExMetaField cep;
    cep.SetValidChars("0123456789");
    cep.SetIgnoreChars("0");
    // Characters outside ValidChars are dropped, and so are those in IgnoreChars. 01.310-100 keeps
    // the digits 01310100, and removing the zeros leaves 1311.
    EXPECT_EQ(cep.TextToValue("01.310-100"), "1311");
}
