// The export reads each element kind of a batch with one statement, hands the rows to
// their owners and writes the document as it goes; its document must be byte for byte
// the one the per-row queries and the document model gave, for a new batch and for a
// repeated one.
#include "ExIntercambio.h"
#include "ExZip.h"
#include "ExportaPorLinha.h"
#include "SeamOverrides.h"
#include "VendasDados.h"
#include "uConfigGlobal.h"
#include "uDM.h"
#include "uExporta.h"
#include "uExportaDados.h"

#include <QBuffer>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>

namespace {

const QDateTime kMomento(QDate(2024, 6, 7), QTime(8, 9, 10));

// Local people with every detail present and absent, sub-rows of different people
// whose keys interleave and whose order differs from their position, and orders with
// several items, one item and none.
class ExportaDocumentoTest : public VendasDadosTest
{
protected:
    void SetUp() override
    {
        VendasDadosTest::SetUp();
        ConfigGlobal().SetVendedor_Id(1);
        ConfigGlobal().SetReg(QStringLiteral("RegNomeUsual"), QStringLiteral("EMPRESA"));
        ConfigGlobal().SetReg(QStringLiteral("RegUUID"), QStringLiteral("empresa-1"));
        const char *const linhas[] = {
            // 7: everything; 8: a physical customer without any detail row; 9: rows the
            // document leaves out (not physical, not a customer) and a contact only.
            "INSERT INTO Pessoa (Id, Codigo, UUID, Nome, NomeUsual, TipoPessoa, CPF_CNPJ, IE, IM, DataInicio, "
            "GrupoPessoa_Id, Logradouro, NumImovel, CompEndereco, Bairro, CEP, Localidade_Id, Cliente, DataCad, Aviso, "
            "Obs, Importado) VALUES (7, 107, 'pe7', 'CARLA', 'CACA', 1, '11144477735', 'ISENTO', '123', '1980-02-29', "
            "1, 'RUA B', '20', 'FUNDOS', 'CENTRO', '88000-000', 1, 1, '2024-03-05', 'Ligar antes', "
            "'Observação com acento\rem duas linhas', 2)",
            "INSERT INTO Pessoa (Id, Codigo, UUID, Nome, TipoPessoa, Cliente, Importado) "
            "VALUES (8, 108, 'pe8', 'DIEGO', 1, 1, 2)",
            "INSERT INTO Pessoa (Id, Codigo, UUID, Nome, TipoPessoa, Cliente, Importado) "
            "VALUES (9, 109, 'pe9', 'EMPRESA X', 2, 2, 2)",
            "INSERT INTO PessoaFisica (Pessoa_Id, RG, Sexo, Pai, Mae, EstCivil, Conjuge, Profissao_Id, Trabalho) "
            "VALUES (7, '123456', 2, 'PAI', 'MAE', 2, 'CONJUGE', 1, 'HOSPITAL')",
            "INSERT INTO PessoaFisica (Pessoa_Id, RG) VALUES (9, 'NAO VAI')",
            "INSERT INTO PessoaCliente (Pessoa_Id, TipoImovel, ValorRenda, ValorLimite) VALUES (7, 2, 1500.5, 300)",
            "INSERT INTO PessoaCliente (Pessoa_Id, TipoImovel) VALUES (9, 1)",
            "INSERT INTO PessoaTelefone (Id, Pessoa_Id, Ordem, Numero, Obs) VALUES (31, 7, 2, '4833334444', 'FIXO')",
            "INSERT INTO PessoaTelefone (Id, Pessoa_Id, Ordem, Numero) VALUES (32, 2, 1, '1130001000')",
            "INSERT INTO PessoaTelefone (Id, Pessoa_Id, Ordem, Numero) VALUES (33, 7, 1, '48999998888')",
            "INSERT INTO PessoaTelefone (Id, Pessoa_Id, Ordem, Numero) VALUES (30, 7, 3, '4830000000')",
            "INSERT INTO PessoaInternet (Id, Pessoa_Id, Ordem, Tipo, Endereco) VALUES (41, 7, 1, 1, "
            "'carla@exemplo.com')",
            "INSERT INTO PessoaInternet (Id, Pessoa_Id, Ordem, Tipo, Endereco, Obs) "
            "VALUES (40, 7, 2, 2, 'www.carla.com', 'SITE')",
            "INSERT INTO PessoaContato (Id, Pessoa_Id, Ordem, Nome, Obs) VALUES (51, 7, 1, 'MARIDO', 'NOITE')",
            "INSERT INTO PessoaContato (Id, Pessoa_Id, Ordem, Nome) VALUES (52, 9, 1, 'GERENTE')",
            "INSERT INTO PessoaContato (Id, Pessoa_Id, Ordem, Nome) VALUES (50, 7, 2, 'FILHA')",
            "INSERT INTO PessoaRef (Id, Pessoa_Id, Nome, Telefone, Obs) VALUES (61, 7, 'LOJA A', '4830001111', 'BOA')",
            "INSERT INTO PessoaRef (Id, Pessoa_Id, Nome) VALUES (60, 7, 'LOJA B')",
            // Blank texts count as no value: a blank warning, a list of one blank row.
            "UPDATE Pessoa SET Aviso = '   ' WHERE Id = 8",
            "INSERT INTO PessoaRef (Id, Pessoa_Id, Nome, Obs) VALUES (62, 8, ' ', '  ')",
            // A person of the latest import: in no batch.
            "INSERT INTO PessoaTelefone (Pessoa_Id, Ordem, Numero) VALUES (1, 1, '4832220000')",
            "INSERT INTO Pedido (Id, UUID, DataEmissao, TabelaPreco_Id, Vendedor_Id, Cliente_Id, Obs) "
            "VALUES (10, 'ped10', '2024-03-05', 1, 1, 7, 'Entregar cedo')",
            "INSERT INTO Pedido (Id, UUID, DataEmissao, Vendedor_Id, Cliente_Id) VALUES (11, 'ped11', '2024-03-06', 1, "
            "2)",
            "INSERT INTO Pedido (Id, UUID, DataEmissao, TabelaPreco_Id, Vendedor_Id, Cliente_Id) "
            "VALUES (12, 'ped12', '2024-03-07', 2, 1, 8)",
            "INSERT INTO Pedido (Id, UUID, DataEmissao, Vendedor_Id, Cliente_Id) VALUES (13, 'ped13', '2024-03-08', 1, "
            "8)",
            "INSERT INTO PedidoItem (Id, Pedido_Id, Produto_Id, Qtd, PrecoVenda, PercDescto) "
            "VALUES (72, 10, 2, 3, 10.5, 0)",
            "INSERT INTO PedidoItem (Id, Pedido_Id, Produto_Id, Qtd, PrecoVenda, PercDescto) "
            "VALUES (71, 11, 1, 1, 20, 0)",
            "INSERT INTO PedidoItem (Id, Pedido_Id, Produto_Id, Qtd, PrecoVenda, PercDescto) "
            "VALUES (70, 10, 1, 1.25, 20, 2.5)",
            "INSERT INTO PedidoItem (Id, Pedido_Id, Produto_Id, Qtd, PrecoVenda, PercDescto) "
            "VALUES (73, 10, 5, 0.333, 10.333, 12.75)",
            "INSERT INTO PedidoItem (Id, Pedido_Id, Produto_Id, Qtd, PrecoVenda) VALUES (74, 13, 4, 1, 10)",
        };
        for (const char *sql : linhas)
            Exec(QString::fromUtf8(sql));
        // Set directly: an order left without items cannot be confirmed in its window.
        Exec("UPDATE Pedido SET Confirmado = 1 WHERE Id IN (10, 11, 12)");
    }

    // The file of a new batch and of a repeated one, each written into a folder of its own.
    QString ExportarNovo()
    {
        return Escrever([] { TExporta().ExportarLocal(); });
    }
    QString Repetir(qint64 lote)
    {
        return Escrever([lote] { TExporta().RepetirLocal(lote); });
    }

    QString Escrever(const std::function<void()> &exportar)
    {
        auto pasta = std::make_unique<QTemporaryDir>();
        const QString caminho = pasta->path();
        const ModalAnswer pastaEscolhida([&caminho](QDialog &dialog) {
            dialog.findChild<QLineEdit *>()->setText(caminho);
            return int(mrOk);
        });
        const FixedClock relogio(kMomento);
        MessageBoxRecorder boxes(mrNo);
        exportar();
        const QStringList arquivos = QDir(caminho).entryList(QDir::Files);
        m_pastas.push_back(std::move(pasta));
        return arquivos.size() == 1 ? caminho + QStringLiteral("/") + arquivos.first() : QString();
    }

    static QByteArray Documento(const QString &arquivo)
    {
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        UnzipEntryToStream(arquivo, buffer, SenhaIntercambio(), 0);
        return buffer.data();
    }

    // The document of the batch as the per-row queries read it and the document model
    // wrote it.
    QByteArray DocumentoPorLinha(qint64 lote)
    {
        TExExportaDados dados;
        dados.Momento = kMomento;
        dados.Versao = VersaoPrograma();
        LerDadosExportacao(*db, lote, dados);
        LerDetalhesPorLinha(*db, dados);
        return DocumentoComoAntes(dados);
    }

    qint64 UltimoLote() { return Scalar("SELECT MAX(Id) FROM Exportacao").AsLargeInt(); }

    std::vector<std::unique_ptr<QTemporaryDir>> m_pastas;
};

}  // namespace

TEST_F(ExportaDocumentoTest, EachBatchWritesTheDocumentThePerRowQueriesWrote)
{
    const QString primeiro = ExportarNovo();
    ASSERT_FALSE(primeiro.isEmpty());
    const qint64 lote1 = UltimoLote();
    const QByteArray documento1 = Documento(primeiro);
    EXPECT_EQ(documento1, DocumentoPorLinha(lote1));
    // The seed reaches what it means to: lists present and absent, details left out.
    for (const auto &[elemento, vezes] : {std::pair{"<PessoaFisica>", 1},
                                          {"<PessoaCliente>", 1},
                                          {"<TabelaPessoaTelefone>", 2},
                                          {"<TabelaPessoaInternet>", 1},
                                          {"<TabelaPessoaContato>", 2},
                                          {"<TabelaPessoaRef>", 1},
                                          {"<TabelaPedidoItem>", 2},
                                          {"<Pedido>", 3},
                                          {"<Pessoa>", 5}})
        EXPECT_EQ(documento1.count(elemento), vezes) << elemento;

    // A second batch beside the first: only its own rows.
    Exec("INSERT INTO Pessoa (Id, Codigo, UUID, Nome, Cliente, Importado) VALUES (20, 120, 'pe20', 'NOVA', 1, 2)");
    Exec("INSERT INTO PessoaTelefone (Id, Pessoa_Id, Ordem, Numero) VALUES (29, 20, 1, '4831112222')");
    Exec("UPDATE Pedido SET Confirmado = 1 WHERE Id = 13");
    const QString segundo = ExportarNovo();
    ASSERT_FALSE(segundo.isEmpty());
    const qint64 lote2 = UltimoLote();
    ASSERT_NE(lote2, lote1);
    EXPECT_EQ(Documento(segundo), DocumentoPorLinha(lote2));
    EXPECT_EQ(Documento(segundo).count("<Pessoa>"), 1);

    // Repeating the first batch after a merge of people left one of them twice in it.
    Exec("INSERT INTO ExportacaoPessoa (Id, Exportacao_Id, Pessoa_Id) VALUES (900, ?, 7)", {lote1});
    const QString repetido = Repetir(lote1);
    ASSERT_FALSE(repetido.isEmpty());
    const QByteArray documento3 = Documento(repetido);
    EXPECT_EQ(documento3, DocumentoPorLinha(lote1));
    EXPECT_EQ(documento3.count("<TabelaPessoaRef>"), 2) << "each copy of the person holds its rows once";
}

TEST_F(ExportaDocumentoTest, ABatchWithoutPeopleOrWithoutOrdersWritesTheSameDocumentToo)
{
    Exec("UPDATE Pessoa SET Importado = 1");
    const QString soPedidos = ExportarNovo();
    ASSERT_FALSE(soPedidos.isEmpty());
    EXPECT_EQ(Documento(soPedidos), DocumentoPorLinha(UltimoLote()));
    EXPECT_FALSE(Documento(soPedidos).contains("<TabelaPessoa>"));

    Exec("UPDATE Pessoa SET Importado = 2 WHERE Id = 7");
    const QString soPessoas = ExportarNovo();
    ASSERT_FALSE(soPessoas.isEmpty());
    EXPECT_EQ(Documento(soPessoas), DocumentoPorLinha(UltimoLote()));
    EXPECT_FALSE(Documento(soPessoas).contains("<TabelaPedido>"));
}
