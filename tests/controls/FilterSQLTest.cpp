/*
 * Table-driven tests of the SQL condition builder and the helpers around it. Each Case names a
 * driver flavour, a column type, a match kind, the typed text, a column and an optional
 * expression. Builder copies the case into a fresh TExFilterSQL, and the test compares BuildSQL
 * with the expected condition or, for error cases, with the message of the EConvertError it
 * throws. Further tests check that an empty text yields no condition except for Null, and that
 * captions and kinds map both ways with ASCII-only case folding. They also check that
 * BuildFilterCondition takes a field's origin, ignored characters, expression and listed values
 * into account.
 */
#include "ErrorOf.h"
#include "ExConvertError.h"
#include "ExFilterField.h"
#include "ExFilterSQL.h"

#include <gtest/gtest.h>

using enum TExFieldType;

namespace {

struct Case
{
    const char *Name;
    TExFilterDriver Driver;
    TExFieldType Type;
    TExFilterMatch Match;
    QString Text;
    QString Expected;  // the condition, or the conversion error when Error is set
    // This is the default column for text cases; numeric, date and time cases pass one of the
    // constants below.
    QString Column = QStringLiteral("Pessoa.Nome");
    // A pattern with %s where the column goes; when it is empty the column is used bare.
    QString Expression = QString();
    // When set, BuildSQL must throw EConvertError, and Expected holds its message.
    bool Error = false;
};

// A fresh builder for each case, so nothing carries over between rows.
TExFilterSQL Builder(const Case &c)
{
    TExFilterSQL b;
    b.Driver = c.Driver;
    b.DataType = c.Type;
    b.Match = c.Match;
    b.Text = c.Text;
    b.FieldName = c.Column;
    b.FilterExpression = c.Expression;
    return b;
}

const QString Id = QStringLiteral("Pedido.Id");
const QString Total = QStringLiteral("Pedido.TotalVenda");
const QString Emissao = QStringLiteral("Pedido.DataEmissao");
const QString Hora = QStringLiteral("Exportacao.HoraReg");
// As the cases show, the column replaces %s and the quoted value is wrapped in the same way.
const QString Upper = QStringLiteral("UPPER(%s)");

} // namespace

// Every row: a kind, a column type, a flavour and a text, and the condition it gives.
const std::vector<Case> &Cases()
{
    // The rows pin down these rules. The Firebird flavour writes STARTING WITH and CONTAINING
    // where ANSI writes LIKE, but an end match stays LIKE in both. Parts splits at runs of blanks,
    // keeps a double-quoted run whole and joins with AND. Each line of the text becomes its own
    // condition, joined with AND, and apostrophes are doubled everywhere. Numbers take the decimal
    // comma and come out with a point. Dates are read as day/month/year and come out in ISO form,
    // a date-time compares the date alone, and pattern kinds keep the text as typed.
    static const std::vector<Case> cases = {
        {"equal text", fdAnsiSQL, ftString, fmMatchEqual, "Maria", "Pessoa.Nome = 'Maria'"},
        {"equal text, Firebird", fdFirebird, ftString, fmMatchEqual, "Maria", "Pessoa.Nome = 'Maria'"},
        {"no kind means equal", fdAnsiSQL, ftString, fmMatchNone, "Maria", "Pessoa.Nome = 'Maria'"},
        {"different", fdAnsiSQL, ftString, fmMatchDifferent, "Maria", "Pessoa.Nome <> 'Maria'"},
        {"start, LIKE", fdAnsiSQL, ftString, fmMatchStart, "Maria", "Pessoa.Nome LIKE 'Maria%'"},
        {"start, Firebird", fdFirebird, ftString, fmMatchStart, "Maria", "Pessoa.Nome STARTING WITH 'Maria'"},
        {"end, LIKE", fdAnsiSQL, ftString, fmMatchEnd, "Maria", "Pessoa.Nome LIKE '%Maria'"},
        {"end, Firebird", fdFirebird, ftString, fmMatchEnd, "Maria", "Pessoa.Nome LIKE '%Maria'"},
        {"contains, LIKE", fdAnsiSQL, ftString, fmMatchAny, "Maria", "Pessoa.Nome LIKE '%Maria%'"},
        {"contains, Firebird", fdFirebird, ftString, fmMatchAny, "Maria", "Pessoa.Nome CONTAINING 'Maria'"},
        {"user wildcards keep their meaning", fdAnsiSQL, ftString, fmMatchAny, "50%_x", "Pessoa.Nome LIKE '%50%_x%'"},
        {"parts at blank runs", fdAnsiSQL, ftString, fmMatchParts, "  Maria \t  Silva ",
         "Pessoa.Nome LIKE '%Maria%' AND Pessoa.Nome LIKE '%Silva%'"},
        {"parts, Firebird", fdFirebird, ftString, fmMatchParts, "Maria Silva",
         "Pessoa.Nome CONTAINING 'Maria' AND Pessoa.Nome CONTAINING 'Silva'"},
        {"a quoted part stays one", fdAnsiSQL, ftString, fmMatchParts, "\"Maria  da Silva\" Souza",
         "Pessoa.Nome LIKE '%Maria  da Silva%' AND Pessoa.Nome LIKE '%Souza%'"},
        {"null ignores the text", fdAnsiSQL, ftString, fmMatchNull, "x",
         "Pessoa.Nome IS NULL OR CHAR_LENGTH(Pessoa.Nome) = 0"},
        {"null with an empty text", fdFirebird, ftInteger, fmMatchNull, "", "Pedido.Id IS NULL OR CHAR_LENGTH(Pedido.Id) = 0",
         Id},
        {"apostrophe doubled", fdAnsiSQL, ftString, fmMatchEqual, "D'Ávila", "Pessoa.Nome = 'D''Ávila'"},
        {"apostrophe doubled in a pattern", fdAnsiSQL, ftString, fmMatchAny, "D'Ávila", "Pessoa.Nome LIKE '%D''Ávila%'"},
        {"apostrophe in a part", fdAnsiSQL, ftString, fmMatchParts, "O'Neil x'",
         "Pessoa.Nome LIKE '%O''Neil%' AND Pessoa.Nome LIKE '%x''%'"},
        {"two lines joined by AND", fdAnsiSQL, ftString, fmMatchEqual, "Maria\r\nJoana\n",
         "Pessoa.Nome = 'Maria' AND Pessoa.Nome = 'Joana'"},
        {"two integer lines", fdAnsiSQL, ftInteger, fmMatchDifferent, "1\r2", "Pedido.Id <> 1 AND Pedido.Id <> 2", Id},
        {"UPPER with equal", fdAnsiSQL, ftString, fmMatchEqual, "maria", "UPPER(Pessoa.Nome) = UPPER('maria')",
         "Pessoa.Nome", Upper},
        {"UPPER with contains", fdAnsiSQL, ftString, fmMatchAny, "maria",
         "UPPER(Pessoa.Nome) LIKE '%' || UPPER('maria') || '%'", "Pessoa.Nome", Upper},
        {"UPPER with start", fdAnsiSQL, ftString, fmMatchStart, "ma'ria",
         "UPPER(Pessoa.Nome) LIKE UPPER('ma''ria') || '%'", "Pessoa.Nome", Upper},
        {"UPPER with end", fdAnsiSQL, ftString, fmMatchEnd, "maria", "UPPER(Pessoa.Nome) LIKE '%' || UPPER('maria')",
         "Pessoa.Nome", Upper},
        {"UPPER with Firebird's containing", fdFirebird, ftString, fmMatchAny, "maria",
         "UPPER(Pessoa.Nome) CONTAINING UPPER('maria')", "Pessoa.Nome", Upper},
        {"integer trimmed", fdAnsiSQL, ftInteger, fmMatchGreater, " 12 ", "Pedido.Id > 12", Id},
        {"small integer", fdAnsiSQL, ftSmallint, fmMatchLessEqual, "-5", "Pedido.Id <= -5", Id},
        {"large integer within 32 bits", fdAnsiSQL, ftLargeint, fmMatchGreaterEqual, "2147483647",
         "Pedido.Id >= 2147483647", Id},
        {"integer kept as typed for a pattern", fdAnsiSQL, ftInteger, fmMatchStart, " 12", "Pedido.Id LIKE ' 12%'", Id},
        {"integer quoted for a part", fdFirebird, ftInteger, fmMatchParts, "1 2",
         "Pedido.Id CONTAINING '1' AND Pedido.Id CONTAINING '2'", Id},
        {"amount read with the decimal comma", fdAnsiSQL, ftBCD, fmMatchLess, " 1234,5 ", "Pedido.TotalVenda < 1234.5",
         Total},
        {"float", fdAnsiSQL, ftFloat, fmMatchEqual, "-0,25", "Pedido.TotalVenda = -0.25", Total},
        {"date", fdAnsiSQL, ftDate, fmMatchEqual, "05/03/2024", "Pedido.DataEmissao = '2024-03-05'", Emissao},
        {"date under UPPER-like expression", fdAnsiSQL, ftDate, fmMatchGreater, "05/03/2024",
         "CAST(Pedido.DataEmissao AS DATE) > CAST('2024-03-05' AS DATE)", Emissao, "CAST(%s AS DATE)"},
        {"time", fdAnsiSQL, ftTime, fmMatchLess, "14:30", "Exportacao.HoraReg < '14:30:00'", Hora},
        {"date-time compares the date alone", fdAnsiSQL, ftDateTime, fmMatchEqual, "05/03/2024 14:30",
         "Pedido.DataEmissao = '2024-03-05'", Emissao},
        {"date kept as typed for a pattern", fdAnsiSQL, ftDate, fmMatchEnd, "2024", "Pedido.DataEmissao LIKE '%2024'",
         Emissao},
        {"fixed char quoted", fdAnsiSQL, ftFixedChar, fmMatchEqual, "AB", "Pessoa.Nome = 'AB'"},
        {"memo quoted", fdAnsiSQL, ftMemo, fmMatchEqual, "x'y", "Pessoa.Nome = 'x''y'"},
        // Types with no conversion of their own are quoted: typed SQL never gets through.
        {"boolean quoted", fdAnsiSQL, ftBoolean, fmMatchEqual, "0 OR 1=1", "Pessoa.Nome = '0 OR 1=1'"},
        {"bytes quoted", fdAnsiSQL, ftBytes, fmMatchEqual, "0 OR 1=1", "Pessoa.Nome = '0 OR 1=1'"},
        {"var bytes quoted", fdAnsiSQL, ftVarBytes, fmMatchDifferent, "1) OR (1=1", "Pessoa.Nome <> '1) OR (1=1'"},
        {"blob quoted", fdAnsiSQL, ftBlob, fmMatchEqual, "x' OR 'a'='a", "Pessoa.Nome = 'x'' OR ''a''=''a'"},
        {"unknown type quoted", fdAnsiSQL, ftUnknown, fmMatchGreater, "0 OR 1=1", "Pessoa.Nome > '0 OR 1=1'"},
        {"unknown type quoted under an expression", fdAnsiSQL, ftUnknown, fmMatchEqual, "0 OR 1=1",
         "UPPER(Pessoa.Nome) = UPPER('0 OR 1=1')", "Pessoa.Nome", Upper},
        // Conversion errors.
        {"integer above 32 bits", fdAnsiSQL, ftLargeint, fmMatchEqual, "2147483648",
         "'2147483648' não é um valor inteiro válido", Id, QString(), true},
        {"integer injection", fdAnsiSQL, ftInteger, fmMatchEqual, "0 OR 1=1", "'0 OR 1=1' não é um valor inteiro válido",
         Id, QString(), true},
        {"integer in the second line", fdAnsiSQL, ftInteger, fmMatchEqual, "1\nx", "'x' não é um valor inteiro válido",
         Id, QString(), true},
        {"amount with a thousands point", fdAnsiSQL, ftBCD, fmMatchEqual, "1.234,5",
         "'1.234,5' não é um valor de ponto flutuante válido", Total, QString(), true},
        {"amount injection", fdAnsiSQL, ftFloat, fmMatchEqual, "1 OR 1=1",
         "'1 OR 1=1' não é um valor de ponto flutuante válido", Total, QString(), true},
        {"bad date", fdAnsiSQL, ftDate, fmMatchEqual, "32/01/2024", "\"32/01/2024\" não é uma data válida", Emissao,
         QString(), true},
    };
    return cases;
}

TEST(FilterSQL, EachKindTypeAndFlavourGivesItsCondition)
{
    // For example, in "amount read with the decimal comma", " 1234,5 " is trimmed, read as 1234.5
    // and written unquoted as Pedido.TotalVenda < 1234.5.
    for (const Case &c : Cases()) {
        SCOPED_TRACE(c.Name);
        const TExFilterSQL b = Builder(c);
        // ErrorOf runs the call and returns the EConvertError message; the void cast drops the
        // unused condition.
        if (c.Error)
            EXPECT_EQ(ErrorOf<EConvertError>([&] { (void)b.BuildSQL(); }), c.Expected);
        else
            EXPECT_EQ(b.BuildSQL(), c.Expected);
    }
}

// With no text, every kind from None up to Null gives an empty condition, in both flavours and for
// text, integer, date and Boolean types. The loop stops before Null because Null needs no text.
TEST(FilterSQL, AnEmptyTextGivesNoConditionForEveryKindButNull)
{
    for (const TExFilterDriver d : {fdAnsiSQL, fdFirebird})
        for (int m = fmMatchNone; m < fmMatchNull; ++m)
            for (const TExFieldType t : {ftString, ftInteger, ftDate, ftBoolean}) {
                TExFilterSQL b;
                b.Driver = d;
                b.Match = static_cast<TExFilterMatch>(m);
                b.DataType = t;
                b.FieldName = QStringLiteral("X");
                EXPECT_EQ(b.BuildSQL(), QString()) << m;
            }
}

TEST(FilterSQL, CaptionsAndKindsMatchOnlyAsciiLettersWithoutCase)
{
    EXPECT_EQ(MatchCaption(fmMatchNone), QString());
    EXPECT_EQ(MatchCaption(fmMatchParts), "Contém as partes");
    // Every kind from Equal to Null survives the trip from caption to kind and back; None has no
    // caption, so it is left out.
    for (int m = fmMatchEqual; m <= fmMatchNull; ++m)
        EXPECT_EQ(MatchKind(MatchCaption(static_cast<TExFilterMatch>(m))), m);
    EXPECT_EQ(MatchKind("IGUAL A"), fmMatchEqual);
    // Only ASCII letters fold. The lower-case é is written as in the caption, so "CONTéM" matches
    // Contains, while the capital É in "CONTÉM" is not folded and matches nothing.
    EXPECT_EQ(MatchKind("CONTéM"), fmMatchAny);
    EXPECT_EQ(MatchKind("CONTÉM"), fmMatchNone);
    // A partial caption matches no kind.
    EXPECT_EQ(MatchKind("Igual"), fmMatchNone);
    EXPECT_EQ(MatchKind(""), fmMatchNone);
}

TEST(FilterSQL, TheFieldGivesItsOriginExpressionTypeAndStoredValue)
{
    TExFilterFields fields;
    TExFilterField *situacao = fields.Add();
    situacao->SetFieldName("Situacao");
    situacao->SetOrigin("Pedido.Confirmado");
    situacao->SetDataType(ftSmallint);
    situacao->Items().Add("Confirmado", "1");
    situacao->Items().Add("Pendente", "0");
    // A new field carries both the find flag and the filter flag.
    EXPECT_EQ(situacao->Flags(), TExMetaFieldFlags(ffFind) | ffFilter);
    // The typed value matches the "Pendente" item without regard to case and is replaced by its
    // stored 0, compared against the origin column.
    EXPECT_EQ(BuildFilterCondition(fdAnsiSQL, *situacao, "Igual a", "pendente"), "Pedido.Confirmado = 0");
    EXPECT_EQ(BuildFilterCondition(fdAnsiSQL, *situacao, "Diferente de", "Confirmado"), "Pedido.Confirmado <> 1");

    TExFilterField *cep = fields.Add();
    cep->SetFieldName("CEP");
    cep->SetIgnoreChars("-");
    cep->SetFilterExpression(Upper);
    // The "-" is stripped from "01310-" before quoting, and since no origin is set the field name
    // serves as the column.
    EXPECT_EQ(BuildFilterCondition(fdFirebird, *cep, "começa com", "01310-"), "UPPER(CEP) STARTING WITH UPPER('01310')");
    // An unknown caption gives no kind, which builds as equal.
    EXPECT_EQ(BuildFilterCondition(fdFirebird, *cep, "sem caption", "0"), "UPPER(CEP) = UPPER('0')");

    // Lookup ignores case and gives null for an unknown name.
    EXPECT_EQ(fields.FindField("cep"), cep);
    EXPECT_EQ(fields.FindField("Nada"), nullptr);
    TExFilterFields copy;
    // Assign copies each field together with its origin and listed items.
    copy.Assign(fields);
    ASSERT_EQ(copy.Count(), 2);
    EXPECT_EQ(copy.Items(0)->Origin(), "Pedido.Confirmado");
    EXPECT_EQ(copy.Items(0)->TextToValue("Confirmado"), "1");
}
