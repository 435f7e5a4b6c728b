// The program on a database of a Firebird server of the test's own, as the computers
// of a shop share one: the schema update and its backup, the backup program's
// settings, the import and two computers at work at once.
#include "BancoVazio.h"
#include "ConfigOutroComputador.h"
#include "DataModuleFixture.h"
#include "ErrorOf.h"
#include "ExApplication.h"
#include "ExCrypt.h"
#include "ExDBUpdateConfirmDlg.h"
#include "ExDBUpdateItems.h"
#include "ExGuard.h"
#include "ExIniFile.h"
#include "ExInstalacao.h"
#include "ImportaArquivo.h"
#include "SeamOverrides.h"
#include "ServidorFixture.h"
#include "uConfigGlobal.h"
#include "uConfigLocal.h"
#include "uDM.h"
#include "uErro.h"
#include "uImporta.h"

#include <QDir>
#include <QProcess>
#include <QTcpServer>
#include <QTimer>

TEST(ServidorInstalacao, ANewDatabaseGetsItsSchemaThroughTheServerWhichBacksItUpFirstAndZUVNamesTheServer)
{
    PrivateFirebird server;
    ASSERT_TRUE(server.Failure().isEmpty()) << server.Failure().toStdString();
    TestProgramDir dir;
    const QString banco = server.DataFile("Loja.fdb");
    CriarBancoVazio(server.ConnectionString(banco), server.UserName(), server.Password());
    QFile::copy(ShippedUpdateFile(), dir.File("Zelpar.dbu"));
    QFile zuv(dir.File("ZUV.exe"));  // the backup program is present
    ASSERT_TRUE(zuv.open(QIODevice::WriteOnly));
    zuv.close();
    WriteInstalacao(dir, server.Instalacao(banco));

    ExInstallDBUpdateConfirmDlg();
    MessageBoxRecorder boxes(mrOk);
    const ModalAnswer confirm(mrYes);
    ExResetApplicationTerminated();
    DM = new TDM(nullptr);
    ASSERT_TRUE(DM->Database()->Connected())
        << (boxes.Requests().isEmpty() ? std::string() : boxes.Requests().first().Text.toStdString());
    EXPECT_TRUE(DM->BancoNoServidor());
    EXPECT_FALSE(QFile::exists(dir.File("Dados.fdb")));
    TExDatabaseLaz &db = *DM->Database();
    EXPECT_TRUE(Scalar(db, "SELECT MON$REMOTE_PROTOCOL FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = "
                           "CURRENT_CONNECTION")
                    .AsString()
                    .startsWith("TCP"));
    TExDBUpdateItems items;
    items.LoadFromFile(ShippedUpdateFile());
    items.Last();
    EXPECT_EQ(Scalar(db, "SELECT Valor FROM Config WHERE Nome = 'VersaoBancoDados'").AsString(),
              QString::number(items.Version()));

    // The server made the automatic backup beside its database, by its own path.
    const QStringList backups = QDir(QFileInfo(banco).path()).entryList({"Loja.fdb-*.zuv"});
    ASSERT_EQ(backups.size(), 1);
    const QString restaurado = server.DataFile("Restaurado.fdb");
    RestoreBackup(QFileInfo(banco).path() + "/" + backups.first(), restaurado,
                  server.Host() + "/" + QString::number(server.Port()) + ":service_mgr", server.Password());
    {
        auto antes = server.NewConnection(restaurado);
        EXPECT_EQ(Scalar(*antes, "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME IN ('CONFIG', 'PEDIDO')")
                      .AsInteger(),
                  1)
            << "the backup holds the database as it was before the update";
    }

    // The backup program reaches the same database through the same server.
    const TExIniFile ini(dir.File("Config/ZUV.ini"));
    EXPECT_EQ(ini.ReadString("BancoDados", "Servidor", ""), server.Host());
    EXPECT_EQ(ini.ReadString("BancoDados", "Porta", ""), QString::number(server.Port()));
    EXPECT_EQ(ini.ReadString("BancoDados", "Banco", ""), banco);
    EXPECT_EQ(ini.ReadString("BancoDados", "Embarcado", ""), "0");
    EXPECT_EQ(ini.ReadString("BancoDados", "Usuario", ""), "SYSDBA");
    EXPECT_EQ(ini.ReadString("BancoDados", "Senha", ""), EncipherToHex(server.Password()));

    LiberarConfigGlobal();
    LiberarConfigLocal();
    delete DM;
    RecarregarInstalacao();
}

TEST(ServidorInstalacao, ADatabaseAProgramHoldsWithTheEmbeddedEngineIsRefusedByTheServerWithTheSecondStartMessage)
{
    PrivateFirebird server;
    ASSERT_TRUE(server.Failure().isEmpty()) << server.Failure().toStdString();
    TestProgramDir dir;
    const QString banco = server.DataFile("Dados.fdb");
    CreateSchemaDatabase(banco);
    WriteInstalacao(dir, server.Instalacao(banco));
    QProcess outro;  // a program on the server's computer that opened the file itself
    outro.start(QStringLiteral(ZELPAR_TEST_HOLD_DATABASE), {banco});
    ASSERT_TRUE(outro.waitForReadyRead(30000)) << outro.readAllStandardError().toStdString();
    ASSERT_EQ(outro.readLine().trimmed(), "aberto");

    MessageBoxRecorder boxes(mrOk);
    ExResetApplicationTerminated();
    DM = new TDM(nullptr);
    outro.closeWriteChannel();
    EXPECT_TRUE(outro.waitForFinished(30000));
    EXPECT_FALSE(DM->Database()->Connected());
    ASSERT_EQ(boxes.Requests().size(), 1);
    EXPECT_EQ(boxes.Requests().first().Text, "O programa já está aberto neste computador.");
    delete DM;
    ExResetApplicationTerminated();
    RecarregarInstalacao();
}

TEST(ServidorInstalacao, AServerThatDoesNotAnswerIsReportedInPortugueseAndTheProgramEnds)
{
    TestProgramDir dir;
    int porta = 0;
    {
        QTcpServer livre;  // a port no one listens on
        ASSERT_TRUE(livre.listen(QHostAddress::LocalHost, 0));
        porta = livre.serverPort();
    }
    WriteInstalacao(dir, QStringLiteral("[Instalacao]\nBancoDadosServidor=127.0.0.1\nBancoDadosPorta=%1\n"
                                         "BancoDadosArquivo=/srv/zelpar/Dados.fdb\n")
                              .arg(porta)
                              .toUtf8());
    EXPECT_EQ(InicioRecusado(), kSemServidor);
    RecarregarInstalacao();
}

TEST_F(Servidor, AnImportThroughTheServerGivesTheSameRowsAsEmbedded)
{
    const QString arquivo = Arquivo();
    Importar(arquivo);
    Importar(arquivo);  // the second import updates what the first inserted
    const QStringList peloServidor = Linhas(*db);
    ASSERT_GT(peloServidor.size(), 500);
    const qint64 vendedor = ConfigGlobal().Vendedor_Id();

    // The same file into a database that the embedded engine opens in another folder.
    TestProgramDir embarcado;
    TrocarPeloEmbarcado(embarcado);
    Importar(arquivo);
    Importar(arquivo);
    EXPECT_EQ(Linhas(*DM->Database()), peloServidor);
    EXPECT_EQ(ConfigGlobal().Vendedor_Id(), vendedor);
    FecharEmbarcado();
}

TEST_F(Servidor, WhileOneComputerImportsAnotherConfirmsOrdersAndNothingIsLost)
{
    Importar(Arquivo(10, 10));
    const QList<qint64> pedidos{1, 2, 3, 4, 5};
    for (qint64 id : pedidos)
        Pedido(id);

    TDM outro(nullptr);  // the same installation: another computer on the same server
    ASSERT_TRUE(outro.Database()->Connected());
    QList<qint64> confirmados;
    QTimer vez;  // the other computer's work, while the import's transaction is open
    QObject::connect(&vez, &QTimer::timeout, [&] {
        if (!db->InTransaction() || !confirmados.isEmpty())
            return;
        for (qint64 id : pedidos) {
            outro.ConfirmarPedido(id);
            confirmados << id;
        }
    });
    vez.start(0);
    Importar(Arquivo());
    vez.stop();

    EXPECT_EQ(confirmados, pedidos) << "every order was confirmed while the import ran";
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Pedido WHERE Confirmado = 1").AsInteger(), pedidos.size());
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Produto WHERE Importado = 1").AsInteger(), 120);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Pessoa WHERE Importado = 1").AsInteger(), 40);
    EXPECT_EQ(Scalar(*outro.Database(), "SELECT COUNT(*) FROM TabelaPrecoProd").AsInteger(), 240);
}

TEST_F(Servidor, TheLoserOfAConflictIsToldInPortugueseAndKeepsNothingOfItsWork)
{
    Importar(Arquivo(10, 10));
    Pedido(1);
    TDM outro(nullptr);
    ASSERT_TRUE(outro.Database()->Connected());
    TExDatabaseLaz &b = *outro.Database();

    // The other computer confirms an order and then changes a person that the running
    // import has already marked: it loses, and its confirmation is undone with it. The
    // import has marked every person once it takes keys for its new ones (a generator
    // grows outside any transaction, so the other computer sees it at once).
    const char *chaves = "SELECT GEN_ID(SQ_Pessoa_Id, 0) FROM RDB$DATABASE";
    const qint64 chavesAntes = Scalar(b, chaves).AsLargeInt();
    QString mostradoAoOutro;
    bool feito = false;
    QTimer vez;
    QObject::connect(&vez, &QTimer::timeout, [&] {
        if (feito || !db->InTransaction() || Scalar(b, chaves).AsLargeInt() == chavesAntes)
            return;
        feito = true;
        mostradoAoOutro = Mostrado([&] {
            b.BeginTrans();
            try {
                outro.ConfirmarPedido(1);
                Exec(b, "UPDATE Pessoa SET Nome = 'OUTRO' WHERE UUID = 'C1'");
                b.CommitTrans();
            } catch (...) {
                b.RollbackTrans();
                throw;
            }
        });
    });
    vez.start(0);
    // A file large enough that the import's transaction outlasts the wait window's
    // repaint interval, when the timer gets its turn.
    Importar(Arquivo());
    vez.stop();
    ASSERT_TRUE(feito);
    EXPECT_EQ(mostradoAoOutro, kEmUso);
    EXPECT_EQ(b.TransCount(), 0);
    EXPECT_FALSE(outro.PedidoConfirmado(1));
    EXPECT_EQ(Scalar("SELECT Nome FROM Pessoa WHERE UUID = 'C1'").AsString(), "Jose da Silva 1");  // imported names are ASCII

    // The import loses to a change the other computer has not committed yet: nothing
    // of it stays, and it goes through once the other computer is done.
    const QStringList antes = Linhas(*db);
    b.BeginTrans();
    Exec(b, "UPDATE Pais SET Nome = 'BRASIL' WHERE UUID = 'P1'");
    const QString maior = Arquivo(12, 12);
    EXPECT_EQ(Mostrado([&] { Importar(maior); }), kImportacaoEmUso);
    EXPECT_EQ(db->TransCount(), 0);
    EXPECT_EQ(Linhas(*db), antes);
    b.CommitTrans();
    Importar(maior);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Produto WHERE Importado = 1").AsInteger(), 12);
    EXPECT_EQ(Scalar("SELECT Nome FROM Pais WHERE UUID = 'P1'").AsString(), "Brasil");

    // A row of the import meets the other computer's change: the row's message would
    // name it, but a conflict reads as one.
    b.BeginTrans();
    Exec(b, "UPDATE PessoaFisica SET Pai = 'JOSE' WHERE Pessoa_Id = (SELECT Id FROM Pessoa WHERE UUID = 'C5')");
    EXPECT_EQ(Mostrado([&] { Importar(maior); }), kImportacaoEmUso);
    EXPECT_EQ(db->TransCount(), 0);
    b.RollbackTrans();
}

// While this computer imports, another one changes settings that the file also brings:
// afterwards the database holds the file's settings, whatever this computer had read
// before, and this computer works by them.
TEST_F(Servidor, AnImportLeavesTheFilesSettingsOverThoseAnotherComputerChangedMeanwhile)
{
    const QStringList nomes{"PrecoVendaDec", "PercDesctoDec", "PedidoAltPrecoMenor", "ClienteCadastrar"};
    ImportaArquivo a(ExNow().addDays(-2));  // a file two days old: the import asks first
    ImportaArquivo::Com(a.Elemento("Config"), {{"PrecoVendaDec", "2"}, {"PercDesctoDec", "2"},
                                               {"PedidoAltPrecoMenor", "False"}, {"ClienteCadastrar", "True"}});
    a.Linha("TabelaPais", {{"UUID", "P1"}, {"Codigo", "1058"}, {"Nome", "Brasil"}});
    const QString arquivo = a.Gravar(m_dir.File(QStringLiteral("QIVLUME-config.dat")));
    ASSERT_EQ(ConfigGlobal().PrecoVendaDec(), 2);  // what this computer read before

    auto outro = server.NewConnection(Banco());
    outro->Open();
    bool perguntado = false;
    const SeamOverride<TExMessageBoxFunc, ExSetMessageBoxSeam> resposta([&](TExMessageBoxRequest &) {
        perguntado = true;  // the import has begun: the other computer saves its settings now
        for (const auto &[nome, valor] : {std::pair{"PrecoVendaDec", "4"}, std::pair{"PercDesctoDec", "4"},
                                          std::pair{"PedidoAltPrecoMenor", "-1"}, std::pair{"ClienteCadastrar", "0"}})
            GravarConfiguracao(*outro, QString::fromLatin1(nome), QString::fromLatin1(valor));
        return int(mrYes);
    });
    Importar(arquivo);
    ASSERT_TRUE(perguntado);

    QStringList gravados;
    for (const QString &nome : nomes)
        gravados << Scalar(*outro, "SELECT Valor FROM Config WHERE Nome = ?", {nome}).AsString();
    EXPECT_EQ(gravados.join('|'), "2|2|0|-1");
    const TConfigGlobal &config = ConfigGlobalAtual();
    EXPECT_EQ(QStringList({QString::number(config.PrecoVendaDec()), QString::number(config.PercDesctoDec()),
                           QString::number(config.PedidoAltPrecoMenor()), QString::number(config.ClienteCadastrar())})
                  .join('|'),
              "2|2|0|1");
}

namespace {

// Files whose rows meet each other or rows registered here, and files that fail at
// a row of a group: what each import leaves, or the error it shows.
struct Desfecho
{
    QString Erro;
    QStringList Linhas;
    bool operator==(const Desfecho &) const = default;
};

void PrintTo(const Desfecho &d, std::ostream *os)
{
    *os << d.Erro.toStdString() << " / " << d.Linhas.size() << " rows";
}

QList<Desfecho> ImportarCasos(TExDatabaseLaz &db, const QString &pasta)
{
    // Registered here: people whose documents the file's people share (two of them
    // the same document), and an order of one of them.
    for (const char *sql :
         {"INSERT INTO Pessoa (Id, UUID, Codigo, Nome, CPF_CNPJ, Cliente, Importado) VALUES (500, 'LOCAL-A', 90, 'A', "
          "'222', 1, 2)",
          "INSERT INTO Pessoa (Id, UUID, Codigo, Nome, CPF_CNPJ, Cliente, Importado) VALUES (501, 'LOCAL-B', 91, 'B', "
          "'333', 1, 2)",
          "INSERT INTO Pessoa (Id, UUID, Codigo, Nome, CPF_CNPJ, Cliente, Importado) VALUES (502, 'LOCAL-C', 92, 'C', "
          "'333', 1, 2)",
          "INSERT INTO Pessoa (Id, UUID, Codigo, Nome, CPF_CNPJ, Cliente, Importado) VALUES (503, 'LOCAL-D', 93, 'D', "
          "'444', 1, 2)",
          "INSERT INTO Pedido (Id, UUID, DataEmissao, Cliente_Id, Vendedor_Id) VALUES (1, 'PED', CURRENT_DATE, 502, 502)"})
        Exec(db, QString::fromLatin1(sql));

    QList<std::function<void(ImportaArquivo &)>> arquivos;
    // A group written whole: a person adopts a local one by document, the others are new.
    arquivos << [](ImportaArquivo &a) {
        a.Linha("TabelaPais", {{"UUID", "P1"}, {"Codigo", "BR"}, {"Nome", "Brasil"}});
        a.Linha("TabelaPessoa", {{"UUID", "NOVO-D"}, {"Codigo", "10"}, {"Nome", "D"}, {"CPF_CNPJ", "444"}, {"Cliente", "1"}});
        for (int i = 1; i <= 30; ++i)
            a.Linha("TabelaPessoa", {{"UUID", QStringLiteral("N%1").arg(i)}, {"Codigo", QString::number(100 + i)},
                                     {"Nome", QStringLiteral("Novo %1").arg(i)}, {"Cliente", "1"}});
        a.Linha("TabelaFabricante", {{"UUID", "F1"}, {"Codigo", "F"}, {"Nome", "Fab"}});
        a.Linha("TabelaTabelaPreco", {{"UUID", "T1"}, {"Codigo", "1"}, {"Nome", "Um"}, {"Coeficiente", "1"}});
        a.Linha("TabelaTabelaPreco", {{"UUID", "T2"}, {"Codigo", "2"}, {"Nome", "Dois"}, {"Coeficiente", "1,1"}});
        for (int i = 1; i <= 40; ++i) {
            TExXMLNode &p = a.Linha("TabelaProduto", {{"UUID", QStringLiteral("PR%1").arg(i)}, {"Codigo", QString::number(i)},
                                                      {"Descricao", "Produto"}, {"Fabricante_UUID", "F1"}});
            for (int t = 1; t <= i % 3; ++t)  // none, one or two coefficients
                a.Linha("TabelaTabelaPrecoProd", {{"TabelaPreco_UUID", QStringLiteral("T%1").arg(t)}, {"Coeficiente", "1,2"}}, &p);
            if (i % 2)
                a.Linha("TabelaPromocao", {{"TabelaPreco_UUID", "T1"}, {"Coeficiente", "0,8"}}, &p);
        }
    };
    // Rows that meet each other: a UUID twice, a person that takes a local person's UUID
    // after another took that person by document, two local people of one document, a
    // person without a code, and the merge of duplicates.
    arquivos << [](ImportaArquivo &a) {
        a.Linha("TabelaPessoa", {{"UUID", "NOVO-A"}, {"Codigo", "20"}, {"Nome", "A"}, {"CPF_CNPJ", "222"}, {"Cliente", "1"}});
        a.Linha("TabelaPessoa", {{"UUID", "LOCAL-A"}, {"Codigo", "21"}, {"Nome", "A2"}, {"CPF_CNPJ", "999"}, {"Cliente", "1"}});
        a.Linha("TabelaPessoa", {{"UUID", "N1"}, {"Codigo", "22"}, {"Nome", "Primeiro"}, {"Cliente", "1"}});
        a.Linha("TabelaPessoa", {{"UUID", "N1"}, {"Codigo", "23"}, {"Nome", "Segundo"}, {"Cliente", "1"}});
        a.Linha("TabelaPessoa", {{"UUID", "V1"}, {"Nome", "Vendedor"}, {"CPF_CNPJ", "333"}, {"Cliente", "2"}});
        a.Linha("TabelaPessoa", {{"UUID", "NOVO-C"}, {"Codigo", "24"}, {"Nome", "C"}, {"CPF_CNPJ", "333"}, {"Cliente", "1"}});
    };
    arquivos << [](ImportaArquivo &a) {
        a.Linha("TabelaPessoa", {{"UUID", "X1"}, {"Codigo", "30"}, {"Nome", "Outro"}, {"CPF_CNPJ", "333"}, {"Cliente", "1"}});
    };
    // Groups that fail at a row: in the database, and before it.
    arquivos << [](ImportaArquivo &a) {
        for (int i = 1; i <= 20; ++i)
            a.Linha("TabelaPessoa", {{"UUID", QStringLiteral("E%1").arg(i)}, {"Codigo", QString::number(200 + i)},
                                     {"Nome", i == 15 ? QString(60, 'N') : QStringLiteral("Pessoa %1").arg(i)},
                                     {"Cliente", "1"}});
    };
    arquivos << [](ImportaArquivo &a) {
        for (int i = 1; i <= 20; ++i)
            a.Linha("TabelaProduto", {{"UUID", QStringLiteral("PR%1").arg(i)}, {"Codigo", QString::number(i)},
                                      {"Descricao", "Produto"}, {"PrecoVenda", i == 12 ? "12,x" : "1,5"}});
    };
    arquivos << [](ImportaArquivo &a) {
        for (int i = 1; i <= 20; ++i)
            a.Linha("TabelaFabricante", {{"UUID", i == 7 ? QString() : QStringLiteral("F%1").arg(i)},
                                         {"Codigo", QString::number(i)}, {"Nome", "Fab"}});
    };

    QList<Desfecho> desfechos;
    for (int i = 0; i < arquivos.size(); ++i) {
        ImportaArquivo a;
        arquivos[i](a);
        Desfecho d;
        d.Erro = ErrorOf([&] { TImporta().ImportarArquivo(a.Gravar(pasta + QStringLiteral("/QIVLUME-caso%1.dat").arg(i))); });
        d.Linhas = Linhas(db);
        d.Linhas << Scalar(db, "SELECT LIST(Id || ':' || Cliente_Id || ':' || Vendedor_Id) FROM Pedido").AsString();
        desfechos << d;
    }
    return desfechos;
}

} // namespace

TEST_F(Servidor, RowsThatMeetEachOtherAndFailingRowsGiveThroughTheServerWhatTheyGiveEmbedded)
{
    const QList<Desfecho> peloServidor = ImportarCasos(*db, m_dir.Path());
    ASSERT_EQ(peloServidor.size(), 6);
    EXPECT_TRUE(peloServidor[0].Erro.isEmpty()) << peloServidor[0].Erro.toStdString();
    EXPECT_TRUE(peloServidor[3].Erro.startsWith("Ocorreu um erro ao importar 'Pessoa':\rCódigo: 215\r"))
        << peloServidor[3].Erro.toStdString();
    EXPECT_EQ(peloServidor[3].Linhas, peloServidor[2].Linhas) << "nothing of a failing import stays";

    TestProgramDir embarcado;
    TrocarPeloEmbarcado(embarcado);
    EXPECT_EQ(ImportarCasos(*DM->Database(), embarcado.Path()), peloServidor);
    FecharEmbarcado();
}
