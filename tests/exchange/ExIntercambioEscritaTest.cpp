/*
 * Checks the XML document written for an export batch by building a full batch in memory, writing
 * it to a buffer with GravarDocumentoExportacao and parsing it back with TExXMLDoc. The tests walk
 * the parsed tree by element name. They check the order of elements, the fixed header and number
 * formats under each test locale, what is left out when values or lists are empty, and how rows
 * sharing one column list are written. FullBatch fills every section once, and each test changes
 * only what it checks.
 */
#include "ExIntercambioEscrita.h"
#include "ExXMLDoc.h"
#include "LocaleScope.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

QStringList NamesOf(const TExXMLNodes &nodes)
{
    // Collects the children's names in document order, so comparing the lists checks order as well
    // as presence.
    QStringList names;
    for (int i = 0; i < nodes.Count(); ++i)
        names << nodes.Items(i)->Name;
    return names;
}

QStringList Split(const char *names)
{
    return QString::fromLatin1(names).split(QLatin1Char(' '));
}

// Every name of the list with the value "v" plus the name.
TExIntercambioLinha Filled(const char *names)
{
    TExIntercambioLinha row;
    // Each value is "v" followed by its name, so no value is empty and every one gets written.
    for (const QString &name : Split(names))
        row.insert(name, TExValue(QStringLiteral("v") + name));
    return row;
}

// The written document read back.
std::unique_ptr<TExXMLDoc> Written(const TExExportaDados &dados)
{
    // The buffer is opened read-write so the writer can fill it and its bytes can be parsed back
    // without touching the disk.
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    GravarDocumentoExportacao(dados, buffer);
    auto back = std::make_unique<TExXMLDoc>();
    back->LoadFromBytes(buffer.data());
    return back;
}

// The person's own fields, in the order the written element must list them; the order test
// compares against this list followed by the sub-sections.
const char *const kPessoaNames = "Id UUID Nome NomeUsual TipoPessoa CPF_CNPJ IE IM DataInicio GrupoPessoa_UUID "
                                 "Logradouro NumImovel CompEndereco Bairro CEP Localidade_UUID Cliente DataCad Aviso Obs";
const char *const kRegistroNames = "UUID Chave Nome NomeUsual CPF_CNPJ IE Logradouro NumImovel CompEndereco Bairro CEP "
                                   "Localidade UF Pais Telefone Email";

TExExportaDados FullBatch()
{
    TExExportaDados d;
    d.Momento = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9));
    d.Versao = QStringLiteral("1.0.0.0");
    // The batch's own Id, date and time, which are written under Exportacao in day/month/year form
    // and two-digit time form.
    d.Exportacao = {{QStringLiteral("Id"), TExValue(qint64(7))},
                    {QStringLiteral("DataReg"), TExValue(QDate(2024, 3, 4))},
                    {QStringLiteral("HoraReg"), TExValue(QTime(9, 0, 1))}};
    d.Registro = Filled(kRegistroNames);
    d.Vendedor = Filled("UUID Nome");
    TExExportaPessoa p;
    p.Pessoa = Filled(kPessoaNames);
    // TipoPessoa 1 and Cliente 1 make the PessoaFisica and PessoaCliente sections appear; setting
    // them to 2 removes both, as EmptyValuesAndEmptyListsLeaveNoTrace shows.
    p.Pessoa.insert(QStringLiteral("TipoPessoa"), TExValue(qint64(1)));
    p.Pessoa.insert(QStringLiteral("Cliente"), TExValue(qint64(1)));
    p.Fisica = Filled("RG Sexo Pai Mae EstCivil Conjuge Profissao_UUID Trabalho");
    // Currency is given as a scaled integer: 123456 at scale 2 is written as "1234,56", and 5 at
    // scale 1 as "0,5".
    p.Cliente = {{QStringLiteral("TipoImovel"), TExValue(qint64(1))},
                 {QStringLiteral("ValorRenda"), TExValue(Currency::FromScaled(123456, 2))},
                 {QStringLiteral("ValorLimite"), TExValue(Currency::FromScaled(5, 1))}};
    // Two phones make the phone table hold repeated PessoaTelefone elements.
    p.Telefones = {Filled("Ordem Numero Obs"), Filled("Ordem Numero Obs")};
    p.Internet = {Filled("Ordem Tipo Endereco Obs")};
    p.Contatos = {Filled("Ordem Nome Obs")};
    p.Refs = {Filled("Nome Telefone Obs")};
    d.Pessoas.push_back(p);
    TExExportaPedido pedido;
    pedido.Pedido = Filled("Id UUID TabelaPreco_UUID Vendedor_UUID Vendedor_CPF_CNPJ Cliente_UUID Cliente_CPF_CNPJ "
                           "DataEmissao Obs");
    pedido.Itens = {Filled("Produto_UUID Produto_Descricao Qtd PrecoVenda PercDescto")};
    d.Pedidos.push_back(pedido);
    return d;
}

} // namespace

TEST(ExIntercambioEscrita, ElementsComeInTheOrderTheBackOfficeReads)
{
    TExExportaDados dados = FullBatch();
    const auto doc = Written(dados);
    const TExXMLNodes &root = doc->Root().Nodes();
    EXPECT_EQ(doc->Root().Name, "Arquivo");
    // The root's children come in a fixed order with TabelaPessoa and TabelaPedido last; NamesOf
    // makes that order part of the check.
    EXPECT_EQ(NamesOf(root), Split("Data Hora Gerador Exportacao Registro Vendedor TabelaPessoa TabelaPedido"));
    EXPECT_EQ(NamesOf(*root.FindNodes(QStringLiteral("Gerador"), true)), Split("Id Nome Versao Plataforma"));
    EXPECT_EQ(NamesOf(*root.FindNodes(QStringLiteral("Exportacao"), true)), Split("Id DataReg HoraReg"));
    EXPECT_EQ(NamesOf(*root.FindNodes(QStringLiteral("Registro"), true)), Split(kRegistroNames));
    EXPECT_EQ(NamesOf(*root.FindNodes(QStringLiteral("Vendedor"), true)), Split("UUID Nome"));

    // Each table element holds one element per row, Pessoa here, whose children are the person's
    // fields followed by the sub-sections.
    const TExXMLNodes &pessoa = *root.FindNodes(QStringLiteral("TabelaPessoa"), true)->NodesAt(0);
    EXPECT_EQ(root.FindNodes(QStringLiteral("TabelaPessoa"), true)->Items(0)->Name, "Pessoa");
    EXPECT_EQ(NamesOf(pessoa), Split(kPessoaNames) + Split("PessoaFisica PessoaCliente TabelaPessoaTelefone "
                                                           "TabelaPessoaInternet TabelaPessoaContato TabelaPessoaRef"));
    EXPECT_EQ(NamesOf(*pessoa.FindNodes(QStringLiteral("PessoaFisica"), true)),
              Split("RG Sexo Pai Mae EstCivil Conjuge Profissao_UUID Trabalho"));
    EXPECT_EQ(NamesOf(*pessoa.FindNodes(QStringLiteral("TabelaPessoaTelefone"), true)),
              Split("PessoaTelefone PessoaTelefone"));
    EXPECT_EQ(NamesOf(*pessoa.FindNodes(QStringLiteral("TabelaPessoaInternet"), true)->NodesAt(0)),
              Split("Ordem Tipo Endereco Obs"));
    EXPECT_EQ(pessoa.FindNodes(QStringLiteral("TabelaPessoaContato"), true)->Items(0)->Name, "PessoaContato");
    EXPECT_EQ(pessoa.FindNodes(QStringLiteral("TabelaPessoaRef"), true)->Items(0)->Name, "PessoaRef");

    const TExXMLNodes &pedido = *root.FindNodes(QStringLiteral("TabelaPedido"), true)->NodesAt(0);
    EXPECT_EQ(NamesOf(pedido), Split("Id UUID TabelaPreco_UUID Vendedor_UUID Vendedor_CPF_CNPJ Cliente_UUID "
                                     "Cliente_CPF_CNPJ DataEmissao Obs TabelaPedidoItem"));
    EXPECT_EQ(NamesOf(*pedido.FindNodes(QStringLiteral("TabelaPedidoItem"), true)->NodesAt(0)),
              Split("Produto_UUID Produto_Descricao Qtd PrecoVenda PercDescto"));
}

TEST(ExIntercambioEscrita, HeaderAndDecimalsAreInTheBrazilianFormatUnderEveryLocale)
{
    // LocaleScope sets each locale for one iteration only; dates, times and decimals must still
    // come out with a comma separator and in day/month/year order.
    for (const char *locale : kTestLocales) {
        LocaleScope scope(locale);
        const auto doc = Written(FullBatch());
        const TExXMLNodes &root = doc->Root().Nodes();
        EXPECT_EQ(root.ReadString(QStringLiteral("Data"), QString(), true), "05/03/2024") << locale;
        EXPECT_EQ(root.ReadString(QStringLiteral("Hora"), QString(), true), "14:07:09") << locale;
        const TExXMLNodes &gerador = *root.FindNodes(QStringLiteral("Gerador"), true);
        // The generator block is fixed text except for Versao, which comes from the batch.
        EXPECT_EQ(gerador.ReadString(QStringLiteral("Id"), QString(), true), "Zelpar");
        EXPECT_EQ(gerador.ReadString(QStringLiteral("Nome"), QString(), true), "Corvalind Zelpar");
        EXPECT_EQ(gerador.ReadString(QStringLiteral("Versao"), QString(), true), "1.0.0.0");
        EXPECT_EQ(gerador.ReadString(QStringLiteral("Plataforma"), QString(), true), "Windows");
        const TExXMLNodes &exportacao = *root.FindNodes(QStringLiteral("Exportacao"), true);
        EXPECT_EQ(exportacao.ReadString(QStringLiteral("DataReg"), QString(), true), "04/03/2024");
        EXPECT_EQ(exportacao.ReadString(QStringLiteral("HoraReg"), QString(), true), "09:00:01");
        const TExXMLNodes &cliente =
            *root.FindNodes(QStringLiteral("TabelaPessoa"), true)->NodesAt(0)->FindNodes(QStringLiteral("PessoaCliente"), true);
        EXPECT_EQ(cliente.ReadString(QStringLiteral("ValorRenda"), QString(), true), "1234,56") << locale;
        EXPECT_EQ(cliente.ReadString(QStringLiteral("ValorLimite"), QString(), true), "0,5") << locale;
    }
}

TEST(ExIntercambioEscrita, EmptyValuesAndEmptyListsLeaveNoTrace)
{
    TExExportaDados dados = FullBatch();
    // Each change removes a different thing: a reset seller, a NULL, an empty text, an absent
    // field, a person type and customer flag other than 1, an empty phone list, and a contact
    // whose only value is NULL.
    dados.Vendedor.reset();
    TExExportaPessoa &p = dados.Pessoas.front();
    p.Pessoa.insert(QStringLiteral("Obs"), TExValue());               // NULL
    p.Pessoa.insert(QStringLiteral("Aviso"), TExValue(QString()));    // empty text
    p.Pessoa.remove(QStringLiteral("IM"));                            // absent
    p.Pessoa.insert(QStringLiteral("TipoPessoa"), TExValue(qint64(2)));  // not a natural person
    p.Pessoa.insert(QStringLiteral("Cliente"), TExValue(qint64(2)));     // not a customer
    p.Telefones.clear();
    p.Contatos = {TExIntercambioLinha{{QStringLiteral("Nome"), TExValue()}}};  // a contact of NULLs only
    const auto doc = Written(dados);
    const TExXMLNodes &root = doc->Root().Nodes();
    EXPECT_EQ(root.Find(QStringLiteral("Vendedor"), true), nullptr);
    const TExXMLNodes &pessoa = *root.FindNodes(QStringLiteral("TabelaPessoa"), true)->NodesAt(0);
    for (const char *gone : {"Obs", "Aviso", "IM", "PessoaFisica", "PessoaCliente", "TabelaPessoaTelefone",
                             "TabelaPessoaContato"})
        EXPECT_EQ(pessoa.Find(QString::fromLatin1(gone), true), nullptr) << gone;
    // Internet still holds a filled row, so its table stays, which shows the removals above affect
    // only what they target.
    EXPECT_NE(pessoa.Find(QStringLiteral("TabelaPessoaInternet"), true), nullptr);

    // Orders and no people: no "TabelaPessoa" at all; no orders: no "TabelaPedido".
    dados.Pessoas.clear();
    // A table element appears only when it has rows, whatever the other tables hold.
    EXPECT_EQ(Written(dados)->Root().Nodes().Find(QStringLiteral("TabelaPessoa"), true), nullptr);
    dados.Pedidos.clear();
    EXPECT_EQ(Written(dados)->Root().Nodes().Find(QStringLiteral("TabelaPedido"), true), nullptr);
}

TEST(ExIntercambioEscrita, RowsReadTogetherShareTheirColumnsButNotTheirValues)
{
    // As a statement reads them: the owner first, the element's children in another
    // order, each row's values by column index.
    const auto colunas = std::make_shared<const TExIntercambioColunas>(Split("Pessoa_Id Obs Numero Ordem"));
    const TExIntercambioLinha primeira(colunas, {TExValue(qint64(7)), TExValue(QStringLiteral("FIXO")),
                                                 TExValue(QStringLiteral("4833334444")), TExValue(qint64(1))});
    TExIntercambioLinha segunda(colunas, {TExValue(qint64(7)), TExValue(), TExValue(QStringLiteral("4899998888")),
                                          TExValue(qint64(2))});
    // Changing the second row changes only that row; the first still points at the shared columns
    // and reads its own values.
    segunda.insert(QStringLiteral("Obs"), TExValue(QStringLiteral("CELULAR")));
    segunda.remove(QStringLiteral("Numero"));
    segunda.insert(QStringLiteral("Extra"), TExValue(QStringLiteral("fora do elemento")));
    EXPECT_EQ(primeira.Colunas(), colunas.get()) << "the first row keeps the shared columns";
    EXPECT_EQ(primeira.value(QStringLiteral("Numero")), TExValue(QStringLiteral("4833334444")));
    EXPECT_TRUE(primeira.value(QStringLiteral("Extra")).IsNull());

    TExExportaDados dados = FullBatch();
    // The first row is written twice, and both copies must come out the same.
    dados.Pessoas.front().Telefones = {primeira, segunda, primeira};
    const auto doc = Written(dados);
    const TExXMLNodes &telefones = *doc->Root()
                                        .Nodes()
                                        .FindNodes(QStringLiteral("TabelaPessoa"), true)
                                        ->NodesAt(0)
                                        ->FindNodes(QStringLiteral("TabelaPessoaTelefone"), true);
    ASSERT_EQ(telefones.Count(), 3);
    for (const int i : {0, 2}) {
        // The output follows the element's own field order, Ordem Numero Obs, not the column
        // order, and Pessoa_Id is not written.
        EXPECT_EQ(NamesOf(*telefones.NodesAt(i)), Split("Ordem Numero Obs")) << i;
        EXPECT_EQ(telefones.NodesAt(i)->ReadString(QStringLiteral("Numero"), QString(), true), "4833334444") << i;
        EXPECT_EQ(telefones.NodesAt(i)->ReadString(QStringLiteral("Obs"), QString(), true), "FIXO") << i;
    }
    // Numero was removed and Extra is not an element field, so only Ordem and Obs remain, with Obs
    // holding the inserted value.
    EXPECT_EQ(NamesOf(*telefones.NodesAt(1)), Split("Ordem Obs"));
    EXPECT_EQ(telefones.NodesAt(1)->ReadString(QStringLiteral("Obs"), QString(), true), "CELULAR");
}
