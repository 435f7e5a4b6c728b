// An export on a server's database while another computer works on the same rows or
// holds the export's turn: what the back office receives is what the database holds
// once the export has committed, the other computer is told, and a wait is one line
// of the log and says, when it lasts, what may hold it.
#include "ExDatabaseLaz.h"
#include "ExDialogs.h"
#include "ExInternet.h"
#include "ExIntercambio.h"
#include "ExXMLDoc.h"
#include "ExXMLNode.h"
#include "SeamOverrides.h"
#include "ServidorFixture.h"
#include "uDM.h"
#include "uExporta.h"
#include "uExportaArquivo.h"
#include "uGanchos.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>

using namespace std::chrono_literals;

namespace {

const QString kExportado = QStringLiteral("Registro exportado não pode ser alterado ou excluído.");
const QString kNadaParaExportar = QStringLiteral("Não existem dados para exportar.");
// What Database.log says of a request the server refused because another connection
// holds its row.
const QString kRegistroEmUso = QStringLiteral("Registro em uso por outra conexão");
const QString kOutraExportacao =
    QStringLiteral("Outra exportação está em andamento neste banco de dados.\rAguardando o seu término...");
const QString kEsperaLonga = QStringLiteral(
    "\r\rA espera está demorando. Se o outro computador foi desligado ou saiu da rede, ela só termina quando o "
    "servidor do banco de dados desfizer a conexão dele: em poucos minutos se o servidor tiver a configuração "
    "DummyPacketInterval, senão em até algumas horas. Se ele ainda estiver ligado, reconectá-lo à rede ou fechar o "
    "programa nele encerra a espera.");

QString Concluida()
{
    return MsgDlgText(QStringLiteral("Operação concluída com sucesso.\r\nDeseja abrir a pasta onde o arquivo foi salvo?"));
}

// The customer window of the other computer saves a new usual name: its checks, then
// the row, in one transaction.
void SalvarNomeUsual(TExDatabaseLaz &outro, qint64 id, const QString &nome)
{
    outro.BeginTrans();
    try {
        if (Scalar(outro, "SELECT COUNT(*) FROM ExportacaoPessoa WHERE Pessoa_Id = ?", {id}).AsInteger() > 0)
            RaiseError(kExportado);
        Exec(outro, "UPDATE Pessoa SET NomeUsual = ? WHERE Id = ?", {nome, id});
        outro.CommitTrans();
    } catch (...) {
        outro.RollbackTrans();
        throw;
    }
}

// The lines of the program's Database.log that hold Texto.
int LinhasDoLog(const TestProgramDir &dir, const QString &texto)
{
    return static_cast<int>(dir.ReadFile(QStringLiteral("Database.log")).count(texto));
}

// The other computer commits its open transaction once the export waits for it (a line
// more in the log), or long after when it never does.
class SalvaQuandoAguardada
{
public:
    SalvaQuandoAguardada(const TestProgramDir &dir, TExDatabaseLaz &outro)
    {
        const QString aguardando = QStringLiteral("Exportação aguardando");
        const int antes = LinhasDoLog(dir, aguardando);
        m_relogio.start();
        QObject::connect(&m_olhar, &QTimer::timeout, [this, &dir, &outro, aguardando, antes] {
            if (outro.InTransaction() && (LinhasDoLog(dir, aguardando) > antes || m_relogio.elapsed() > 20000))
                outro.CommitTrans();
        });
        m_olhar.start(20);
    }

private:
    QElapsedTimer m_relogio;
    QTimer m_olhar;
};

// What the visible wait window says; empty when none shows.
QString Espera()
{
    for (QWidget *janela : QApplication::topLevelWidgets())
        if (janela->isVisible())
            for (QLabel *rotulo : janela->findChildren<QLabel *>())
                if (rotulo->isVisible() && rotulo->text().startsWith(QStringLiteral("Outra exportação")))
                    return rotulo->text();
    return QString();
}

// The company's file imported; a customer registered here ("ANTIGO", Id 1001) and its
// order 1, confirmed, wait to be exported.
class ExportaOutroComputador : public Servidor
{
protected:
    void SetUp() override
    {
        Servidor::SetUp();
        Importar(Arquivo(10, 10));
        Pedido(1);
        Exec("UPDATE Pessoa SET NomeUsual = 'ANTIGO' WHERE Id = 1001");
        DM->ConfirmarPedido(1);
    }

    // The one file of Pasta: the usual name of the customer and the orders it carries.
    static std::pair<QString, QStringList> NoArquivo(const QString &pasta)
    {
        const QStringList nomes = QDir(pasta).entryList(QDir::Files | QDir::Hidden);
        EXPECT_EQ(nomes.size(), 1) << nomes.join(", ").toStdString();
        if (nomes.size() != 1)
            return {};
        TExXMLDoc doc;
        LerArquivoIntercambio(QDir(pasta).filePath(nomes.first()), doc);
        std::pair<QString, QStringList> conteudo;
        if (const TExXMLNode *pessoas = doc.Root().Nodes().Find(QStringLiteral("TabelaPessoa"), true))
            for (int i = 0; i < pessoas->Nodes().Count(); ++i)
                if (pessoas->Nodes().Items(i)->Nodes().ReadString(QStringLiteral("UUID"), QString(), true) == "LOCAL-1")
                    conteudo.first = pessoas->Nodes().Items(i)->Nodes().ReadString(QStringLiteral("NomeUsual"), QString(), true);
        if (const TExXMLNode *pedidos = doc.Root().Nodes().Find(QStringLiteral("TabelaPedido"), true))
            for (int i = 0; i < pedidos->Nodes().Count(); ++i)
                conteudo.second << pedidos->Nodes().Items(i)->Nodes().ReadString(QStringLiteral("UUID"), QString(), true);
        return conteudo;
    }
};

} // namespace

// While the export's file takes its name, the other computer saves the customer's usual
// name and reverses the order: both are told that another computer holds the row, and
// the file carries what the database keeps. Afterwards both rows are exported there.
TEST_F(ExportaOutroComputador, ASaveOrAReversalOfARowInTheBatchWhileItIsExportedIsRefusedAndTheFileHoldsWhatStays)
{
    TDM outro(nullptr);  // the same installation: another computer on the same server
    ASSERT_TRUE(outro.Database()->Connected());
    QString salvo, estornado;
    bool feito = false;
    const SeamOverride<TAoRenomearExportacao, SetAoRenomearExportacao> noMeio([&](const QString &, bool renomeado) {
        if (!renomeado || std::exchange(feito, true))
            return;
        salvo = Mostrado([&] { SalvarNomeUsual(*outro.Database(), 1001, QStringLiteral("NOVO")); });
        estornado = Mostrado([&] { outro.EstornarPedido(1); });
    });
    QTemporaryDir pasta;
    EXPECT_EQ(ExportarPara(pasta.path()), QStringList{Concluida()});
    ASSERT_TRUE(feito);
    EXPECT_EQ(salvo, kEmUso);
    EXPECT_EQ(estornado, kEmUso);
    EXPECT_EQ(outro.Database()->TransCount(), 0);

    const auto [nomeUsual, pedidos] = NoArquivo(pasta.path());
    EXPECT_EQ(nomeUsual, Scalar("SELECT NomeUsual FROM Pessoa WHERE Id = 1001").AsString());
    EXPECT_EQ(nomeUsual, "ANTIGO");
    EXPECT_EQ(pedidos, QStringList{"PED-1"});
    EXPECT_TRUE(DM->PedidoConfirmado(1)) << "an order the file carries stays confirmed";

    EXPECT_EQ(Mostrado([&] { SalvarNomeUsual(*outro.Database(), 1001, QStringLiteral("NOVO")); }), kExportado);
    EXPECT_EQ(Mostrado([&] { outro.EstornarPedido(1); }), kExportado);

    // The refusals the other computer was told are in the log as what they are, not as
    // failed requests.
    const QString log = m_dir.ReadFile(QStringLiteral("Database.log"));
    EXPECT_EQ(LinhasDoLog(m_dir, QStringLiteral("falhou")), 0) << log.toStdString();
    EXPECT_EQ(LinhasDoLog(m_dir, kRegistroEmUso), 2) << log.toStdString();
    EXPECT_EQ(LinhasDoLog(m_dir, QStringLiteral("\"UPDATE Pedido SET Confirmado ...\"")), 1) << log.toStdString();
    EXPECT_EQ(LinhasDoLog(m_dir, QStringLiteral("\"UPDATE Pessoa SET NomeUsual ...\"")), 1) << log.toStdString();
}

// The only order that waits is being reversed on the other computer as the export
// starts: the export waits for it, the reversal is saved, and the export ends as one
// that finds nothing from the start: told so, no file, no batch, nothing uploaded.
TEST_F(ExportaOutroComputador, AnExportWhoseOnlyOrderIsReversedMeanwhileEndsWithNothingToExport)
{
    Exec("UPDATE Pessoa SET Importado = 1 WHERE Id = 1001");  // the order alone waits
    NuvemDoServidor nuvem(m_dir, server.Instalacao(Banco()));
    for (const bool naNuvem : {false, true}) {
        SCOPED_TRACE(naNuvem ? "to the cloud" : "to a folder");
        if (naNuvem)
            DM->ConfirmarPedido(1);
        const auto outro = server.NewConnection(Banco());
        outro->Open();
        outro->BeginTrans();
        Exec(*outro, "UPDATE Pedido SET Confirmado = 2 WHERE Id = 1 AND Confirmado = 1");
        QTemporaryDir pasta;
        QStringList mostrado;
        {
            const SalvaQuandoAguardada salvar(m_dir, *outro);  // its reversal
            mostrado = naNuvem ? NuvemDoServidor::Exportar() : ExportarPara(pasta.path());
        }
        if (outro->InTransaction())
            outro->CommitTrans();

        EXPECT_EQ(mostrado, QStringList{kNadaParaExportar});
        EXPECT_TRUE(QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
        EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Exportacao").AsInteger(), 0);
        EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ExportacaoPedido").AsInteger(), 0);
        EXPECT_EQ(nuvem.Envios(), 0);
        EXPECT_FALSE(DM->PedidoConfirmado(1));
        EXPECT_EQ(LinhasDoLog(m_dir, QStringLiteral("Exportação aguardando")), naNuvem ? 2 : 1);
    }
}

// The program's update check is due the moment an export starts: it waits for the
// export's end and runs once, never inside the export (where it may offer the update
// and end the program in the middle of the export's transaction).
TEST_F(ExportaOutroComputador, ATimersCheckDueAsTheExportStartsRunsOnceItHasEnded)
{
    const SeamOverride<TExReachabilityFunc, ExSetReachabilitySeam> online([] { return true; });
    bool exportando = false;
    QList<bool> duranteExportacao;
    const auto anterior = std::exchange(Ganchos().VerificarAtualizacao, [&](bool) {
        duranteExportacao << (exportando || DM->Database()->InTransaction());
    });
    DM->TimerAtualizacao()->start(0);
    exportando = true;
    QTemporaryDir pasta;
    const QStringList mostrado = ExportarPara(pasta.path());
    exportando = false;
    QElapsedTimer esperado;
    esperado.start();
    while (duranteExportacao.isEmpty() && esperado.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    DM->TimerAtualizacao()->stop();
    Ganchos().VerificarAtualizacao = anterior;

    EXPECT_EQ(mostrado, QStringList{Concluida()});
    EXPECT_EQ(duranteExportacao, QList<bool>{false}) << "true: the check ran in the middle of the export";
}

// The other computer is writing the customer when the export starts: the export waits
// for it, with one line in the log, and carries what it saved.
TEST_F(ExportaOutroComputador, AnExportWaitsForACustomerAnotherComputerIsWritingAndCarriesItsChange)
{
    const auto outro = server.NewConnection(Banco());
    outro->Open();
    outro->BeginTrans();
    Exec(*outro, "UPDATE Pessoa SET NomeUsual = 'NOVO' WHERE Id = 1001");
    QTemporaryDir pasta;
    {
        const SalvaQuandoAguardada salvar(m_dir, *outro);
        EXPECT_EQ(ExportarPara(pasta.path()), QStringList{Concluida()});
    }
    if (outro->InTransaction())
        outro->CommitTrans();

    EXPECT_EQ(NoArquivo(pasta.path()).first, "NOVO");
    EXPECT_EQ(LinhasDoLog(m_dir, QStringLiteral("Exportação aguardando")), 1);
    EXPECT_EQ(LinhasDoLog(m_dir, QStringLiteral("falhou")), 0) << m_dir.ReadFile("Database.log").toStdString();
}

// Another computer holds the export's turn and goes silent: the export waits, asking
// again every few milliseconds, with one line in the log; once the wait lasts, its
// window says what may hold it and what frees it. Freed, the export goes through.
TEST_F(ExportaOutroComputador, AWaitForTheTurnIsOneLineOfTheLogAndSaysWhatHoldsItWhenItLasts)
{
    const SeamOverride<TEsperaExportacao, SetEsperaExportacao> espera(TEsperaExportacao{5ms, 400ms});
    const auto outro = server.NewConnection(Banco());
    outro->Open();
    outro->BeginTrans();
    Exec(*outro, "UPDATE OR INSERT INTO ExportacaoTrava (Id) VALUES (1) MATCHING (Id)");
    QStringList ditos;
    QElapsedTimer relogio;
    relogio.start();
    QTimer olhar;
    QObject::connect(&olhar, &QTimer::timeout, [&] {
        const QString dito = Espera();
        if (!dito.isEmpty() && (ditos.isEmpty() || ditos.last() != dito))
            ditos << dito;
        // Past the notice (or long after, when it never comes), the other computer is
        // switched on again and lets go.
        if (outro->InTransaction() && (dito.endsWith(MsgDlgText(kEsperaLonga)) || relogio.elapsed() > 20000))
            outro->CommitTrans();
    });
    olhar.start(20);
    QTemporaryDir pasta;
    EXPECT_EQ(ExportarPara(pasta.path()), QStringList{Concluida()});
    olhar.stop();
    if (outro->InTransaction())
        outro->CommitTrans();

    EXPECT_EQ(ditos, (QStringList{MsgDlgText(kOutraExportacao), MsgDlgText(kOutraExportacao + kEsperaLonga)}))
        << "as the wait window draws them, a line for each CR";
    EXPECT_GT(relogio.elapsed(), 400);
    EXPECT_EQ(LinhasDoLog(m_dir, QStringLiteral("Exportação aguardando a vez")), 1);
    EXPECT_EQ(LinhasDoLog(m_dir, QStringLiteral("falhou")), 0) << m_dir.ReadFile("Database.log").toStdString();
    EXPECT_EQ(NoArquivo(pasta.path()).second, QStringList{"PED-1"});
}
