// Types orders of many items into the order window's data sets (product by code,
// quantity, price, discount, post; the header's totals read back after each post, as
// the window does) on a database of many products, and compares, in the same run,
// with a bare loop of the same statements with the same values on the same
// connection (the limit). Prints the median time of one item post and the ratio, at
// several sizes, and the growth k of the order's time over the items. Its targets,
// printed last: the window within 1.5 times the limit at each size.
//
//   bench_pedido [--products 5000,20000,20000] [--items 200,200,400] [--runs 3]
//   bench_pedido --perfil <items> [--products 2000]   the window alone, for a profiler
//
// With --servidor <ms>, the same on a Firebird server the benchmark starts, through a
// relay that holds each of the server's answers that long (a slow network): every
// user action (a product's code, a quantity, a price with the Enter that saves the
// item) is delivered as the application delivers an event, and the requests that
// reach the server are counted. It prints the round trips and the time per item with
// every price allowed, after this computer itself forbade a lower price (the first
// item after that write apart), and for the limit, at each size of --items (20,60),
// and its targets: a lower price forbidden costs no round trip more per item, and
// neither does the first item after this computer's own write of a setting.

#include "AcaoDoUsuario.h"
#include "BenchTable.h"
#include "BenchTargets.h"
#include "DbField.h"
#include "ExDatabaseLaz.h"
#include "ExIBStatement.h"
#include "ExMetaDataSet.h"
#include "ExQtApplication.h"
#include "ExSeams.h"
#include "PrivateFirebird.h"
#include "SchemaDatabase.h"
#include "TcpRelay.h"
#include "TestProgramDir.h"
#include "uConfigGlobal.h"
#include "uConfigLocal.h"
#include "uDM.h"
#include "uEvento.h"
#include "uFormPedidoEdit.h"
#include "uPedidoRegras.h"
#include "uPedidoSQL.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace {

using BenchTable::Execute;
using BenchTable::Median;
using BenchTable::Ms;

struct TItem
{
    QString Codigo, Qtd, Preco, Descto;
};

// Products 1..n with codes "P1".., table 1, every tenth product with a coefficient of
// its own and every seventh on promotion; customer 1 and salesperson 2.
void Semear(TExDatabaseLaz &db, int produtos)
{
    db.BeginTrans();
    Execute(db, QStringLiteral("INSERT INTO TabelaPreco (Id, UUID, Codigo, Nome, Coeficiente, Importado) VALUES "
                               "(1, 'tp1', '1', 'A VISTA', 1.05, 1)"),
            {});
    for (int p = 1; p <= produtos; ++p) {
        Execute(db, QStringLiteral("INSERT INTO Produto (Id, UUID, Codigo, Descricao, Unidade, PrecoVenda, Importado) "
                                   "VALUES (?, ?, ?, ?, 'UN', ?, 1)"),
                {p, QStringLiteral("pr%1").arg(p), QStringLiteral("P%1").arg(p), QStringLiteral("PRODUTO %1").arg(p),
                 Currency::FromScaled(1000 + p % 5000, 2)});
        if (p % 10 == 0)
            Execute(db, QStringLiteral("INSERT INTO TabelaPrecoProd (TabelaPreco_Id, Produto_Id, Coeficiente, "
                                       "Importado) VALUES (1, ?, 1.1, 1)"),
                    {p});
        if (p % 7 == 0)
            Execute(db, QStringLiteral("INSERT INTO Promocao (TabelaPreco_Id, Produto_Id, Coeficiente, DataInicial, "
                                       "DataFinal, Importado) VALUES (1, ?, 0.9, CURRENT_DATE - 1, CURRENT_DATE + 1, 1)"),
                    {p});
    }
    Execute(db, QStringLiteral("INSERT INTO Pessoa (Id, Codigo, UUID, Nome, Cliente, Importado) VALUES "
                               "(1, 1, 'pe1', 'CLIENTE', 1, 1)"),
            {});
    Execute(db, QStringLiteral("INSERT INTO Pessoa (Id, Codigo, UUID, Nome, Cliente, Importado) VALUES "
                               "(2, 2, 'pe2', 'VENDEDOR', 2, 1)"),
            {});
    db.CommitTrans();
}

// Distinct products spread over the table, odd quantities, prices and discounts.
std::vector<TItem> Itens(int quantos, int produtos, int semente)
{
    std::vector<TItem> itens;
    for (int k = 0; k < quantos; ++k) {
        const int p = 1 + static_cast<int>((static_cast<qint64>(k) * 7919 + semente) % produtos);
        itens.push_back({QStringLiteral("P%1").arg(p), QStringLiteral("%1,%2").arg(1 + k % 9).arg(k % 1000, 3, 10, QLatin1Char('0')),
                         QStringLiteral("%1,%2").arg(10 + k % 90).arg(k % 100, 2, 10, QLatin1Char('0')),
                         QString::number(k % 10)});
    }
    return itens;
}

// The window: the order opened with IncluirPedido, each item typed into its data set.
std::vector<double> PelaJanela(const std::vector<TItem> &itens, qint64 &pedido)
{
    std::vector<double> tempos;
    ExSetModalSeam([&](QDialog &dialog) {
        auto &f = static_cast<TFormPedidoEdit &>(dialog);
        f.show();
        f.dsPrincipal()->FieldByName(QStringLiteral("Cliente_Codigo"))->SetText(QStringLiteral("1"));
        TExMetaDataSet *ds = f.dsPedidoItem();
        for (const TItem &item : itens) {
            QElapsedTimer timer;
            timer.start();
            ds->Append();
            ds->FieldByName(QStringLiteral("Produto_Codigo"))->SetText(item.Codigo);
            ds->FieldByName(QStringLiteral("Qtd"))->SetText(item.Qtd);
            ds->FieldByName(QStringLiteral("PrecoVenda"))->SetText(item.Preco);
            ds->FieldByName(QStringLiteral("PercDescto"))->SetText(item.Descto);
            ds->Post();
            tempos.push_back(Ms(timer.nsecsElapsed()));
        }
        pedido = f.dsPrincipal()->FieldByName(QStringLiteral("Id"))->AsLargeInt();
        f.done(QDialog::Rejected);
        return f.result();
    });
    TFormPedidoEdit::IncluirPedido(static_cast<TExCustomDataSet *>(nullptr));
    ExSetModalSeam(nullptr);
    return tempos;
}

// The limit: the statements the window runs for one item, prepared once, with the
// same values: the lock check before the insert, the product by code, the table
// price of the typed price, the lock check before the post, the item's key, the
// insert in a transaction of its own, the header read back.
class Limite
{
public:
    Limite(TExDatabaseLaz &db, const QString &insert, const QString &cabecalho)
        : m_db(db), m_situacao(db.CreateStatement(PedidoSQL::Situacao)), m_produto(db.CreateStatement(SqlBuscarProduto())),
          m_preco(db.CreateStatement(PedidoSQL::PrecoTabela)),
          m_chave(db.CreateStatement(QStringLiteral("SELECT NEXT VALUE FOR SQ_PedidoItem_Id FROM RDB$DATABASE"))),
          m_insert(db.CreateStatement(insert)), m_cabecalho(db.CreateStatement(cabecalho))
    {
    }

    std::vector<double> Digitar(const std::vector<TItem> &itens, qint64 pedido)
    {
        std::vector<double> tempos;
        for (const TItem &item : itens) {
            QElapsedTimer timer;
            timer.start();
            Ler(*m_situacao, {{QStringLiteral("Id"), pedido}});
            const auto produto = Ler(*m_produto, {{QStringLiteral("PrecoVendaDec"), 2},
                                                  {QStringLiteral("Logico_Sim"), 1},
                                                  {QStringLiteral("Codigo"), item.Codigo},
                                                  {QStringLiteral("TabelaPreco_Id"), 1}});
            const Currency digitado = *Currency::TryParse(item.Preco, QLatin1Char(','));
            const auto tabela = Ler(*m_preco, {{QStringLiteral("PrecoVendaDec"), 2},
                                               {QStringLiteral("Logico_Sim"), 1},
                                               {QStringLiteral("TabelaPreco_Id"), 1},
                                               {QStringLiteral("Produto_Id"), produto[0]}});
            (void)PrecoPermitido(digitado, tabela[0].AsCurrency(), 2, true, true);
            const Currency qtd = Currency::TryParse(item.Qtd, QLatin1Char(','))->Rounded(3);
            const Currency preco = digitado.Rounded(2);
            const Currency descto = Currency::TryParse(item.Descto, QLatin1Char(','))->Rounded(2);
            (void)CalcularTotalItem(qtd, preco, descto);
            Ler(*m_situacao, {{QStringLiteral("Id"), pedido}});
            const auto chave = Ler(*m_chave, {});
            m_db.BeginTrans();
            for (const auto &[nome, valor] : std::initializer_list<std::pair<QString, TExValue>>{
                     {QStringLiteral("Id"), chave[0]},
                     {QStringLiteral("Pedido_Id"), pedido},
                     {QStringLiteral("Produto_Id"), produto[0]},
                     {QStringLiteral("Qtd"), qtd},
                     {QStringLiteral("PrecoVenda"), preco},
                     {QStringLiteral("PercDescto"), descto}})
                m_insert->SetParamByName(nome, valor);
            m_insert->Execute();
            m_db.CommitTrans();
            Ler(*m_cabecalho, {{QStringLiteral("Id"), pedido}});
            tempos.push_back(Ms(timer.nsecsElapsed()));
        }
        return tempos;
    }

private:
    // Opens the statement with the values and reads its first row.
    static std::vector<TExValue> Ler(TExIBStatement &comando, const std::vector<std::pair<QString, TExValue>> &valores)
    {
        for (const auto &[nome, valor] : valores)
            comando.SetParamByName(nome, valor);
        comando.Open();
        std::vector<TExValue> linha;
        for (int i = 0; !comando.Eof() && i < comando.FieldCount(); ++i)
            linha.push_back(comando.Field(i));
        comando.Close();
        return linha;
    }

    TExDatabaseLaz &m_db;
    std::unique_ptr<TExIBStatement> m_situacao, m_produto, m_preco, m_chave, m_insert, m_cabecalho;
};

// The limit of the window's own item insert and header read.
Limite LimiteDaJanela(TExDatabaseLaz &db)
{
    TFormPedidoEdit modelo;
    modelo.ConfigurarDados();
    return Limite(db, modelo.dsPedidoItem()->Metadata().BuildInsert(),
                  modelo.dsPrincipal()->Metadata().BuildRefreshSelect());
}

qint64 NovoPedidoLimite(TExDatabaseLaz &db, int numero)
{
    const qint64 id = 1000000 + numero;
    db.BeginTrans();
    Execute(db, QStringLiteral("INSERT INTO Pedido (Id, UUID, DataEmissao, TabelaPreco_Id, Vendedor_Id, Cliente_Id, "
                               "Confirmado) VALUES (?, ?, CURRENT_DATE, 1, 2, 1, 2)"),
            {id, QStringLiteral("limite%1").arg(numero)});
    db.CommitTrans();
    return id;
}

// Round trips and milliseconds of each item.
struct TPorItem
{
    std::vector<double> Idas, Ms;
};

// The window through the relay, each item typed as three user actions; when Escrever
// is set, it runs (outside any action, as a setting written on this computer) before
// the item of index Depois.
TPorItem PelaJanelaNoServidor(const std::vector<TItem> &itens, TcpRelay &rede,
                              const std::function<void()> &escrever = nullptr, size_t depois = 0)
{
    TPorItem medido;
    ExSetModalSeam([&](QDialog &dialog) {
        auto &f = static_cast<TFormPedidoEdit &>(dialog);
        f.show();
        NumaAcao([&] { f.dsPrincipal()->FieldByName(QStringLiteral("Cliente_Codigo"))->SetText(QStringLiteral("1")); });
        TExMetaDataSet *ds = f.dsPedidoItem();
        for (size_t i = 0; i < itens.size(); ++i) {
            if (escrever && i == depois)
                escrever();
            const TItem &item = itens[i];
            const int antes = rede.Requests();
            QElapsedTimer timer;
            timer.start();
            NumaAcao([&] {
                ds->Append();
                ds->FieldByName(QStringLiteral("Produto_Codigo"))->SetText(item.Codigo);
            });
            NumaAcao([&] { ds->FieldByName(QStringLiteral("Qtd"))->SetText(item.Qtd); });
            NumaAcao([&] {
                ds->FieldByName(QStringLiteral("PrecoVenda"))->SetText(item.Preco);
                ds->Post();
            });
            medido.Ms.push_back(Ms(timer.nsecsElapsed()));
            medido.Idas.push_back(rede.Requests() - antes);
        }
        f.done(QDialog::Rejected);
        return f.result();
    });
    TFormPedidoEdit::IncluirPedido(static_cast<TExCustomDataSet *>(nullptr));
    ExSetModalSeam(nullptr);
    return medido;
}

int NoServidor(qint64 atraso, const std::vector<qint64> &tamanhos, int runs)
{
    PrivateFirebird server;
    if (!server.Failure().isEmpty()) {
        std::fprintf(stderr, "the server did not start: %s\n", qPrintable(server.Failure()));
        return 1;
    }
    TcpRelay rede(server.Port());
    const std::chrono::milliseconds porIda(atraso);
    BenchTable::Targets targets;
    BenchTable::Growth growth;
    int pedidoLimite = 0;
    constexpr int kProdutos = 2000;
    for (const qint64 quantos : tamanhos) {
        TestProgramDir dir;
        const QString banco = server.DataFile(QStringLiteral("Pedidos%1.fdb").arg(quantos));
        CreateSchemaDatabase(banco);
        WriteInstalacao(dir, server.Instalacao(banco, rede.Port()));
        rede.SetDelay(std::chrono::milliseconds(0));
        DM = new TDM(nullptr);
        TExDatabaseLaz &db = *DM->Database();
        Semear(db, kProdutos);
        TConfigGlobal &config = ConfigGlobal();
        config.SetVendedor_Id(2);
        Limite limite = LimiteDaJanela(db);
        std::vector<double> livres, proibidos, primeiros, outros, doLimite, msLivres, msLimite;
        for (int run = 0; run < runs; ++run) {
            std::vector<TItem> itens = Itens(static_cast<int>(quantos), kProdutos, run * 31);
            for (TItem &item : itens)
                item.Preco = QStringLiteral("99,00");  // above every table price: never refused
            config.SetPedidoAltPrecoMenor(true);
            config.SetPedidoAltPrecoMaior(true);
            ConfigGlobalAtual();
            rede.SetDelay(porIda);
            const TPorItem livre = PelaJanelaNoServidor(itens, rede);
            // This computer forbids a lower price halfway through the next order.
            const size_t metade = itens.size() / 2;
            const TPorItem proibido = PelaJanelaNoServidor(itens, rede, [&] { config.SetPedidoAltPrecoMenor(false); },
                                                           metade);
            const qint64 pedido = NovoPedidoLimite(db, ++pedidoLimite);
            const int antesLimite = rede.Requests();
            const std::vector<double> l = limite.Digitar(itens, pedido);
            const double idasLimite = double(rede.Requests() - antesLimite) / double(itens.size());
            rede.SetDelay(std::chrono::milliseconds(0));
            if (livre.Idas.size() != itens.size() || proibido.Idas.size() != itens.size()) {
                std::fprintf(stderr, "the window posted fewer items than typed\n");
                return 1;
            }
            livres.push_back(Median(livre.Idas));
            msLivres.push_back(Median(livre.Ms));
            std::vector<double> depois(proibido.Idas.begin() + metade + 1, proibido.Idas.end());
            proibidos.push_back(Median(depois));
            primeiros.push_back(proibido.Idas[metade]);
            outros.push_back(Median(depois));
            doLimite.push_back(idasLimite);
            msLimite.push_back(Median(l));
            std::printf("%lld items, run %d: round trips per item %.0f, a lower price forbidden %.0f (first item after "
                        "the write %.0f), limit %.1f; ms per item %.1f, limit %.1f\n",
                        static_cast<long long>(quantos), run + 1, livres.back(), proibidos.back(), primeiros.back(),
                        doLimite.back(), msLivres.back(), msLimite.back());
            std::fflush(stdout);
        }
        const double livre = Median(livres), proibido = Median(proibidos), primeiro = Median(primeiros),
                     depois = Median(outros), noLimite = Median(doLimite);
        std::printf("%lld items at %lld ms a round trip (medians): round trips per item %.0f, a lower price "
                    "forbidden %.0f, first item after this computer's write %.0f, limit %.1f; ms per item %.1f, limit "
                    "%.1f\n\n",
                    static_cast<long long>(quantos), static_cast<long long>(atraso), livre, proibido, primeiro,
                    noLimite, Median(msLivres), Median(msLimite));
        growth.Add(static_cast<double>(quantos), {{"window, ms per item", Median(msLivres)},
                                                  {"limit, ms per item", Median(msLimite)}});
        targets.Add(QStringLiteral("round trips per item with a lower price forbidden / every price allowed, %1 items")
                        .arg(quantos),
                    proibido / livre, 1.0);
        targets.Add(QStringLiteral("round trips of the first item after this computer's own write / the items after "
                                   "it, %1 items")
                        .arg(quantos),
                    primeiro / depois, 1.0);
        BenchTable::ForgetStatements();
        LiberarConfigLocal();  // written into its program folder while the folder stands
        LiberarConfigGlobal();
        delete DM;
        DM = nullptr;
    }
    growth.Print("Over the items (medians)");
    return targets.Print() ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TExApplication app(argc, argv);  // delivers events as the program does
    BenchTable::Options options(3);
    options.AddSizes("products", "Products of each database, or one number for all.", "5000,20000,20000");
    options.AddSizes("items", "Items of each order, or one number for all.", "200,200,400");
    options.AddValue("perfil", "Types one order of <items> into the window alone (on 2,000 products unless "
                     "--products says otherwise), for a profiler.", "items");
    options.AddValue("servidor", "Through a Firebird server and a relay that holds each answer <ms>: round trips "
                     "per item (--items 20,60 unless given).", "ms");
    options.Process(app);
    ExSetMessageBoxSeam([](TExMessageBoxRequest &request) {
        std::fprintf(stderr, "message: %s\n", qPrintable(request.Text));
        return int(mrOk);
    });
    if (options.IsSet("servidor"))
        return NoServidor(options.Number("servidor"),
                          options.IsSet("items") ? options.Sizes("items") : std::vector<qint64>{20, 60},
                          options.Runs());
    const bool perfil = options.IsSet("perfil");
    const int runs = perfil ? 1 : options.Runs();
    std::vector<std::pair<qint64, qint64>> medidas;
    if (perfil) {
        medidas = {{options.IsSet("products") ? options.Sizes("products").front() : 2000, options.Number("perfil")}};
    } else {
        const size_t tamanhos = options.Longer("products", "items");
        const std::vector<qint64> produtos = options.Sizes("products", tamanhos);
        const std::vector<qint64> itens = options.Sizes("items", tamanhos);
        for (size_t i = 0; i < tamanhos; ++i)
            medidas.emplace_back(produtos[i], itens[i]);
    }
    int pedidoLimite = 0;
    BenchTable::Growth growth;
    BenchTable::Targets targets;
    for (const auto &[produtos, quantos] : medidas) {
        const struct
        {
            int Produtos, Itens;
        } t{static_cast<int>(produtos), static_cast<int>(quantos)};
        TestProgramDir dir;
        CreateSchemaDatabase(dir.File(QStringLiteral("Dados.fdb")));
        DM = new TDM(nullptr);
        TExDatabaseLaz &db = *DM->Database();
        Semear(db, t.Produtos);
        TConfigGlobal &config = ConfigGlobal();
        config.SetVendedor_Id(2);
        config.SetPedidoAltPrecoMenor(true);
        config.SetPedidoAltPrecoMaior(true);
        Limite limite = LimiteDaJanela(db);
        std::vector<double> janela, bare, razoes, pedidosJanela, pedidosLimite;
        for (int run = 0; run < runs; ++run) {
            const std::vector<TItem> itens = Itens(t.Itens, t.Produtos, run * 31);
            const qint64 doLimite = perfil ? 0 : NovoPedidoLimite(db, ++pedidoLimite);
            const std::vector<double> l = perfil ? std::vector<double>{1} : limite.Digitar(itens, doLimite);
            qint64 pedido = 0;
            const std::vector<double> w = PelaJanela(itens, pedido);
            if (w.size() != itens.size()) {
                std::fprintf(stderr, "the window posted %zu of %zu items\n", w.size(), itens.size());
                return 1;
            }
            // Both orders hold the same items.
            const QString itensDe = QStringLiteral(
                "SELECT COUNT(*), SUM(Produto_Id), SUM(Qtd), SUM(PrecoVenda), SUM(PercDescto) FROM PedidoItem "
                "WHERE Pedido_Id = ?");
            if (!perfil && BenchTable::Row(db, itensDe, {pedido}) != BenchTable::Row(db, itensDe, {doLimite}))
                targets.ResultDiffers(QStringLiteral("the orders' items differ at %1 products and %2 items, run %3")
                                          .arg(t.Produtos)
                                          .arg(t.Itens)
                                          .arg(run + 1));
            double sl = 0, sw = 0;
            for (double x : l)
                sl += x;
            for (double x : w)
                sw += x;
            std::printf("%d products, %d items, run %d: limit %.0f ms, window %.0f ms, ratio %.2f\n", t.Produtos,
                        t.Itens, run + 1, sl, sw, sw / sl);
            janela.insert(janela.end(), w.begin(), w.end());
            bare.insert(bare.end(), l.begin(), l.end());
            razoes.push_back(sw / sl);
            pedidosJanela.push_back(sw);
            pedidosLimite.push_back(sl);
        }
        std::printf("%d products, %d items: median item post: window %.3f ms, limit %.3f ms; median ratio %.2f\n\n",
                    t.Produtos, t.Itens, Median(janela), Median(bare), Median(razoes));
        std::fflush(stdout);
        growth.Add(t.Itens, {{"limit", Median(pedidosLimite)}, {"window", Median(pedidosJanela)}});
        targets.Add(QStringLiteral("window / limit at %1 products and %2 items").arg(t.Produtos).arg(t.Itens),
                    Median(razoes), 1.5);
        BenchTable::ForgetStatements();
        LiberarConfigGlobal();
        delete DM;
        DM = nullptr;
    }
    if (perfil)
        return 0;
    growth.Print("Over the items (medians of the order's time)");
    return targets.Print() ? 0 : 1;
}
