// Two computers on one server export at once: each program in a process of its own,
// with its own program folder, started together or a little apart, into one folder
// or into two. Whatever the timing, each order goes into exactly one batch, each batch
// into a file of its own, and the export that finds nothing left says so and writes
// nothing.
#include "ExApplication.h"
#include "ExDatabaseLaz.h"
#include "ExDialogs.h"
#include "ExException.h"
#include "ExIntercambio.h"
#include "ExSysUtil.h"
#include "ExXMLDoc.h"
#include "ExXMLNode.h"
#include "SeamOverrides.h"
#include "ServidorFixture.h"
#include "TestChild.h"
#include "uConfigGlobal.h"
#include "uConfigLocal.h"
#include "uDM.h"
#include "uExporta.h"

#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <memory>

namespace {

const QString kConcluido =
    QStringLiteral("Operação concluída com sucesso. | Deseja abrir a pasta onde o arquivo foi salvo?");
const QString kNadaParaExportar = QStringLiteral("Não existem dados para exportar.");

// One line of what a child shows, its line breaks as " | ".
QString EmUmaLinha(QString texto)
{
    texto.replace(QStringLiteral("\r\n"), QStringLiteral(" | "));
    texto.replace(QLatin1Char('\r'), QStringLiteral(" | "));
    texto.replace(QLatin1Char('\n'), QStringLiteral(" | "));
    return texto;
}

void Dizer(const QString &linha)
{
    std::printf("%s\n", linha.toUtf8().constData());
    std::fflush(stdout);
}

// A program on its own program folder (first argument), which exports into the folder
// of the second argument once its standard input says "vai": "pronto" when its data
// module is open, "caixa: <text>" for each message box followed by "pasta: <the
// folder's files>" as they stand while it shows, "erro: <text>" for an error, "fim" at
// the end.
const bool g_exportaNoServidor = RegisterTestChild(QStringLiteral("ExportaNoServidor"), [](const QStringList &args) {
    SetAppDirOverride(args.value(0));
    DM = new TDM(nullptr);
    if (!DM->Database()->Connected())
        return 2;
    const QString pasta = args.value(1);
    ExSetModalSeam([pasta](QDialog &dialog) {
        dialog.findChild<QLineEdit *>()->setText(pasta);
        return int(mrOk);
    });
    ExSetMessageBoxSeam([pasta](TExMessageBoxRequest &request) {
        Dizer(QStringLiteral("caixa: ") + EmUmaLinha(request.Text));
        Dizer(QStringLiteral("pasta: ") + QDir(pasta).entryList(QDir::Files | QDir::Hidden).join(QStringLiteral(", ")));
        return int(mrNo);
    });
    Dizer(QStringLiteral("pronto"));
    char linha[16] = {};
    if (!std::fgets(linha, sizeof(linha), stdin))
        return 3;
    try {
        TExporta().ExportarLocal();
    } catch (const std::exception &e) {
        Dizer(QStringLiteral("erro: ") + EmUmaLinha(ExExceptionMessage(e)));
    }
    Dizer(QStringLiteral("fim"));
    LiberarConfigGlobal();
    LiberarConfigLocal();
    delete DM;
    DM = nullptr;
    return 0;
});

// A child's lines read so far.
struct Exportador
{
    std::unique_ptr<QProcess> Processo;
    QStringList Linhas;

    // Reads until a line equal to Linha came (true) or the process ended or Ms passed.
    bool Aguardar(const QString &linha, int ms)
    {
        QElapsedTimer relogio;
        relogio.start();
        for (;;) {
            while (Processo->canReadLine())
                Linhas << QString::fromUtf8(Processo->readLine()).trimmed();
            if (Linhas.contains(linha))
                return true;
            if (relogio.elapsed() > ms || Processo->state() == QProcess::NotRunning)
                return false;
            Processo->waitForReadyRead(100);
        }
    }
    QStringList Caixas() const
    {
        QStringList caixas;
        for (const QString &l : Linhas)
            if (l.startsWith(QStringLiteral("caixa: ")) || l.startsWith(QStringLiteral("erro: ")))
                caixas << l;
        return caixas;
    }
};

// The database on the server with the company's file imported and, for each round,
// Pedidos new orders confirmed and waiting to be sent.
class ServidorExporta : public Servidor
{
protected:
    static constexpr int kPedidos = 300;

    // Confirmed orders of the company's customers, one item each, Ids from Primeiro on.
    void NovosPedidos(qint64 primeiro)
    {
        const TExValue cliente = Scalar("SELECT MIN(Id) FROM Pessoa");
        const TExValue produto = Scalar("SELECT MIN(Id) FROM Produto");
        db->BeginTrans();
        for (qint64 id = primeiro; id < primeiro + kPedidos; ++id) {
            Exec("INSERT INTO Pedido (Id, UUID, DataEmissao, Cliente_Id, Vendedor_Id, Confirmado) "
                 "VALUES (?, ?, CURRENT_DATE, ?, ?, 1)",
                 {id, QStringLiteral("PED-%1").arg(id), cliente, cliente});
            Exec("INSERT INTO PedidoItem (Pedido_Id, Produto_Id, Qtd, PrecoVenda, PercDescto) VALUES (?, ?, 1, 5, 0)",
                 {id, produto});
        }
        db->CommitTrans();
    }

    // A computer of its own: a program folder whose installation names the server.
    std::unique_ptr<TestProgramDir> Computador()
    {
        auto dir = std::make_unique<TestProgramDir>();
        WriteInstalacao(*dir, server.Instalacao(Banco()));
        return dir;
    }

    // The batch a file holds and the number of its orders; 0 and 0 when it is not a
    // whole exchange file.
    static std::pair<qint64, int> Conteudo(const QString &arquivo)
    {
        TExXMLDoc doc;
        try {
            LerArquivoIntercambio(arquivo, doc);
        } catch (const std::exception &) {
            return {0, 0};
        }
        const TExXMLNode *exportacao = doc.Root().Nodes().Find(QStringLiteral("Exportacao"), true);
        const TExXMLNode *pedidos = doc.Root().Nodes().Find(QStringLiteral("TabelaPedido"), true);
        return {exportacao ? exportacao->Nodes().ReadString(QStringLiteral("Id"), QString(), true).toLongLong() : 0,
                pedidos ? pedidos->Nodes().Count() : 0};
    }
};

} // namespace

TEST_F(ServidorExporta, TwoComputersExportingAtOnceSendEachOrderInExactlyOneBatchAndEachBatchInAFileOfItsOwn)
{
    Importar(Arquivo(10, 10));
    const struct
    {
        int Atraso;  // ms between the two starts
        bool MesmaPasta;
    } casos[] = {{0, true}, {0, false}, {20, true}, {60, false}, {150, true}, {400, false}};
    const auto a = Computador(), b = Computador();
    qint64 primeiro = 1;
    for (const auto &caso : casos) {
        SCOPED_TRACE(QStringLiteral("%1 ms apart, %2")
                         .arg(caso.Atraso)
                         .arg(caso.MesmaPasta ? "one folder" : "two folders")
                         .toStdString());
        NovosPedidos(primeiro);
        const qint64 lotesAntes = Scalar("SELECT COALESCE(MAX(Id), 0) FROM Exportacao").AsLargeInt();
        QTemporaryDir pastaA, pastaB;
        const QString destinoB = caso.MesmaPasta ? pastaA.path() : pastaB.path();
        Exportador exportadores[2] = {
            {StartTestChild(QStringLiteral("ExportaNoServidor"), {a->Path(), pastaA.path()}), {}},
            {StartTestChild(QStringLiteral("ExportaNoServidor"), {b->Path(), destinoB}), {}},
        };
        for (Exportador &e : exportadores)
            ASSERT_TRUE(e.Aguardar(QStringLiteral("pronto"), 120000)) << e.Linhas.join('\n').toStdString();
        exportadores[0].Processo->write("vai\n");
        exportadores[0].Processo->waitForBytesWritten(5000);
        QThread::msleep(static_cast<unsigned long>(caso.Atraso));
        exportadores[1].Processo->write("vai\n");
        exportadores[1].Processo->waitForBytesWritten(5000);
        QStringList caixas;
        for (Exportador &e : exportadores) {
            EXPECT_TRUE(e.Aguardar(QStringLiteral("fim"), 120000)) << e.Linhas.join('\n').toStdString();
            EXPECT_TRUE(e.Processo->waitForFinished(30000));
            EXPECT_EQ(e.Processo->exitCode(), 0) << e.Linhas.join('\n').toStdString();
            caixas << e.Caixas();
        }
        // In a folder of its own, the export that found nothing left wrote nothing there.
        for (const Exportador &e : exportadores) {
            const qsizetype aviso = e.Linhas.indexOf(QStringLiteral("caixa: ") + kNadaParaExportar);
            if (!caso.MesmaPasta && aviso >= 0) {
                EXPECT_EQ(e.Linhas.value(aviso + 1), QStringLiteral("pasta:")) << e.Linhas.join('\n').toStdString();
            }
        }
        caixas.sort();
        EXPECT_EQ(caixas,
                  QStringList({QStringLiteral("caixa: ") + kNadaParaExportar, QStringLiteral("caixa: ") + kConcluido}))
            << "one export sent everything, the other found nothing left";

        // Each order of the round in exactly one batch, and one batch.
        EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Exportacao WHERE Id > ?", {lotesAntes}).AsInteger(), 1);
        EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ExportacaoPedido WHERE Pedido_Id >= ? AND Pedido_Id < ?",
                         {primeiro, primeiro + kPedidos})
                      .AsInteger(),
                  kPedidos);
        EXPECT_EQ(Scalar("SELECT COUNT(*) FROM (SELECT Pedido_Id FROM ExportacaoPedido GROUP BY Pedido_Id "
                         "HAVING COUNT(*) > 1)")
                      .AsInteger(),
                  0);
        // The batch in one file, whole, and no other file.
        QList<std::pair<qint64, int>> arquivos;
        for (const QString &pasta : QStringList{pastaA.path(), pastaB.path()})
            for (const QString &nome : QDir(pasta).entryList(QDir::Files | QDir::Hidden))
                arquivos << Conteudo(QDir(pasta).filePath(nome));
        const qint64 lote = Scalar("SELECT MAX(Id) FROM Exportacao").AsLargeInt();
        EXPECT_EQ(arquivos, (QList<std::pair<qint64, int>>{{lote, kPedidos}}));
        primeiro += kPedidos;
    }
}
