/*
 * Checks the pure helpers behind the find dialog, so no window or database is needed.
 * BuildFindSelect assembles a SELECT from the field origins and a TExFindQuery. HasTopLevelOr
 * scans a filter for an OR outside parentheses and quotes, and BuildFindSelect uses it to refuse
 * such a constant filter. FindLayoutSection and FindDialogSize compute the saved-layout section
 * name and the dialog width. Errors are compared by message text through ErrorOf.
 */
#include "ErrorOf.h"
#include "ExFindField.h"
#include "ExFindSelect.h"

#include <gtest/gtest.h>

namespace {

// Each field's origin is qualified by the table, so the expected column list reads "Pessoa.Id AS
// Id,Pessoa.Nome AS Nome", origin aliased to field name.
TExFindFields PessoaFields()
{
    TExFindFields fields;
    for (const char *name : {"Id", "Nome"}) {
        TExFindField *f = fields.Add();
        f->SetFieldName(name);
        f->SetOrigin(QStringLiteral("Pessoa.") + QLatin1String(name));
    }
    return fields;
}

} // namespace

TEST(FindSelect, TheSelectJoinsTheSearchTheConstantFilterAndTheOrder)
{
    const TExFindFields fields = PessoaFields();
    TExFindQuery q;
    q.TableName = "Pessoa";
    q.Joins = QStringList{"LEFT JOIN Localidade ON Localidade.Id = Pessoa.Localidade_Id"};
    q.Condition = " Pessoa.Nome LIKE 'MARIA%' ";
    q.ConstFilter = "Pessoa.Cliente = 1";
    q.OrderBy = "Pessoa.Nome";
    // A newline separates the joins from WHERE. The Condition loses its surrounding spaces, and
    // the constant filter is joined after it with AND.
    EXPECT_EQ(BuildFindSelect(fields, q),
              "SELECT Pessoa.Id AS Id,Pessoa.Nome AS Nome FROM Pessoa LEFT JOIN Localidade ON Localidade.Id = "
              "Pessoa.Localidade_Id\n WHERE Pessoa.Nome LIKE 'MARIA%' AND Pessoa.Cliente = 1 ORDER BY Pessoa.Nome");

    q.Joins.clear();
    q.Condition.clear();
    q.SubOrder = "Pessoa.Id";
    q.Rows = "100";
    // With no Condition the constant filter alone forms the WHERE. SubOrder follows OrderBy after
    // a comma, and Rows adds a final ROWS clause.
    EXPECT_EQ(BuildFindSelect(fields, q), "SELECT Pessoa.Id AS Id,Pessoa.Nome AS Nome FROM Pessoa WHERE Pessoa.Cliente "
                                          "= 1 ORDER BY Pessoa.Nome,Pessoa.Id ROWS 100");
    q.ConstFilter.clear();
    q.OrderBy.clear();
    q.SubOrder.clear();
    q.Rows.clear();
    // With every optional part cleared only the column list and FROM remain, with no trailing
    // space or empty WHERE.
    EXPECT_EQ(BuildFindSelect(fields, q), "SELECT Pessoa.Id AS Id,Pessoa.Nome AS Nome FROM Pessoa");

    // A Condition of only blanks counts as no criterion, so Required makes the build raise instead
    // of returning every row.
    q.Required = true;
    q.Condition = "  ";
    EXPECT_EQ(ErrorOf([&] { (void)BuildFindSelect(fields, q); }), "Filtro requerido. Informe um critério de pesquisa.");
}

TEST(FindSelect, OnlyAnOrOutsideParenthesesAndQuotesIsTopLevel)
{
    EXPECT_TRUE(HasTopLevelOr("A = 1 OR B = 2"));
    EXPECT_TRUE(HasTopLevelOr("a=1 or(b=2)"));
    EXPECT_FALSE(HasTopLevelOr("A = 1 AND (B = 2 OR C = 3)"));
    // An OR inside single quotes is text, and a word that only begins with OR is not the keyword,
    // so neither counts.
    EXPECT_FALSE(HasTopLevelOr("Nome = 'JOÃO OR MARIA' AND Cor = 1"));
    EXPECT_FALSE(HasTopLevelOr("ORDEM = 1 AND VALOR = 2"));
    // An unbalanced closing parenthesis before the OR does not hide it; it is still reported as
    // top level.
    EXPECT_TRUE(HasTopLevelOr("A = 1) OR (B = 2"));
}

TEST(FindSelect, AConstantFilterWithATopLevelOrIsRefusedInEveryBuild)
{
    const TExFindFields fields = PessoaFields();
    TExFindQuery q;
    q.TableName = "Pessoa";
    q.Condition = "Pessoa.Nome LIKE 'A%'";
    // A plain OR and one placed between unbalanced parentheses are both refused, with the
    // offending filter appended to the message.
    for (const char *filtro : {"Pessoa.Cliente = 1 OR 1 = 1", "Pessoa.Cliente = 1) OR (1 = 1"}) {
        q.ConstFilter = filtro;
        EXPECT_EQ(ErrorOf([&] { (void)BuildFindSelect(fields, q); }),
                  QStringLiteral("O filtro fixo da pesquisa não pode ter OR fora de parênteses: ") + filtro);
    }
    // Wrapped whole in parentheses the OR is no longer top level, so the filter is accepted and
    // ANDed after the Condition.
    q.ConstFilter = "(Pessoa.Cliente = 1 OR Pessoa.Cliente = 3)";
    EXPECT_TRUE(BuildFindSelect(fields, q).endsWith("AND (Pessoa.Cliente = 1 OR Pessoa.Cliente = 3)"));
}

TEST(FindSelect, LayoutSectionsSizesAndNullValues)
{
    // The section is the user and the form name joined by a colon, with the table name used when
    // the form name is empty. An empty user or table drops the colon.
    EXPECT_EQ(FindLayoutSection("ana", "", "Pessoa"), "ana:Pessoa");
    EXPECT_EQ(FindLayoutSection("ana", "Cliente", "Pessoa"), "ana:Cliente");
    EXPECT_EQ(FindLayoutSection("", "", "Pessoa"), "Pessoa");
    EXPECT_EQ(FindLayoutSection("ana", "", ""), "ana");
    // The result is the larger of the two widths: 400 rises to 500, and 800 stays 800.
    EXPECT_EQ(FindDialogSize(400, 500), 500);
    EXPECT_EQ(FindDialogSize(500, 500), 500);
    EXPECT_EQ(FindDialogSize(800, 500), 800);

    // A field with no value set reads as zero both as integer and as float.
    TExFindField f;
    EXPECT_EQ(f.AsInteger(), 0);
    EXPECT_EQ(f.AsFloat(), 0);
    f.SetValue(TExValue(qint64{42}));
    EXPECT_EQ(f.AsInteger(), 42);
    // The default flags mark the field for both find and filter.
    EXPECT_EQ(f.Flags(), TExMetaFieldFlags(ffFind) | ffFilter);
}
