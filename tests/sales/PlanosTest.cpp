// The plans the engine chooses for the searches whose cost must not grow with the
// tables they read: each price of a product is found through the index of product and
// price table, and a name that starts with the typed text is found through the name's
// search index, which gives only the rows it finds.
#include "ExIBStatement.h"
#include "SelectDaLista.h"
#include "VendasFixture.h"
#include "uBusca.h"
#include "uBuscaSQL.h"
#include "uFormPessoa.h"
#include "uFormProduto.h"

#include <gmock/gmock.h>

using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

class PlanosTest : public VendasTest
{
protected:
    std::string Plano(const QString &sql) { return db->CreateStatement(sql)->Plan().toStdString(); }

    // The statement the search window runs for a name that starts with Texto, as it
    // builds it from its panel.
    template <typename Abrir> static QString SelectDaBusca(const QString &campo, const QString &texto, Abrir abrir)
    {
        QString select;
        const TAbrirBuscaFunc anterior = SetAbrirBusca([&](TBuscaDef &def) {
            TExFindQuery query = def.Query;
            const TExFindField *pesquisado = def.FieldByName(campo);
            query.Condition = BuildFilterCondition(fdAnsiSQL, *pesquisado, MatchCaption(fmMatchStart), texto);
            query.OrderBy = pesquisado->Order();
            select = BuildFindSelect(def.Campos, query);
            return false;
        });
        abrir();
        SetAbrirBusca(anterior);
        return select;
    }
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

TEST_F(PlanosTest, ANameThatStartsWithTheTypedTextIsFoundThroughItsSearchIndex)
{
    const QString sao = QStringLiteral("SAO");
    TLocalidade localidade;
    TProfissao profissao;
    TGrupoPessoa grupo;
    TPessoa pessoa;
    TProduto produto;
    const struct
    {
        const char *Busca;
        QString Select;
        const char *Indice;
    } casos[] = {
        {"product list", SelectDaLista<TFormProduto>("Descricao", fmMatchStart, sao),
         "PRODUTO ORDER IX_PRODUTO_DESCRICAO_BUSCA"},
        {"customer list", SelectDaLista<TFormPessoa>("Nome", fmMatchStart, sao),
         "PESSOA ORDER IX_PESSOA_NOME_BUSCA"},
        {"customer list, usual name", SelectDaLista<TFormPessoa>("NomeUsual", fmMatchStart, sao),
         "PESSOA ORDER IX_PESSOA_NOMEUSUAL_BUSCA"},
        {"place search", SelectDaBusca("Nome", sao, [&] { Busca().LocalizarLocalidade(localidade); }),
         "LOCALIDADE ORDER IX_LOCALIDADE_NOME_BUSCA"},
        {"profession search", SelectDaBusca("Nome", sao, [&] { Busca().LocalizarProfissao(profissao); }),
         "PROFISSAO ORDER IX_PROFISSAO_NOME_BUSCA"},
        {"group search", SelectDaBusca("Nome", sao, [&] { Busca().LocalizarGrupoPessoa(grupo); }),
         "GRUPOPESSOA ORDER IX_GRUPOPESSOA_NOME_BUSCA"},
        {"customer search", SelectDaBusca("Nome", sao, [&] { Busca().LocalizarCliente(pessoa); }),
         "PESSOA ORDER IX_PESSOA_NOME_BUSCA"},
        {"product search", SelectDaBusca("Descricao", sao, [&] { Busca().LocalizarProduto(produto, 1); }),
         "PRODUTO ORDER IX_PRODUTO_DESCRICAO_BUSCA"},
        {"place of a postal code", BuscaSQL::LocalidadePorNome, "LOCALIDADE INDEX (IX_LOCALIDADE_NOME_BUSCA)"},
    };
    for (const auto &c : casos) {
        ASSERT_FALSE(c.Select.isEmpty()) << c.Busca;
        EXPECT_THAT(Plano(c.Select), HasSubstr(c.Indice)) << c.Busca << "\n" << c.Select.toStdString();
    }
}
