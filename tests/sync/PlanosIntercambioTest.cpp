// The plans the engine chooses for the import's and the export's statements whose cost
// must not grow with the tables they read: a match on two columns goes through the
// index of both, the rows under a batch's people and orders are read from the batch
// without walking any table's key in order, and the largest code comes from the
// descending index.
#include "ExIBStatement.h"
#include "VendasDados.h"
#include "uExportaSQL.h"
#include "uImportaSQL.h"

#include <gmock/gmock.h>

using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

class PlanosTest : public VendasDadosTest
{
protected:
    std::string Plano(const QString &sql) { return db->CreateStatement(sql)->Plan().toStdString(); }
};

} // namespace

TEST_F(PlanosTest, TheImportMatchesOnTwoColumnsThroughTheIndexOfBoth)
{
    EXPECT_THAT(Plano(kSQLPromocao), AllOf(HasSubstr("IX_PROMOCAO_PRODUTO_TABELA"), Not(HasSubstr("FK_PROMOCAO"))));
    EXPECT_THAT(Plano(kSQLPessoaContato), HasSubstr("INDEX (IX_PESSOACONTATO_NOME)"));
    EXPECT_THAT(Plano(kSQLPessoaRef), HasSubstr("INDEX (IX_PESSOAREF_NOME)"));
    EXPECT_THAT(Plano(QStringLiteral("SELECT MAX(Codigo) FROM Pessoa")), HasSubstr("ORDER IX_PESSOA_CODIGO_DESC"));
    // A person is found by its GUID text in any letter case without reading the table.
    EXPECT_THAT(Plano(kSQLPessoaPorUUID), HasSubstr("INDEX (IX_PESSOA_UUID_MAIUSCULO)"));
}

TEST_F(PlanosTest, TheExportReadsEachKindOfRowsFromTheBatch)
{
    for (const QString &sql : {kSQLLotePessoaFisica, kSQLLotePessoaCliente, kSQLLotePessoaTelefone,
                               kSQLLotePessoaInternet, kSQLLotePessoaContato, kSQLLotePessoaRef}) {
        const std::string plano = Plano(sql);
        EXPECT_THAT(plano, AllOf(HasSubstr("LOTE EXPORTACAOPESSOA INDEX"), Not(HasSubstr(" ORDER ")))) << plano;
    }
    EXPECT_THAT(Plano(kSQLLotePedidoItem),
                AllOf(HasSubstr("LOTE EXPORTACAOPEDIDO INDEX"), HasSubstr("PEDIDOITEM INDEX (FK_PEDIDOITEM_PEDIDO)"),
                      Not(HasSubstr(" ORDER "))));
}
