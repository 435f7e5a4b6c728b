// The plans the engine chooses for the searches whose cost must not grow with the
// tables they read: each price of a product is found through the index of product and
// price table.
#include "ExIBStatement.h"
#include "VendasFixture.h"
#include "uBusca.h"

#include <gmock/gmock.h>

using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

class PlanosTest : public VendasTest
{
protected:
    std::string Plano(const QString &sql) { return db->CreateStatement(sql)->Plan().toStdString(); }
};

} // namespace

TEST_F(PlanosTest, TheProductSearchFindsEachPriceThroughTheIndexOfProductAndTable)
{
    EscolherNaBusca(QStringLiteral("Codigo"), TExValue());  // shown only
    TProduto produto;
    Busca().LocalizarProduto(produto, 2);
    ASSERT_FALSE(m_ultima.Select.isEmpty());
    EXPECT_THAT(Plano(m_ultima.Select),
                AllOf(HasSubstr("TABELAPRECOPROD INDEX (IX_TABELAPRECOPROD_PRODUTO)"),
                      HasSubstr("PROMOCAO INDEX (IX_PROMOCAO_PRODUTO_TABELA)"), Not(HasSubstr("FK_TABELAPRECOPROD")),
                      Not(HasSubstr("FK_PROMOCAO"))));
}
