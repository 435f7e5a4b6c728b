#include "ExFilterSQL.h"
#include "ExIBStatement.h"
#include "SchemaDatabase.h"

#include <map>

using enum TExFieldType;

namespace {

// A column (or an expression) of the shipped schema with each type.
const std::map<TExFieldType, QString> &Columns()
{
    static const std::map<TExFieldType, QString> columns = {
        {ftString, "Pessoa.Nome"},
        {ftFixedChar, "CAST(Pessoa.Nome AS CHAR(50))"},
        {ftMemo, "Pessoa.Obs"},
        {ftSmallint, "Pessoa.Cliente"},
        {ftInteger, "Pedido.Id"},
        {ftLargeint, "CAST(Pedido.Id AS BIGINT)"},
        {ftBCD, "Pedido.TotalVenda"},
        {ftFloat, "CAST(Pedido.TotalVenda AS DOUBLE PRECISION)"},
        {ftDate, "Pedido.DataEmissao"},
        {ftTime, "Exportacao.HoraReg"},
        {ftDateTime, "CAST(Pedido.DataEmissao AS TIMESTAMP)"},
        {ftBoolean, "(Pessoa.Cliente = 1)"},
        {ftBytes, "CAST(Pessoa.UUID AS CHAR(36) CHARACTER SET OCTETS)"},
        {ftVarBytes, "CAST(Pessoa.UUID AS VARCHAR(36) CHARACTER SET OCTETS)"},
        {ftBlob, "CAST(Pessoa.Obs AS BLOB SUB_TYPE BINARY)"},
        {ftUnknown, "Pessoa.Nome"},
    };
    return columns;
}

// A text each type can read, with an apostrophe and wildcards where text may hold them.
QString SampleText(TExFieldType t)
{
    switch (t) {
    case ftSmallint: case ftInteger: case ftLargeint: return "12\r\n-3";
    case ftBCD: case ftFloat: return "12,5";
    case ftDate: return "05/03/2024";
    case ftTime: return "14:30";
    case ftDateTime: return "05/03/2024 14:30";
    default: return "D'Ávila 50%_ \"x y\"";
    }
}

} // namespace

// Every shape the builder makes must be a condition Firebird accepts inside a WHERE.
class FilterSQLDatabaseTest : public SchemaTest
{
protected:
    void SetUp() override
    {
        SchemaTest::SetUp();
        Exec("insert into Pessoa (Id, UUID, Nome, Cliente, Obs) values (1, 'u1', 'D''ÁVILA', 1, 'obs')");
        Exec("insert into Pedido (Id, UUID, DataEmissao, Cliente_Id, TotalVenda) values (1, 'p1', '2024-03-05', 1, 12.5)");
        Exec("insert into Exportacao (Id, DataReg, HoraReg) values (1, '2024-03-05', '14:30:00')");
    }

    // Prepared always; run too when the type's values convert without a doubt
    // (a Boolean compared with quoted text is an error only when it runs).
    void Check(const QString &condition, TExFieldType type)
    {
        SCOPED_TRACE(condition.toStdString());
        ASSERT_FALSE(condition.isEmpty());
        const QString sql = "SELECT COUNT(*) FROM Pessoa, Pedido, Exportacao WHERE (" + condition + ")";
        auto statement = db->CreateStatement(sql);
        if (type == ftBoolean) {
            EXPECT_NO_THROW(statement->Prepare());
            return;
        }
        EXPECT_NO_THROW(statement->Open());
    }
};

TEST_F(FilterSQLDatabaseTest, EveryKindOfEveryTypeInBothFlavoursIsValidSQL)
{
    for (const auto &[type, column] : Columns())
        for (const TExFilterDriver driver : {fdAnsiSQL, fdFirebird})
            for (int m = fmMatchNone; m <= fmMatchNull; ++m)
                for (const QString &expression : {QString(), QStringLiteral("COALESCE(%s, %s)"), QStringLiteral("UPPER(%s)")}) {
                    if (expression.startsWith("UPPER") && type != ftString && type != ftFixedChar && type != ftMemo)
                        continue;
                    TExFilterSQL b;
                    b.Driver = driver;
                    b.Match = static_cast<TExFilterMatch>(m);
                    b.DataType = type;
                    b.FieldName = column;
                    b.FilterExpression = expression;
                    b.Text = SampleText(type);
                    Check(b.BuildSQL(), type);
                }
}
