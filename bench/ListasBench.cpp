// The list windows on a seeded database, offscreen, each against the bare work in the
// same run (the limit: the data set opened on the same statement and a bare
// QTableView over its display texts, the same size, painted once):
// - the product list opened and "Todos" chosen, until its grid has painted its first
//   page;
// - a "Começa com" search typed into the product list's panel (one statement with the
//   value quoted), until the grid has painted;
// - the order list opened and "Todos" chosen for a period holding every order.
// The database grows between the sizes, so the cost can be seen against the rows: the
// growth k of each list and its limit over the rows it holds. Its targets, printed
// last: each list within 1.5 times its limit at each size.
//
//   bench_listas [--products 10000,20000] [--orders 50000,100000] [--runs 5]

#include "BenchTable.h"
#include "BenchTargets.h"
#include "DbDataSet.h"
#include "DbField.h"
#include "ExDBGrid.h"
#include "ExDataSet.h"
#include "ExDatabaseLaz.h"
#include "ExEdit.h"
#include "ExFilterPanel.h"
#include "ExMetaDataSet.h"
#include "ExSeams.h"
#include "ExValueBlock.h"
#include "SchemaDatabase.h"
#include "TestProgramDir.h"
#include "uConfigGlobal.h"
#include "uConfigLocal.h"
#include "uDM.h"
#include "uFormPedido.h"
#include "uFormProduto.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTableView>

#include <cstdio>
#include <vector>

namespace {

using BenchTable::Median;

constexpr int kClientes = 2000;

double Ms(const QElapsedTimer &t)
{
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

void Executar(const QString &sql)
{
    auto comando = DM->Database()->CreateStatement();
    comando->SetParamCheck(false);  // ":i" is the block's own variable
    comando->SetSQL(sql);
    comando->Execute();
}

// Products from+1 to to, four kinds of description; orders likewise, one a day back
// from today, of the customers in turn.
void SemearProdutos(int de, int ate)
{
    Executar(QStringLiteral("EXECUTE BLOCK AS DECLARE i INTEGER = %1; BEGIN WHILE (i < %2) DO BEGIN i = i + 1;"
                            " INSERT INTO Produto (Id, UUID, Codigo, CodigoBarras, Referencia, Descricao, Unidade,"
                            " Fabricante_Id, GrupoProduto_Id, PrecoCusto, PrecoVenda, Importado) VALUES (:i, 'p' || :i,"
                            " :i, '789' || :i, 'REF-' || :i, TRIM(DECODE(MOD(:i, 4), 0, 'CANETA', 1, 'CADERNO', 2,"
                            " 'LAPIS', 'BORRACHA')) || ' MODELO ' || :i, 'UN', 1 + MOD(:i, 20), 1 + MOD(:i, 10),"
                            " :i / 100.0, :i / 50.0, 1); END END")
                 .arg(de)
                 .arg(ate));
}

void SemearPedidos(int de, int ate)
{
    Executar(QStringLiteral("EXECUTE BLOCK AS DECLARE i INTEGER = %1; BEGIN WHILE (i < %2) DO BEGIN i = i + 1;"
                            " INSERT INTO Pedido (Id, UUID, DataEmissao, Vendedor_Id, Cliente_Id, Confirmado, Obs)"
                            " VALUES (:i, 'o' || :i, CURRENT_DATE - MOD(:i, 3000), 1, 2 + MOD(:i, %3),"
                            " 1 + MOD(:i, 2), IIF(MOD(:i, 3) = 0, 'ENTREGAR PELA MANHA', NULL)); END END")
                 .arg(de)
                 .arg(ate)
                 .arg(kClientes));
}

void SemearCadastros()
{
    Executar(QStringLiteral("EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN"
                            " WHILE (i < 20) DO BEGIN i = i + 1; INSERT INTO Fabricante (Id, UUID, Codigo, Nome,"
                            " Importado) VALUES (:i, 'f' || :i, :i, 'FABRICANTE ' || :i, 1); END i = 0;"
                            " WHILE (i < 10) DO BEGIN i = i + 1; INSERT INTO GrupoProduto (Id, UUID, Codigo, Nome,"
                            " Importado) VALUES (:i, 'g' || :i, :i, 'GRUPO ' || :i, 1); END"
                            " INSERT INTO Pessoa (Id, Codigo, UUID, Nome, Cliente, Importado) VALUES (1, 1, 'v',"
                            " 'VENDEDOR', 2, 1); i = 1;"
                            " WHILE (i < %1 + 1) DO BEGIN i = i + 1; INSERT INTO Pessoa (Id, Codigo, UUID, Nome,"
                            " Cliente, Importado) VALUES (:i, :i, 'c' || :i, 'CLIENTE NUMERO ' || :i, 1, 1); END END")
                 .arg(kClientes));
}

// The limit's model: the data set's display texts, read when the view asks.
class ModeloSimples : public QAbstractTableModel
{
public:
    explicit ModeloSimples(TDataSet &ds) : m_ds(ds)
    {
        for (int i = 0; i < ds.FieldCount(); ++i)
            if (ds.Fields(i)->Visible())
                m_campos << ds.Fields(i);
    }
    int rowCount(const QModelIndex &pai = QModelIndex()) const override
    {
        return pai.isValid() ? 0 : m_ds.RecordCount();
    }
    int columnCount(const QModelIndex &pai = QModelIndex()) const override
    {
        return pai.isValid() ? 0 : static_cast<int>(m_campos.size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        return m_ds.RecordDisplayText(index.row(), m_campos[index.column()]);
    }
    QVariant headerData(int secao, Qt::Orientation orientacao, int role) const override
    {
        if (role != Qt::DisplayRole || orientacao != Qt::Horizontal)
            return QAbstractTableModel::headerData(secao, orientacao, role);
        return m_campos[secao]->DisplayLabel();
    }

private:
    TDataSet &m_ds;
    QList<TField *> m_campos;
};

// Milliseconds to open a data set on the statement and paint a bare view of it.
double Limite(const QString &sql, const QSize &tamanho, int &linhas)
{
    QElapsedTimer t;
    t.start();
    TExDataSet ds;
    ds.SetDatabase(DM->Database());
    ds.SetSelectSQL(sql);
    ds.Open();
    ModeloSimples modelo(ds);
    QTableView vista;
    vista.setModel(&modelo);
    vista.resize(tamanho);
    vista.show();
    (void)vista.grab();
    linhas = ds.RecordCount();
    return Ms(t);
}

struct Medida
{
    double Lista = 0, Limite = 0;
    int Linhas = 0;
    bool Difere = false;  // the list's check of what it did failed
};

// The limit of a list that showed m.Linhas rows by the statement Sql in a grid of
// that size: a limit that read other rows measured other work.
void MedirLimite(Medida &m, const QString &sql, const QSize &tamanho)
{
    int linhas = 0;
    m.Limite = Limite(sql, tamanho, linhas);
    if (linhas != m.Linhas) {
        std::printf("rows differ: the list %d and its limit %d\n", m.Linhas, linhas);
        m.Difere = true;
    }
}

// Opens the window, chooses "Todos" and paints its grid; the statement it ran and the
// grid's size go to the limit.
template <typename Form> Medida AbrirTodos()
{
    Medida m;
    QElapsedTimer t;
    t.start();
    auto *form = new Form;
    form->show();
    form->Item(QStringLiteral("mniTodosRegistros"))->trigger();
    (void)form->grdPrincipal()->grab();
    m.Lista = Ms(t);
    const QString sql = form->dsPrincipal()->Metadata().BuildSelect();
    const QSize tamanho = form->grdPrincipal()->size();
    m.Linhas = form->dsPrincipal()->RecordCount();
    delete form;
    MedirLimite(m, sql, tamanho);
    return m;
}

// A search typed into the open product list, until its grid has painted.
Medida PesquisarComecaCom(const QString &texto)
{
    Medida m;
    auto *form = new TFormProduto;
    form->show();
    TExFilterPanel *painel = form->FilterPanel();
    painel->SetText(texto);
    QElapsedTimer t;
    t.start();
    form->FilterPanelApply();
    (void)form->grdPrincipal()->grab();
    m.Lista = Ms(t);
    const QString sql = form->dsPrincipal()->Metadata().BuildSelect();
    const QSize tamanho = form->grdPrincipal()->size();
    m.Linhas = form->dsPrincipal()->RecordCount();
    if (painel->Match() != fmMatchStart || !sql.contains(QStringLiteral("LIKE '") + texto + QStringLiteral("%'"))) {
        std::printf("not a starts-with search: %s\n", qPrintable(sql));
        m.Difere = true;
    }
    delete form;
    MedirLimite(m, sql, tamanho);
    return m;
}

// The medians of one list at a size; their growth goes to growth, over the rows the
// list held, and the median ratio to targets.
void Linha(const char *oque, int tamanho, const char *unidade, const std::vector<Medida> &medidas,
           BenchTable::Growth &growth, BenchTable::Targets &targets)
{
    std::vector<double> lista, limite, razao;
    bool difere = false;
    for (const Medida &m : medidas) {
        difere = difere || m.Difere;
        lista.push_back(m.Lista);
        limite.push_back(m.Limite);
        razao.push_back(m.Lista / m.Limite);
    }
    std::printf("%-28s %8d %8d rows %9.1f ms %9.1f ms %7.2fx\n", oque, tamanho, medidas.back().Linhas, Median(lista),
                Median(limite), Median(razao));
    std::fflush(stdout);
    growth.Add(medidas.back().Linhas, {{oque, Median(lista)}, {"  its limit", Median(limite)}});
    targets.Add(QStringLiteral("%1 / limit at %2 %3").arg(QString::fromUtf8(oque)).arg(tamanho).arg(QLatin1String(unidade)),
                Median(razao), 1.5);
    if (difere)
        targets.ResultDiffers(QStringLiteral("%1 at %2 %3").arg(QString::fromUtf8(oque)).arg(tamanho).arg(QLatin1String(unidade)));
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ExKeepFreedHeap();  // as the program starts
    QApplication app(argc, argv);
    BenchTable::Options options(5);
    options.AddSizes("products", "Products in the database at each size, or one number for all.", "10000,20000");
    options.AddSizes("orders", "Orders in the database at each size, or one number for all.", "50000,100000");
    options.Process(app);
    const size_t tamanhos = options.Longer("products", "orders");
    const std::vector<qint64> produtos = options.Sizes("products", tamanhos);
    const std::vector<qint64> pedidos = options.Sizes("orders", tamanhos);
    const int runs = options.Runs();
    ExSetMessageBoxSeam([](TExMessageBoxRequest &) { return mrOk; });
    // The period dialog of the order list: every order.
    ExSetModalSeam([](QDialog &dlg) {
        const QList<TExEdit *> datas = dlg.findChildren<TExEdit *>();
        if (datas.size() == 2) {
            datas[0]->setText(QStringLiteral("01/01/2000"));
            datas[1]->setText(QStringLiteral("31/12/2099"));
        }
        dlg.done(mrOk);
        return dlg.result();
    });

    TestProgramDir dir;
    CreateSchemaDatabase(dir.File(QStringLiteral("Dados.fdb")));
    DM = new TDM(nullptr);
    SemearCadastros();
    std::printf("%d runs (medians); list and limit in ms, ratio list / limit\n", runs);
    int produtosFeitos = 0, pedidosFeitos = 0;
    BenchTable::Growth listaProdutos, pesquisas, listaPedidos;
    BenchTable::Targets targets;
    for (size_t n = 0; n < tamanhos; ++n) {
        const int p = static_cast<int>(produtos[n]);
        const int o = static_cast<int>(pedidos[n]);
        SemearProdutos(produtosFeitos, p);
        SemearPedidos(pedidosFeitos, o);
        produtosFeitos = std::max(produtosFeitos, p);
        pedidosFeitos = std::max(pedidosFeitos, o);
        std::vector<Medida> abrirProdutos, pesquisa, abrirPedidos;
        AbrirTodos<TFormProduto>();  // warms the caches
        for (int run = 0; run < runs; ++run) {
            abrirProdutos.push_back(AbrirTodos<TFormProduto>());
            pesquisa.push_back(PesquisarComecaCom(QStringLiteral("CANETA")));
            abrirPedidos.push_back(AbrirTodos<TFormPedido>());
        }
        Linha("product list, Todos", p, "products", abrirProdutos, listaProdutos, targets);
        Linha("product list, Começa com", p, "products", pesquisa, pesquisas, targets);
        Linha("order list, Todos", o, "orders", abrirPedidos, listaPedidos, targets);
    }
    listaProdutos.Print("Over the rows each list holds (medians)");
    pesquisas.Print();
    listaPedidos.Print();
    const bool met = targets.Print();
    LiberarConfigLocal();
    LiberarConfigGlobal();
    delete DM;
    DM = nullptr;
    return met ? 0 : 1;
}
