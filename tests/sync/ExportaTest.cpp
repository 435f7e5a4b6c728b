#include "ErrorOf.h"
#include "ExDialogs.h"
#include "ExHTTP.h"
#include "ExInstalacao.h"
#include "ExIntercambio.h"
#include "ExShell.h"
#include "ExSysUtil.h"
#include "ExXMLDoc.h"
#include "ExXMLNode.h"
#include "MessageBoxRecorder.h"
#include "SeamOverrides.h"
#include "TestHttpServer.h"
#include "VendasDados.h"
#include "uConfigGlobal.h"
#include "uConfigLocal.h"
#include "uDM.h"
#include "uExporta.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QMutex>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// The sales database with local people (2 and 5), a confirmed order 1 of person 2
// with two items and an order 2 not confirmed; ANA (1) is the salesperson.
class ExportaTest : public VendasDadosTest
{
protected:
    void SetUp() override
    {
        VendasDadosTest::SetUp();
        ConfigGlobal().SetVendedor_Id(1);
        ConfigGlobal().SetReg(QStringLiteral("RegNomeUsual"), QStringLiteral("EMPRESA"));
        Exec("UPDATE Pessoa SET TipoPessoa = 1, CPF_CNPJ = '11144477735', DataCad = '2024-03-05' WHERE Id = 2");
        Exec("INSERT INTO PessoaFisica (Pessoa_Id, RG, Profissao_Id) VALUES (2, '123', 1)");
        Exec("INSERT INTO PessoaCliente (Pessoa_Id, TipoImovel, ValorRenda) VALUES (2, 1, 1500.5)");
        Exec("INSERT INTO PessoaTelefone (Pessoa_Id, Ordem, Numero) VALUES (2, 1, '4833334444')");
        Exec("INSERT INTO PessoaTelefone (Pessoa_Id, Ordem, Numero) VALUES (2, 2, '4899998888')");
        Exec("INSERT INTO Pedido (Id, UUID, DataEmissao, TabelaPreco_Id, Vendedor_Id, Cliente_Id, Obs) "
             "VALUES (1, 'ped1', '2024-03-05', 1, 1, 2, 'Entregar cedo')");
        Exec("INSERT INTO PedidoItem (Id, Pedido_Id, Produto_Id, Qtd, PrecoVenda, PercDescto) VALUES (1, 1, 2, 3, 10.5, 0)");
        Exec("INSERT INTO PedidoItem (Id, Pedido_Id, Produto_Id, Qtd, PrecoVenda, PercDescto) VALUES (2, 1, 1, 1.25, 20, 2.5)");
        Exec("INSERT INTO Pedido (Id, UUID, DataEmissao, Vendedor_Id, Cliente_Id) VALUES (2, 'ped2', CURRENT_DATE, 1, 2)");
        DM->ConfirmarPedido(1);
    }

    // Exports locally into Pasta, answering No to opening the folder; the boxes shown.
    QList<TExMessageBoxRequest> ExportarLocal(const QString &pasta)
    {
        const ModalAnswer pastaEscolhida([&pasta](QDialog &dialog) {
            dialog.findChild<QLineEdit *>()->setText(pasta);
            return int(mrOk);
        });
        MessageBoxRecorder boxes(mrNo);
        TExporta().ExportarLocal();
        return boxes.Requests();
    }
    static QStringList Arquivos(const QString &pasta) { return QDir(pasta).entryList(QDir::Files); }
    int Lotes() { return Scalar("SELECT COUNT(*) FROM Exportacao").AsInteger(); }
    QList<qint64> Ids(const QString &sql)
    {
        QList<qint64> ids;
        const auto comando = Exec(sql);
        while (!comando->Eof()) {
            ids << comando->Field(0).AsLargeInt();
            comando->Next();
        }
        return ids;
    }

    QTemporaryDir m_pasta;
};

QStringList Nomes(const TExXMLNodes &nodes)
{
    QStringList nomes;
    for (int i = 0; i < nodes.Count(); ++i)
        nomes << nodes.Items(i)->Name;
    return nomes;
}

const TExXMLNode &Filho(const TExXMLNode &node, const char *nome)
{
    const TExXMLNode *filho = node.Nodes().Find(QString::fromUtf8(nome), true);
    if (!filho)
        throw std::runtime_error(std::string("missing ") + nome);
    return *filho;
}

QString Valor(const TExXMLNode &node, const char *nome)
{
    const TExXMLNode *filho = node.Nodes().Find(QString::fromUtf8(nome), true);
    return filho ? filho->Value : QStringLiteral("<missing>");
}

} // namespace

TEST_F(ExportaTest, NothingPendingWarnsAndRecordsNoBatch)
{
    Exec("UPDATE Pessoa SET Importado = 1");
    DM->EstornarPedido(1);
    int dialogos = 0;
    const ModalAnswer pasta([&](QDialog &) { return ++dialogos, int(mrCancel); });
    MessageBoxRecorder boxes;
    TExporta().ExportarLocal();
    TExporta().ExportarNuvem();
    ASSERT_EQ(boxes.Requests().size(), 2);
    EXPECT_EQ(boxes.Requests().first().Text, MsgDlgText("Não existem dados para exportar."));
    EXPECT_EQ(dialogos, 0) << "no folder is asked";
    EXPECT_EQ(Lotes(), 0);
}

TEST_F(ExportaTest, EachPendingRowGoesInExactlyOneBatch)
{
    const QList<TExMessageBoxRequest> boxes = ExportarLocal(m_pasta.path());
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.first().Text,
              MsgDlgText("Operação concluída com sucesso.\r\nDeseja abrir a pasta onde o arquivo foi salvo?"));
    EXPECT_EQ(Lotes(), 1);
    EXPECT_EQ(Ids("SELECT Pessoa_Id FROM ExportacaoPessoa ORDER BY Pessoa_Id"), QList<qint64>({2, 5}));
    EXPECT_EQ(Ids("SELECT Pedido_Id FROM ExportacaoPedido"), QList<qint64>({1}));
    const QDateTime momento = Scalar("SELECT DataReg + HoraReg FROM Exportacao").AsDateTime();
    EXPECT_EQ(Arquivos(m_pasta.path()),
              QStringList({QStringLiteral("Zelpar - ANA - ") + momento.toString(QStringLiteral("yyyy.MM.dd - HH.mm.ss")) +
                           QStringLiteral(".dat")}))
        << "only the final name is left";
    EXPECT_EQ(ConfigLocal()->DirExp(), m_pasta.path() + QStringLiteral("/"));

    // Nothing is pending now; a person registered afterwards goes in the next batch alone.
    EXPECT_EQ(ExportarLocal(m_pasta.path()).first().Text, MsgDlgText("Não existem dados para exportar."));
    EXPECT_EQ(Lotes(), 1);
    Exec("INSERT INTO Pessoa (Id, Codigo, UUID, Nome, Cliente, Importado) VALUES (9, 109, 'pe9', 'NOVA', 1, 2)");
    QTemporaryDir outra;
    ExportarLocal(outra.path());
    EXPECT_EQ(Lotes(), 2);
    EXPECT_EQ(Ids("SELECT Pessoa_Id FROM ExportacaoPessoa WHERE Exportacao_Id = (SELECT MAX(Id) FROM Exportacao)"),
              QList<qint64>({9}));
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ExportacaoPedido").AsInteger(), 1);
}

TEST_F(ExportaTest, TheWrittenDocumentHoldsTheBatchInTheExchangeFormatUnderEveryLocale)
{
    const QLocale anterior;
    for (const QLocale &locale : {QLocale::c(), QLocale(QLocale::Portuguese, QLocale::Brazil)}) {
        SCOPED_TRACE(locale.name().toStdString());
        QLocale::setDefault(locale);
        Exec("DELETE FROM ExportacaoPessoa");
        Exec("DELETE FROM ExportacaoPedido");
        Exec("DELETE FROM Exportacao");
        QTemporaryDir pasta;
        ExportarLocal(pasta.path());
        ASSERT_EQ(Arquivos(pasta.path()).size(), 1);
        TExXMLDoc doc;
        LerArquivoIntercambio(pasta.filePath(Arquivos(pasta.path()).first()), doc);
        const TExXMLNode &raiz = doc.Root();
        EXPECT_EQ(Nomes(raiz.Nodes()), QStringList({"Data", "Hora", "Gerador", "Exportacao", "Registro", "Vendedor",
                                                    "TabelaPessoa", "TabelaPedido"}));
        EXPECT_EQ(Valor(Filho(raiz, "Vendedor"), "UUID"), "pe1");
        EXPECT_EQ(Valor(Filho(raiz, "Registro"), "NomeUsual"), "EMPRESA");
        const TExXMLNodes &pessoas = Filho(raiz, "TabelaPessoa").Nodes();
        ASSERT_EQ(pessoas.Count(), 2);
        const TExXMLNode &beto = *pessoas.Items(0);
        EXPECT_EQ(Valor(beto, "UUID"), "pe2");
        EXPECT_EQ(Valor(beto, "DataCad"), "05/03/2024");
        EXPECT_EQ(Valor(beto, "Localidade_UUID"), "lo2");
        EXPECT_EQ(Valor(Filho(beto, "PessoaFisica"), "Profissao_UUID"), "pf1");
        EXPECT_EQ(Valor(Filho(beto, "PessoaCliente"), "ValorRenda"), "1500,5");
        const TExXMLNodes &telefones = Filho(beto, "TabelaPessoaTelefone").Nodes();
        ASSERT_EQ(telefones.Count(), 2);
        EXPECT_EQ(Valor(*telefones.Items(1), "Numero"), "4899998888");
        EXPECT_EQ(beto.Nodes().Find(QStringLiteral("TabelaPessoaInternet"), true), nullptr) << "empty lists drop out";
        EXPECT_EQ(pessoas.Items(1)->Nodes().Find(QStringLiteral("PessoaFisica"), true), nullptr);

        const TExXMLNodes &pedidos = Filho(raiz, "TabelaPedido").Nodes();
        ASSERT_EQ(pedidos.Count(), 1);
        const TExXMLNode &pedido = *pedidos.Items(0);
        EXPECT_EQ(Valor(pedido, "TabelaPreco_UUID"), "tp1");
        EXPECT_EQ(Valor(pedido, "Cliente_CPF_CNPJ"), "11144477735");
        EXPECT_EQ(Valor(pedido, "DataEmissao"), "05/03/2024");
        const TExXMLNodes &itens = Filho(pedido, "TabelaPedidoItem").Nodes();
        ASSERT_EQ(itens.Count(), 2);
        EXPECT_EQ(Nomes(itens.Items(0)->Nodes()),
                  QStringList({"Produto_UUID", "Produto_Descricao", "Qtd", "PrecoVenda", "PercDescto"}));
        EXPECT_EQ(Valor(*itens.Items(0), "PrecoVenda"), "10,5");
        EXPECT_EQ(Valor(*itens.Items(1), "Qtd"), "1,25");
    }
    QLocale::setDefault(anterior);
}

TEST_F(ExportaTest, ABatchOfOrdersOnlyHasNoPeopleTable)
{
    Exec("UPDATE Pessoa SET Importado = 1");
    ExportarLocal(m_pasta.path());
    TExXMLDoc doc;
    LerArquivoIntercambio(m_pasta.filePath(Arquivos(m_pasta.path()).first()), doc);
    EXPECT_EQ(doc.Root().Nodes().Find(QStringLiteral("TabelaPessoa"), true), nullptr);
    EXPECT_NE(doc.Root().Nodes().Find(QStringLiteral("TabelaPedido"), true), nullptr);
}

TEST_F(ExportaTest, RepeatingABatchWritesItsContentAgainUnderItsOwnNameAndReplacesTheOldFile)
{
    ExportarLocal(m_pasta.path());
    const QString nome = Arquivos(m_pasta.path()).first();
    const qint64 id = Scalar("SELECT Id FROM Exportacao").AsLargeInt();
    TExXMLDoc original;
    LerArquivoIntercambio(m_pasta.filePath(nome), original);
    Exec("INSERT INTO Pessoa (Id, Codigo, UUID, Nome, Cliente, Importado) VALUES (9, 109, 'pe9', 'NOVA', 1, 2)");

    for (const QString &pasta : {m_pasta.path(), m_pasta.path() + QStringLiteral("/copia")}) {
        SCOPED_TRACE(pasta.toStdString());
        QDir().mkpath(pasta);
        const ModalAnswer pastaEscolhida([&pasta](QDialog &dialog) {
            dialog.findChild<QLineEdit *>()->setText(pasta);
            return int(mrOk);
        });
        MessageBoxRecorder boxes(mrNo);
        TExporta().RepetirLocal(id);
        EXPECT_EQ(Arquivos(pasta), QStringList({nome})) << "the same name, one file";
        TExXMLDoc repetido;
        LerArquivoIntercambio(pasta + QStringLiteral("/") + nome, repetido);
        for (const char *elemento : {"Exportacao", "Vendedor", "TabelaPessoa", "TabelaPedido"})
            EXPECT_EQ(Filho(repetido.Root(), elemento).Nodes().Count(), Filho(original.Root(), elemento).Nodes().Count())
                << elemento;
        EXPECT_EQ(Valor(Filho(repetido.Root(), "Exportacao"), "HoraReg"),
                  Valor(Filho(original.Root(), "Exportacao"), "HoraReg"));
    }
    EXPECT_EQ(Lotes(), 1) << "a repeat records nothing";
}

TEST_F(ExportaTest, AFailureInsideTheExportLeavesNoBatchAndNoFile)
{
    Exec("CREATE EXCEPTION E_TESTE 'falha de teste'");
    Exec("CREATE TRIGGER TR_TESTE FOR ExportacaoPessoa BEFORE INSERT AS BEGIN EXCEPTION E_TESTE; END");
    const ModalAnswer pasta([this](QDialog &dialog) {
        dialog.findChild<QLineEdit *>()->setText(m_pasta.path());
        return int(mrOk);
    });
    MessageBoxRecorder boxes(mrNo);
    EXPECT_TRUE(ErrorOf([] { TExporta().ExportarLocal(); }).contains(QStringLiteral("falha de teste")));
    EXPECT_EQ(Lotes(), 0);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ExportacaoPedido").AsInteger(), 0);
    EXPECT_TRUE(Arquivos(m_pasta.path()).isEmpty());
}

TEST_F(ExportaTest, AgreeingToOpenTheFolderOpensItThroughTheShell)
{
    QList<TExShellRequest> pedidos;
    const SeamOverride<TExShellFunc, ExSetShellSeam> shell([&](const TExShellRequest &pedido) {
        pedidos << pedido;
        return QString();
    });
    const ModalAnswer pasta([this](QDialog &dialog) {
        dialog.findChild<QLineEdit *>()->setText(m_pasta.path());
        return int(mrOk);
    });
    MessageBoxRecorder boxes(mrYes);
    TExporta().ExportarLocal();
    ASSERT_EQ(pedidos.size(), 1);
    EXPECT_EQ(QDir(pedidos.first().FileName), QDir(m_pasta.path()));
}
