/*
 * Tests the local export end to end against the sales fixture database. It checks which rows go
 * into a batch, what the written exchange document holds, and how a batch's commit and its file
 * stay in step when the export fails, is killed or meets an occupied name. ModalAnswer,
 * MessageBoxRecorder and SeamOverride answer the folder dialog and the message boxes, and hook the
 * moments a temporary file is created and renamed. A process-wide fsync replacement records each
 * folder flushed into PastasSincronizadas, or fails it, so tests can see the folder reach disk
 * before the export goes on. Killed exports run in a child process registered with
 * RegisterTestChild while the fixture releases the database.
 */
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
#include "TestChild.h"
#include "TestHttpServer.h"
#include "VendasDados.h"
#include "uConfigGlobal.h"
#include "uConfigLocal.h"
#include "uDM.h"
#include "uExporta.h"
#include "uExportaArquivo.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QMutex>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <csignal>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// The sales database with local people (2 and 5), a confirmed order 1 of person 2
// with two items and an order 2 not confirmed; ANA (1) is the salesperson.
class ExportaTest : public VendasDadosTest
{
protected:
    // Person 2 becomes TipoPessoa 1 with a profession, a client record and two phones, so every
    // optional element of a person is filled. Order 1 gets two items and is then confirmed, while
    // order 2 stays unconfirmed and out of every batch.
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
        // Answers the folder dialog by writing Pasta into its line edit and returning OK.
        const ModalAnswer pastaEscolhida([&pasta](QDialog &dialog) {
            dialog.findChild<QLineEdit *>()->setText(pasta);
            return int(mrOk);
        });
        // Every message box gets No, which declines opening the folder after a success. The
        // recorder keeps the requests for the caller to check.
        MessageBoxRecorder boxes(mrNo);
        TExporta().ExportarLocal();
        return boxes.Requests();
    }
    static QStringList Arquivos(const QString &pasta) { return QDir(pasta).entryList(QDir::Files); }
    // Number of recorded batches, one Exportacao row each.
    int Lotes() { return Scalar("SELECT COUNT(*) FROM Exportacao").AsInteger(); }
    // First column of each row of Sql, as a list in the order the query returns them.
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

    // The name of the latest batch's file.
    QString ArquivoDoUltimoLote()
    {
        // Date and time of the newest batch are added into one timestamp. For example, a batch
        // registered on 2024-03-05 at 10:00:00 gives a name ending in "2024.03.05 - 10.00.00.dat".
        const QDateTime momento = Scalar("SELECT FIRST 1 DataReg + HoraReg FROM Exportacao ORDER BY Id DESC").AsDateTime();
        return QStringLiteral("Zelpar - ANA - ") + momento.toString(QStringLiteral("yyyy.MM.dd - HH.mm.ss")) +
               QStringLiteral(".dat");
    }
    // The data module lets go of the database while Acao runs, and opens it again.
    void SemBanco(const std::function<void()> &acao)
    {
        // Releases the fixture's statement holder, the global configuration and the data module,
        // in that order, so this process holds nothing of the database while Acao runs. Connect
        // opens them again afterwards.
        db.reset();
        LiberarConfigGlobal();
        delete DM;
        DM = nullptr;
        acao();
        Connect();
    }
    // The batch the file names, read back: its Exportacao Id; 0 when the file is not a
    // whole exchange file.
    static qint64 LoteDoArquivo(const QString &arquivo)
    {
        TExXMLDoc doc;
        // Any error raised while reading the file gives 0 instead of failing the test, so a
        // partial or foreign file reads as no batch.
        if (!ErrorOf([&] { LerArquivoIntercambio(arquivo, doc); }).isEmpty())
            return 0;
        const TExXMLNode *exportacao = doc.Root().Nodes().Find(QStringLiteral("Exportacao"), true);
        // A missing Exportacao element gives 0, and a non-numeric Id also ends as 0 through
        // toLongLong.
        return exportacao ? exportacao->Nodes().ReadString(QStringLiteral("Id"), QString(), true).toLongLong() : 0;
    }

    // A fresh folder for each test, removed along with the fixture.
    QTemporaryDir m_pasta;
};

using AoRenomear = SeamOverride<TAoRenomearExportacao, SetAoRenomearExportacao>;
using AoCriar = SeamOverride<TAoCriarExportacao, SetAoCriarExportacao>;

// What the process puts on disk of its folders while Gravando: one event a flush,
// "<folder>: <its files>", in the order they come. Tests add their own events.
struct PastasSincronizadas
{
    // The single instance shared by the tests and the fsync replacement, created on first use.
    static PastasSincronizadas &Unica()
    {
        static PastasSincronizadas unica;
        return unica;
    }
    void Anotar(const QString &evento)
    {
        const QMutexLocker trava(&Mutex);
        Eventos << evento;
    }

    // Guards the fields below, which both the fsync replacement and the test code read and write.
    QMutex Mutex;
    // Folder flushes are recorded only while this is true.
    bool Gravando = false;
    QStringList Eventos;
    int ErroPastas = 0;  // not 0: every folder's flush fails with this error
};

// Records the folders put on disk while a test asks for it.
class GravarPastasSincronizadas
{
public:
    // Starts a recording from an empty list, so events from any earlier recording are cleared
    // first.
    GravarPastasSincronizadas()
    {
        const QMutexLocker trava(&PastasSincronizadas::Unica().Mutex);
        PastasSincronizadas::Unica().Eventos.clear();
        PastasSincronizadas::Unica().Gravando = true;
    }
    // Stops recording but keeps the events, so Eventos can still be read afterwards.
    ~GravarPastasSincronizadas()
    {
        const QMutexLocker trava(&PastasSincronizadas::Unica().Mutex);
        PastasSincronizadas::Unica().Gravando = false;
    }
    QStringList Eventos() const
    {
        const QMutexLocker trava(&PastasSincronizadas::Unica().Mutex);
        return PastasSincronizadas::Unica().Eventos;
    }
};

// A local export in a process of its own, which dies where its last argument says:
// just "antes" (before) or "depois" (after) the file takes its final name.
const bool g_exportaEMorre = RegisterTestChild(QStringLiteral("ExportaEMorre"), [](const QStringList &args) {
    // The child uses the app folder it is given (the parent's), so it opens the same database the
    // fixture released.
    SetAppDirOverride(args.value(0));
    DM = new TDM(nullptr);
    // Exit code 2 reports a failed connection; the parent then fails on its Crashed check.
    if (!DM->Database()->Connected())
        return 2;
    const QString pasta = args.value(1);
    const bool depois = args.value(2) == QStringLiteral("depois");
    // Answers the folder dialog in the child with the folder passed as the second argument.
    ExSetModalSeam([pasta](QDialog &dialog) {
        dialog.findChild<QLineEdit *>()->setText(pasta);
        return int(mrOk);
    });
    ExSetMessageBoxSeam([](TExMessageBoxRequest &) { return int(mrNo); });
    // The rename hook runs with renomeado false just before the rename and true just after. On the
    // call that matches Depois, the process kills itself with SIGKILL, so no clean-up code runs.
    SetAoRenomearExportacao([depois](const QString &, bool renomeado) {
        if (renomeado == depois)
            ::kill(::getpid(), SIGKILL);
    });
    TExporta().ExportarLocal();
    return 3;  // the moment never came
});

// Child names in document order, so tests can check the order of elements as well as their
// presence.
QStringList Nomes(const TExXMLNodes &nodes)
{
    QStringList nomes;
    for (int i = 0; i < nodes.Count(); ++i)
        nomes << nodes.Items(i)->Name;
    return nomes;
}

// Throws rather than returning null, so a missing element fails the test with its name instead of
// dereferencing null.
const TExXMLNode &Filho(const TExXMLNode &node, const char *nome)
{
    const TExXMLNode *filho = node.Nodes().Find(QString::fromUtf8(nome), true);
    if (!filho)
        throw std::runtime_error(std::string("missing ") + nome);
    return *filho;
}

// Returns the marker "<missing>" so that an absent child shows up in a failure message as a value
// of its own.
QString Valor(const TExXMLNode &node, const char *nome)
{
    const TExXMLNode *filho = node.Nodes().Find(QString::fromUtf8(nome), true);
    return filho ? filho->Value : QStringLiteral("<missing>");
}

} // namespace

// Every fsync of the process comes here; the folders' are recorded when a test asks,
// and all go on to the system.
int fsync(int fd)
{
    // Only directory descriptors are intercepted. Regular files, and any descriptor whose fstat
    // fails, go straight to the system call.
    struct stat info {};
    PastasSincronizadas &pastas = PastasSincronizadas::Unica();
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        const QMutexLocker trava(&pastas.Mutex);
        // An injected error fails every folder flush the way a real fsync reports one: -1 with
        // errno set.
        if (pastas.ErroPastas != 0) {
            errno = pastas.ErroPastas;
            return -1;
        }
        if (pastas.Gravando) {
            // Recovers the folder's path from its /proc descriptor link and records the files it
            // holds at the flush, for example "/tmp/x: a.dat".
            const QString pasta = QFileInfo(QStringLiteral("/proc/self/fd/%1").arg(fd)).symLinkTarget();
            pastas.Eventos << pasta + QStringLiteral(": ") + QDir(pasta).entryList(QDir::Files).join(QLatin1Char(','));
        }
    }
    // Uses the raw system call, because calling fsync here would call this function again.
    return static_cast<int>(::syscall(SYS_fsync, fd));
}

TEST_F(ExportaTest, NothingPendingWarnsAndRecordsNoBatch)
{
    // With every person imported and order 1 reversed, nothing is pending. Both the local and the
    // cloud export must then warn, without asking for a folder or recording a batch.
    Exec("UPDATE Pessoa SET Importado = 1");
    DM->EstornarPedido(1);
    int dialogos = 0;
    // Counts folder dialogs; one would be cancelled, but none is expected.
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
    // A first export with people 2 and 5 and order 1 pending.
    const QList<TExMessageBoxRequest> boxes = ExportarLocal(m_pasta.path());
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.first().Text,
              MsgDlgText("Operação concluída com sucesso.\r\nDeseja abrir a pasta onde o arquivo foi salvo?"));
    EXPECT_EQ(Lotes(), 1);
    // Both local people are sent. Only the confirmed order 1 goes; order 2 does not.
    EXPECT_EQ(Ids("SELECT Pessoa_Id FROM ExportacaoPessoa ORDER BY Pessoa_Id"), QList<qint64>({2, 5}));
    EXPECT_EQ(Ids("SELECT Pedido_Id FROM ExportacaoPedido"), QList<qint64>({1}));
    const QDateTime momento = Scalar("SELECT DataReg + HoraReg FROM Exportacao").AsDateTime();
    EXPECT_EQ(Arquivos(m_pasta.path()),
              QStringList({QStringLiteral("Zelpar - ANA - ") + momento.toString(QStringLiteral("yyyy.MM.dd - HH.mm.ss")) +
                           QStringLiteral(".dat")}))
        << "only the final name is left";
    // The chosen folder is remembered, with a trailing slash.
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
    // Order 1 is not sent again, so there is still only one ExportacaoPedido row across both
    // batches.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ExportacaoPedido").AsInteger(), 1);
}

TEST_F(ExportaTest, TheWrittenDocumentHoldsTheBatchInTheExchangeFormatUnderEveryLocale)
{
    const QLocale anterior;
    // Both the C locale and Brazilian Portuguese must give the same decimal comma and
    // day/month/year dates, for example ValorRenda 1500.5 written as "1500,5". The document's
    // format therefore does not follow the default locale.
    for (const QLocale &locale : {QLocale::c(), QLocale(QLocale::Portuguese, QLocale::Brazil)}) {
        SCOPED_TRACE(locale.name().toStdString());
        QLocale::setDefault(locale);
        // Clears the batches each round so that the same data are pending again.
        Exec("DELETE FROM ExportacaoPessoa");
        Exec("DELETE FROM ExportacaoPedido");
        Exec("DELETE FROM Exportacao");
        QTemporaryDir pasta;
        ExportarLocal(pasta.path());
        ASSERT_EQ(Arquivos(pasta.path()).size(), 1);
        TExXMLDoc doc;
        LerArquivoIntercambio(pasta.filePath(Arquivos(pasta.path()).first()), doc);
        const TExXMLNode &raiz = doc.Root();
        // The exact order of the root's children is part of the format being checked.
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
        // Person 5 has no TipoPessoa of 1, so it gets no PessoaFisica element.
        EXPECT_EQ(pessoas.Items(1)->Nodes().Find(QStringLiteral("PessoaFisica"), true), nullptr);

        const TExXMLNodes &pedidos = Filho(raiz, "TabelaPedido").Nodes();
        ASSERT_EQ(pedidos.Count(), 1);
        const TExXMLNode &pedido = *pedidos.Items(0);
        EXPECT_EQ(Valor(pedido, "TabelaPreco_UUID"), "tp1");
        EXPECT_EQ(Valor(pedido, "Cliente_CPF_CNPJ"), "11144477735");
        EXPECT_EQ(Valor(pedido, "DataEmissao"), "05/03/2024");
        const TExXMLNodes &itens = Filho(pedido, "TabelaPedidoItem").Nodes();
        ASSERT_EQ(itens.Count(), 2);
        // Each item's fields come in a fixed order.
        EXPECT_EQ(Nomes(itens.Items(0)->Nodes()),
                  QStringList({"Produto_UUID", "Produto_Descricao", "Qtd", "PrecoVenda", "PercDescto"}));
        EXPECT_EQ(Valor(*itens.Items(0), "PrecoVenda"), "10,5");
        EXPECT_EQ(Valor(*itens.Items(1), "Qtd"), "1,25");
    }
    QLocale::setDefault(anterior);
}

TEST_F(ExportaTest, ABatchOfOrdersOnlyHasNoPeopleTable)
{
    // With no person pending, the batch carries only order 1.
    Exec("UPDATE Pessoa SET Importado = 1");
    ExportarLocal(m_pasta.path());
    TExXMLDoc doc;
    LerArquivoIntercambio(m_pasta.filePath(Arquivos(m_pasta.path()).first()), doc);
    // TabelaPessoa is absent while TabelaPedido is still written.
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
    // A person added after the batch must not show up in the repeat, which rebuilds that same
    // batch; the element counts compared below would catch it.
    Exec("INSERT INTO Pessoa (Id, Codigo, UUID, Nome, Cliente, Importado) VALUES (9, 109, 'pe9', 'NOVA', 1, 2)");

    // Repeats into the same folder, replacing the old file, and into a new subfolder.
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
        // Equal HoraReg values show that the repeat keeps the batch's own time, not the time of
        // the repeat.
        EXPECT_EQ(Valor(Filho(repetido.Root(), "Exportacao"), "HoraReg"),
                  Valor(Filho(original.Root(), "Exportacao"), "HoraReg"));
    }
    EXPECT_EQ(Lotes(), 1) << "a repeat records nothing";
}

TEST_F(ExportaTest, AFailureInsideTheExportLeavesNoBatchAndNoFile)
{
    // A trigger that raises on every ExportacaoPessoa insert fails the export while it records the
    // batch's people.
    Exec("CREATE EXCEPTION E_TESTE 'falha de teste'");
    Exec("CREATE TRIGGER TR_TESTE FOR ExportacaoPessoa BEFORE INSERT AS BEGIN EXCEPTION E_TESTE; END");
    const ModalAnswer pasta([this](QDialog &dialog) {
        dialog.findChild<QLineEdit *>()->setText(m_pasta.path());
        return int(mrOk);
    });
    MessageBoxRecorder boxes(mrNo);
    EXPECT_TRUE(ErrorOf([] { TExporta().ExportarLocal(); }).contains(QStringLiteral("falha de teste")));
    // Empty Exportacao and ExportacaoPedido show that the whole batch was rolled back, and the
    // folder holds no file.
    EXPECT_EQ(Lotes(), 0);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ExportacaoPedido").AsInteger(), 0);
    EXPECT_TRUE(Arquivos(m_pasta.path()).isEmpty());
}

// The batch is committed only once its file stands under its final name: a kill
// before leaves the data pending; a kill after leaves the file whole, the data
// pending too (the next export sends them again). Never a batch without its file;
// and the temporary file a killed export left is removed by the next one.
TEST_F(ExportaTest, AKilledExportLeavesTheDataPendingOrTheFileCompleteAndTheNextOneCleansUp)
{
    // "antes" kills the child just before the rename; "depois" kills it right after.
    for (const char *momento : {"antes", "depois"}) {
        SCOPED_TRACE(momento);
        QTemporaryDir pasta;
        TestChildEnd fim;
        // The child runs while this process holds no connection. Its end must be a SIGKILL crash,
        // which proves the hook fired.
        SemBanco([&] { fim = RunTestChild(QStringLiteral("ExportaEMorre"), {m_dir.Path(), pasta.path(), momento}); });
        ASSERT_TRUE(fim.Crashed && fim.Code == SIGKILL) << fim.Code << " " << fim.Output.toStdString();

        const QStringList dats = QDir(pasta.path()).entryList({QStringLiteral("*.dat")}, QDir::Files);
        const qint64 lote = Scalar("SELECT MAX(Id) FROM Exportacao").AsLargeInt();
        // Checks the invariant for either moment: any committed batch has its file in the folder.
        if (lote > 0) {
            ASSERT_EQ(dats.size(), 1) << "a batch without its file";
            EXPECT_EQ(LoteDoArquivo(pasta.filePath(dats.first())), lote);
        }
        EXPECT_EQ(Lotes(), 0) << "committed only after the file took its name";
        EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ExportacaoPedido").AsInteger(), 0);
        // After the rename the file is whole; before it, no .dat file exists at all.
        if (QByteArray(momento) == "depois") {
            ASSERT_EQ(dats.size(), 1);
            EXPECT_GT(LoteDoArquivo(pasta.filePath(dats.first())), 0) << "the file is whole";
        } else {
            EXPECT_TRUE(dats.isEmpty());
        }

        // The next export finds the data still pending and leaves only its own file,
        // beside the killed one's (a file never replaces another).
        ExportarLocal(pasta.path());
        // Nothing of the killed child's batch was kept, so this export records the first batch.
        EXPECT_EQ(Lotes(), 1);
        QStringList novos = Arquivos(pasta.path());
        // Every file the killed child left stays under its name. What remains must be exactly one
        // new file.
        for (const QString &dat : dats)
            EXPECT_TRUE(novos.removeOne(dat)) << dat.toStdString();
        ASSERT_EQ(novos.size(), 1) << "no temporary file is left";
        // Compares the name without ".dat", which allows a numbered suffix such as " (2).dat" when
        // the killed child's file took the same second's name.
        EXPECT_TRUE(novos.first().startsWith(ArquivoDoUltimoLote().chopped(4))) << novos.first().toStdString();
        EXPECT_EQ(LoteDoArquivo(pasta.filePath(novos.first())), Scalar("SELECT MAX(Id) FROM Exportacao").AsLargeInt());
        // Clears the batches so the data are pending again for the next moment.
        Exec("DELETE FROM ExportacaoPessoa");
        Exec("DELETE FROM ExportacaoPedido");
        Exec("DELETE FROM Exportacao");
    }
}

// A file or a folder already under the batch's name (another program's, another
// batch's of the same second) is never replaced: the file takes the first free name
// with a number, and the batch is committed with it.
TEST_F(ExportaTest, WhatStandsUnderTheNameIsNeverReplacedAndTheFileTakesTheNextFreeName)
{
    for (const bool pastaNoLugar : {false, true}) {
        SCOPED_TRACE(pastaNoLugar ? "a folder" : "a file");
        QTemporaryDir pasta;
        QString ocupado;
        // Only before the rename, and only the first time, it places something under the final
        // name: a folder, or a file holding "outro lote".
        const AoRenomear ocupar([&](const QString &final, bool renomeado) {
            if (renomeado || !ocupado.isEmpty())
                return;
            ocupado = final;
            if (pastaNoLugar) {
                QDir().mkpath(final);
            } else {
                QFile outro(final);
                ASSERT_TRUE(outro.open(QIODevice::WriteOnly));
                outro.write("outro lote");
            }
        });
        const QList<TExMessageBoxRequest> caixas = ExportarLocal(pasta.path());
        ASSERT_EQ(caixas.size(), 1);
        EXPECT_TRUE(caixas.first().Text.startsWith("Operação concluída com sucesso."));
        // The file is expected under the name with " (2)" before the extension, for example
        // "x.dat" becomes "x (2).dat".
        const QString dado = ocupado.chopped(4) + QStringLiteral(" (2).dat");
        EXPECT_EQ(LoteDoArquivo(dado), Scalar("SELECT MAX(Id) FROM Exportacao").AsLargeInt());
        if (pastaNoLugar) {
            EXPECT_TRUE(QFileInfo(ocupado).isDir());
        } else {
            QFile outro(ocupado);
            ASSERT_TRUE(outro.open(QIODevice::ReadOnly));
            EXPECT_EQ(outro.readAll(), "outro lote");
        }
        // Two entries remain: the untouched occupant and the batch's file, with no temporary file
        // left.
        EXPECT_EQ(QDir(pasta.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 2);
        Exec("DELETE FROM ExportacaoPessoa");
        Exec("DELETE FROM ExportacaoPedido");
        Exec("DELETE FROM Exportacao");
    }
}

// The file gone before it takes its name: the batch is rolled back, nothing is left
// behind, and the data wait for the next export.
TEST_F(ExportaTest, AFileThatCannotTakeItsNameLeavesTheDataPendingAndNothingBehind)
{
    QString nome;
    {
        QString temporario;
        // Records the temporary file's path when it is created, so the rename hook can delete it.
        const AoCriar criado([&temporario](const QString &arquivo) { temporario = arquivo; });
        // Deletes the temporary file just before the rename, so the rename fails with ENOENT.
        const AoRenomear sumir([&](const QString &final, bool renomeado) {
            if (!renomeado) {
                nome = final;
                QFile::remove(temporario);
            }
        });
        const ModalAnswer pasta([this](QDialog &dialog) {
            dialog.findChild<QLineEdit *>()->setText(m_pasta.path());
            return int(mrOk);
        });
        MessageBoxRecorder boxes(mrNo);
        const QString erro = ErrorOf([] { TExporta().ExportarLocal(); });
        // The message carries the final name and the system's text for ENOENT, separated by \r.
        EXPECT_EQ(erro,
                  QStringLiteral("Não foi possível gravar o arquivo \"%1\":\r%2").arg(nome, SysErrorText(ENOENT)));
        // No box was shown, so no success was reported.
        EXPECT_TRUE(boxes.Requests().isEmpty()) << "no success is reported";
    }
    EXPECT_EQ(Lotes(), 0);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ExportacaoPessoa").AsInteger(), 0);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ExportacaoPedido").AsInteger(), 0);
    EXPECT_TRUE(QDir(m_pasta.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());

    // The data were left pending: a later export records order 1.
    ExportarLocal(m_pasta.path());
    EXPECT_EQ(Lotes(), 1);
    EXPECT_EQ(Ids("SELECT Pedido_Id FROM ExportacaoPedido"), QList<qint64>({1}));
}

// Whatever fails once the file took its name (the folder cannot be put on disk, the
// work right after, the commit), the file is taken back before the batch is rolled
// back: a file exists exactly when its batch is committed, so the next export sends
// the data once.
TEST_F(ExportaTest, AnyFailureAfterTheFileTookItsNameTakesTheFileBackBeforeTheRollback)
{
    // Sets the errno that every folder flush fails with; 0 turns the injection off.
    const auto falharPastas = [](int erro) {
        const QMutexLocker trava(&PastasSincronizadas::Unica().Mutex);
        PastasSincronizadas::Unica().ErroPastas = erro;
    };
    // Each case fails a different step after the rename. Antes runs before the export starts;
    // DepoisDoNome runs in the hook right after the rename.
    const struct
    {
        const char *Caso;
        std::function<void()> Antes, DepoisDoNome;
        QString Erro;  // %1: the file's name
    } casos[] = {
        {"the folder cannot be put on disk", [&] { falharPastas(EIO); }, {},
         QStringLiteral("Não foi possível gravar o arquivo \"%1\":\r") + SysErrorText(EIO)},
        {"a failure right after the name", {}, [] { RaiseError(QStringLiteral("Falha depois do nome.")); },
         QStringLiteral("Falha depois do nome.")},
        {"the commit refused", {},
         [] {
             DM->Database()->BeginTrans();  // an inner level undone: the batch cannot commit
             DM->Database()->RollbackTrans();
         },
         QStringLiteral("A transação não pode ser confirmada porque um cancelamento foi iniciado.")},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.Caso);
        QTemporaryDir pasta;
        QString nome;
        {
            // Captures the name before the rename so the expected message can contain it. After
            // the rename, the hook triggers the case's failure.
            const AoRenomear falhar([&](const QString &final, bool renomeado) {
                if (!renomeado)
                    nome = final;
                else if (caso.DepoisDoNome)
                    caso.DepoisDoNome();
            });
            const ModalAnswer escolher([&pasta](QDialog &dialog) {
                dialog.findChild<QLineEdit *>()->setText(pasta.path());
                return int(mrOk);
            });
            MessageBoxRecorder boxes(mrNo);
            if (caso.Antes)
                caso.Antes();
            const QString erro = ErrorOf([] { TExporta().ExportarLocal(); });
            // Turns injection off before the checks, so the retry below flushes normally.
            falharPastas(0);
            // Only messages holding %1 get the file's name filled in.
            EXPECT_EQ(erro, caso.Erro.contains(QStringLiteral("%1")) ? caso.Erro.arg(nome) : caso.Erro);
            EXPECT_TRUE(boxes.Requests().isEmpty()) << "no success is reported";
        }
        EXPECT_EQ(Lotes(), 0);
        EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ExportacaoPedido").AsInteger(), 0);
        // No file remains: it was removed before the rollback.
        EXPECT_TRUE(Arquivos(pasta.path()).isEmpty()) << Arquivos(pasta.path()).join(", ").toStdString();

        // A retry in the same folder succeeds, leaving exactly one file, which belongs to the
        // committed batch.
        ExportarLocal(pasta.path());
        EXPECT_EQ(Lotes(), 1);
        ASSERT_EQ(Arquivos(pasta.path()).size(), 1);
        EXPECT_EQ(LoteDoArquivo(pasta.filePath(Arquivos(pasta.path()).first())),
                  Scalar("SELECT Id FROM Exportacao").AsLargeInt());
        Exec("DELETE FROM ExportacaoPessoa");
        Exec("DELETE FROM ExportacaoPedido");
        Exec("DELETE FROM Exportacao");
    }
}

// Only what a dead export left is removed: files of other names stay, and so does
// the temporary file of an export still running (it holds a lock on it).
TEST_F(ExportaTest, TheNextExportRemovesOnlyTheTemporaryFilesNoExportIsStillWriting)
{
    const QDir pasta(m_pasta.path());
    const auto criar = [&](const QString &nome) {
        QFile f(pasta.filePath(nome));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("parcial");
    };
    // Of these, only the a1B2c3 file is expected to go: it has six characters after the dash, is a
    // regular file and is unlocked. The others differ in length, suffix, prefix or kind, or are
    // locked.
    for (const QString &nome : {QStringLiteral("Zelpar-a1B2c3.tmp"), QStringLiteral("Zelpar-vivo01.tmp"),
                                QStringLiteral("Zelpar-abc.tmp"), QStringLiteral("Zelpar-a1B2c3.tmp.bak"),
                                QStringLiteral("Notas.tmp"), QStringLiteral("Zelpar - ANA - 2020.01.01 - 10.00.00.dat")})
        criar(nome);
    // A folder with a temporary-looking name must not be removed.
    QDir().mkpath(pasta.filePath(QStringLiteral("Zelpar-pasta1.tmp")));
    QFile vivo(pasta.filePath(QStringLiteral("Zelpar-vivo01.tmp")));
    ASSERT_TRUE(vivo.open(QIODevice::ReadWrite));
    // An exclusive non-blocking flock held by this test acts as an export still writing that file.
    ASSERT_EQ(::flock(vivo.handle(), LOCK_EX | LOCK_NB), 0);

    ExportarLocal(m_pasta.path());
    EXPECT_EQ(Lotes(), 1);
    QStringList esperados({"Notas.tmp", "Zelpar - ANA - 2020.01.01 - 10.00.00.dat", "Zelpar-a1B2c3.tmp.bak",
                           "Zelpar-abc.tmp", "Zelpar-pasta1.tmp", "Zelpar-vivo01.tmp", ArquivoDoUltimoLote()});
    esperados.sort();
    EXPECT_EQ(pasta.entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name), esperados);
}

TEST_F(ExportaTest, AgreeingToOpenTheFolderOpensItThroughTheShell)
{
    QList<TExShellRequest> pedidos;
    // Captures each shell request instead of running it, and returns an empty QString.
    const SeamOverride<TExShellFunc, ExSetShellSeam> shell([&](const TExShellRequest &pedido) {
        pedidos << pedido;
        return QString();
    });
    const ModalAnswer pasta([this](QDialog &dialog) {
        dialog.findChild<QLineEdit *>()->setText(m_pasta.path());
        return int(mrOk);
    });
    // Answering Yes to the success box asks for the folder to be opened.
    MessageBoxRecorder boxes(mrYes);
    TExporta().ExportarLocal();
    ASSERT_EQ(pedidos.size(), 1);
    // Compared as QDir values, so a trailing slash makes no difference.
    EXPECT_EQ(QDir(pedidos.first().FileName), QDir(m_pasta.path()));
}

namespace {

// Tests the file object alone, with no database, in a fresh folder.
class ExportaArquivoTest : public ::testing::Test
{
protected:
    QString Pasta() const { return m_pasta.path() + QLatin1Char('/'); }
    // Includes hidden files, so a leftover dot-file would also be counted.
    QStringList Arquivos() const { return QDir(m_pasta.path()).entryList(QDir::Files | QDir::Hidden); }
    static QByteArray Conteudo(const QString &arquivo)
    {
        QFile f(arquivo);
        // "<unreadable>" tells a missing file apart from an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }

    QTemporaryDir m_pasta;
};

} // namespace

// Another export's clean-up may come between the creation of the temporary file and
// its lock: it removes the file, or holds it locked on its way to removing it. The
// export makes its file again and goes on as if nothing had happened.
TEST_F(ExportaArquivoTest, AnotherExportsCleanUpBetweenCreationAndLockDoesNotFailTheExport)
{
    // Keeps the clean-up's locked handle open past the export and through the checks.
    std::unique_ptr<QFile> preso;
    const struct
    {
        const char *Caso;
        std::function<void(const QString &pasta, const QString &arquivo)> Limpeza;
    } casos[] = {
        {"removes it", [](const QString &pasta, const QString &) { TExportaArquivo outra(pasta); }},
        {"holds it locked", [&preso](const QString &, const QString &arquivo) {
             // Opens and locks the just-created temporary file, as a clean-up on its way to
             // removing it would.
             preso = std::make_unique<QFile>(arquivo);
             ASSERT_TRUE(preso->open(QIODevice::ReadOnly));
             ASSERT_EQ(::flock(preso->handle(), LOCK_EX | LOCK_NB), 0);
         }},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.Caso);
        QTemporaryDir pasta;
        const QString dir = pasta.path() + QLatin1Char('/');
        QStringList criados;
        // The clean-up interferes only with the first file created; later attempts go untouched.
        const AoCriar limpeza([&](const QString &arquivo) {
            criados << arquivo;
            if (criados.size() == 1)
                caso.Limpeza(dir, arquivo);
        });
        const QString nome = dir + QStringLiteral("Zelpar - ANA - 2024.03.05 - 10.00.00.dat");
        QString erro = QStringLiteral("<not created>");
        {
            // The scope ends the file object before the checks, so any leftover it created is
            // visible to them.
            TExportaArquivo arquivo(dir);
            arquivo.Arquivo().write("lote inteiro");
            erro = ErrorOf([&] { arquivo.Renomear(nome); });
        }
        EXPECT_EQ(erro, QString());
        // A second creation or more shows that the export made its file again.
        EXPECT_GE(criados.size(), 2) << "the file was made again";
        EXPECT_EQ(Conteudo(nome), QByteArray("lote inteiro"));
        if (preso) {
            // The first file, still held, is left to its holder; removing it succeeds because it
            // still exists.
            EXPECT_TRUE(QFile::remove(criados.first())) << "the held file is the clean-up's to remove";
            preso.reset();
        }
        // Only the final file remains in the folder.
        EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(nome).fileName()});
    }
}

// A clean-up that took the file every time is no race any more: the export says why
// it cannot write, and leaves nothing behind.
TEST_F(ExportaArquivoTest, AFileRemovedEveryTimeBeforeItsLockFailsTheExportWithTheReason)
{
    int criados = 0;
    // Every temporary file is removed as soon as it is created, so the lock never finds it.
    const AoCriar remover([&](const QString &arquivo) {
        ++criados;
        QFile::remove(arquivo);
    });
    // The message shows the name pattern with XXXXXX rather than any of the files actually
    // created.
    EXPECT_EQ(ErrorOf([this] { TExportaArquivo arquivo(Pasta()); }),
              QStringLiteral("Não foi possível gravar o arquivo \"%1Zelpar-XXXXXX.tmp\":\routra exportação na mesma "
                             "pasta removeu o arquivo temporário.")
                  .arg(Pasta()));
    // Exactly twenty attempts are made before the export gives up.
    EXPECT_EQ(criados, 20);
    EXPECT_TRUE(Arquivos().isEmpty());
}

// After the rename, the folder itself goes to disk with the file's new name in it, and
// only then does the export go on (to commit its batch): a committed batch never lacks
// its file after a power cut.
TEST_F(ExportaArquivoTest, TheFolderIsPutOnDiskWithTheNewNameBeforeTheExportGoesOn)
{
    // Uses the canonical path because the recorded event comes from the resolved /proc link.
    const QString pasta = QFileInfo(m_pasta.path()).canonicalFilePath();
    const QString nome = QStringLiteral("Zelpar - ANA - 2024.03.05 - 10.00.00.dat");
    // Recording lasts from here to the end of the test.
    const GravarPastasSincronizadas gravar;
    // Notes the hook's two moments into the same event list as the folder flushes.
    const AoRenomear momentos([](const QString &, bool renomeado) {
        PastasSincronizadas::Unica().Anotar(renomeado ? QStringLiteral("renomeado") : QStringLiteral("antes"));
    });
    {
        TExportaArquivo arquivo(Pasta());
        arquivo.Arquivo().write("lote");
        arquivo.Renomear(Pasta() + nome);
    }
    // The expected order is: the hook before the rename, then the folder flush already listing the
    // renamed file, then the hook after the rename.
    EXPECT_EQ(gravar.Eventos(), QStringList({QStringLiteral("antes"), pasta + QStringLiteral(": ") + nome,
                                             QStringLiteral("renomeado")}));
}
