// Imports a generated exchange file (by default 20,000, 40,000 and 80,000 products
// with two price coefficients and a promotion each, a quarter as many people with
// phones and addresses, the places they need) into a fresh database through the
// program's import, and compares, in the same run, with a bare loop that executes
// the same prepared statements with the same values in one transaction (the limit).
// Also imports the file three times more into the same database (the second and
// later ones update instead of inserting: each must take about as long as the
// first), prints the resident memory the import adds beyond the parsed document,
// and the growth k of each figure over the sizes, against the statements executed.
// Its targets, printed last: the first import within 1.5 times the limit and the
// second within 1.2 times the first at each size, the k of both at most 1.1.
//
//   bench_import [--products 20000,40000,80000] [--people 5000,10000,20000] [--runs 3]
//                [--folder DIR: keeps each size's database after its imports, to read plans]

#include "BenchTable.h"
#include "BenchTargets.h"
#include "ExDatabaseLaz.h"
#include "ExIBConnection.h"
#include "ExIBTransaction.h"
#include "ExIBStatement.h"
#include "ExIntercambio.h"
#include "ExIntercambioLeitura.h"
#include "ExSeams.h"
#include "ExXMLDoc.h"
#include "IntercambioGerado.h"
#include "SchemaDatabase.h"
#include "TestProgramDir.h"
#include "uConfigGlobal.h"
#include "uDM.h"
#include "uImporta.h"
#include "uImportaSQL.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <sys/resource.h>

#include <algorithm>
#include <map>
#include <cstdio>
#include <vector>

namespace {

using namespace IntercambioGerado;

// One execution of the limit: a statement and its values by position.
struct Execucao
{
    // Not owned: the statement lives in Limite::m_comandos and stays valid as long as the Limite
    // does.
    TExIBStatement *Comando;
    // One slot per statement parameter, in parameter order; a parameter no value matched keeps a
    // default TExValue.
    QVector<TExValue> Valores;
};

// The statements and values the import executes into a fresh database, found
// beforehand: every key is the row's position in its table, as the generators
// give them in a fresh database.
class Limite
{
public:
    // Statements are created on db, so db must stay open until Executar has finished.
    explicit Limite(TExDatabaseLaz &db) : m_db(db) {}

    // Queues every execution the import is expected to make, in import order. First comes an
    // UPDATE with no values for each listed table. Then the exchange rows of each simple table, in
    // TabelasSimples order, with the people queued just before the price tables. Then the DELETE
    // and the products. The order matters because Campos assigns ids by counting rows per table,
    // and later rows look up the ids of earlier ones.
    void Montar(const TExXMLNodes &raiz)
    {
        for (const char *tabela : {"Pais", "UF", "Localidade", "Profissao", "GrupoPessoa", "Pessoa", "TabelaPreco",
                                   "Fabricante", "GrupoProduto", "Produto", "Promocao"})
            Incluir(QStringLiteral("UPDATE %1 SET Importado = 0 WHERE Importado = 1").arg(QLatin1String(tabela)), {});
        for (const TTabelaSimples &simples : TabelasSimples()) {
            // The people are queued here, just before the price tables, so they get their ids
            // after the tables that come earlier in the walk.
            if (simples.Container == QStringLiteral("TabelaTabelaPreco"))
                Pessoas(raiz);
            // Any exchange table sharing this container is queued with the simple table's SQL, not
            // only the first one that matches.
            for (const TExIntercambioTabela &t : TabelasIntercambio()) {
                if (t.Container == simples.Container)
                    Linhas(raiz, t, simples.SQL);
            }
        }
        Incluir(QStringLiteral("DELETE FROM TabelaPrecoProd"), {});
        Produtos(raiz);
    }

    // Statements the import executes: the work the sizes are compared by.
    qint64 Comandos() const { return static_cast<qint64>(m_execucoes.size()); }

    // Only the executions are timed, in one transaction; preparing was done in Montar. Parameters
    // are cleared before each execution because one statement is shared by many executions.
    qint64 Executar()
    {
        QElapsedTimer timer;
        timer.start();
        m_db.BeginTrans();
        for (const Execucao &e : m_execucoes) {
            e.Comando->ClearParams();
            for (int i = 0; i < e.Valores.size(); ++i)
                e.Comando->SetParam(i, e.Valores[i]);
            e.Comando->Execute();
        }
        m_db.CommitTrans();
        return timer.nsecsElapsed();
    }

private:
    using Valores = QList<QPair<QString, TExValue>>;

    // The first time a SQL text is seen, operator[] adds an empty entry, which is then filled and
    // prepared once; later executions reuse it. Values are matched to parameters by name, ignoring
    // case. A name that matches no parameter is dropped, and if a name comes twice, the later
    // value wins.
    void Incluir(const QString &sql, const Valores &valores)
    {
        auto &comando = m_comandos[sql];
        if (!comando) {
            comando = m_db.CreateStatement(sql);
            comando->Prepare();
        }
        // Example: parameters (Nome, Importado) with values {Nome: "x", Importado: 1} give
        // porPosicao = ["x", 1].
        QVector<TExValue> porPosicao(comando->ParamCount());
        for (const auto &[nome, valor] : valores) {
            for (int i = 0; i < porPosicao.size(); ++i) {
                if (comando->ParamName(i).compare(nome, Qt::CaseInsensitive) == 0)
                    porPosicao[i] = valor;
            }
        }
        m_execucoes.push_back({comando.get(), porPosicao});
    }

    TExValue Id(const QString &tabela, const QString &uuid) const
    {
        // An unknown table or UUID gives a default-constructed TExValue.
        return m_ids.value(tabela).value(uuid);
    }

    // A field ending in "_UUID" becomes a reference. For example, Pais_UUID becomes a value named
    // Pais_Id, holding the id recorded for that UUID under "Pais". When tabela is given, the row's
    // own UUID is recorded with id = count + 1, so the first row gets 1 and the second gets 2.
    Valores Campos(const TExXMLNodes &linha, const TExIntercambioTabela &t, const QString &tabela = QString())
    {
        Valores valores;
        for (const TExIntercambioCampo &campo : t.Campos) {
            if (campo.Elemento.endsWith(QStringLiteral("_UUID"))) {
                const QString referida = campo.Elemento.chopped(5);
                valores.append({referida + QStringLiteral("_Id"),
                                Id(referida, linha.ReadString(campo.Elemento, QString(), true))});
            } else {
                valores.append({campo.Elemento, LerCampoIntercambio(linha, campo)});
            }
        }
        // This pair is appended after the fields, so in Incluir it overrides any earlier field of
        // the same name.
        valores.append({QStringLiteral("Importado"), qint64{1}});
        if (!tabela.isEmpty()) {
            auto &ids = m_ids[tabela];
            ids.insert(linha.ReadString(QStringLiteral("UUID"), QString(), true), qint64(ids.size() + 1));
        }
        return valores;
    }

    void Linhas(const TExXMLNodes &raiz, const TExIntercambioTabela &t, const QString &sql)
    {
        // One execution per row of the container, and each row's id is recorded under t.Tabela.
        for (const TExXMLNodes *linha : LinhasIntercambio(raiz, t.Container))
            Incluir(sql, Campos(*linha, t, t.Tabela));
    }

    const TExIntercambioTabela &Parte(const QList<TExIntercambioTabela> &partes, const char *container)
    {
        for (const TExIntercambioTabela &p : partes) {
            if (p.Container == QLatin1String(container))
                return p;
        }
        // Ends the program rather than return a reference to nothing when no part has this
        // container.
        std::abort();
    }

    void Pessoas(const TExXMLNodes &raiz)
    {
        // The sixth exchange table is the one used here for people.
        const TExIntercambioTabela &pessoa = TabelasIntercambio()[5];
        const auto &partes = PartesPessoaIntercambio();
        for (const TExXMLNodes *linha : LinhasIntercambio(raiz, pessoa.Container)) {
            Valores valores = Campos(*linha, pessoa, pessoa.Tabela);
            // This is read after Campos has recorded the person, so it is this person's own id.
            const qint64 id = m_ids[pessoa.Tabela].size();
            valores.append({QStringLiteral("Id"), id});
            Incluir(kSQLPessoa, valores);
            const auto parte = [&](const char *container, const QString &sql, const TExXMLNodes &dados) {
                // Parts get no table name, so they record no ids; each part is tied to its person
                // through Pessoa_Id.
                Valores v = Campos(dados, Parte(partes, container));
                v.append({QStringLiteral("Pessoa_Id"), id});
                Incluir(sql, v);
            };
            // Only a person that has this node gets a PessoaFisica row.
            if (const TExXMLNodes *fisica = linha->FindNodes(QStringLiteral("PessoaFisica"), true))
                parte("PessoaFisica", kSQLPessoaFisica, *fisica);
            for (const TExXMLNodes *fone : LinhasIntercambio(*linha, QStringLiteral("TabelaPessoaTelefone")))
                parte("TabelaPessoaTelefone", kSQLPessoaTelefone, *fone);
            for (const TExXMLNodes *internet : LinhasIntercambio(*linha, QStringLiteral("TabelaPessoaInternet")))
                parte("TabelaPessoaInternet", kSQLPessoaInternet, *internet);
        }
    }

    void Produtos(const TExXMLNodes &raiz)
    {
        // The last exchange table is the one used for products; ids are taken the same way as for
        // people.
        const TExIntercambioTabela &produto = TabelasIntercambio().last();
        const auto &partes = PartesProdutoIntercambio();
        for (const TExXMLNodes *linha : LinhasIntercambio(raiz, produto.Container)) {
            Incluir(kSQLProduto, Campos(*linha, produto, produto.Tabela));
            const qint64 id = m_ids[produto.Tabela].size();
            // For each product, its promotions are queued before its price rows.
            for (const auto &[container, sql] : {std::pair{"TabelaPromocao", kSQLPromocao},
                                                 std::pair{"TabelaTabelaPrecoProd", kSQLTabelaPrecoProd}}) {
                for (const TExXMLNodes *dados : LinhasIntercambio(*linha, QLatin1String(container))) {
                    Valores v = Campos(*dados, Parte(partes, container));
                    v.append({QStringLiteral("Produto_Id"), id});
                    Incluir(sql, v);
                }
            }
        }
    }

    TExDatabaseLaz &m_db;
    // Keyed by SQL text, so there is one prepared statement per distinct text.
    std::map<QString, std::unique_ptr<TExIBStatement>> m_comandos;
    // Per table, the UUID of each row mapped to its id.
    QHash<QString, QHash<QString, TExValue>> m_ids;
    std::vector<Execucao> m_execucoes;
};

using BenchTable::Median;
using BenchTable::Ms;

// Reads the VmRSS line of /proc/self/status; for example, "VmRSS:   123456 kB" gives 123456. Gives
// 0 if the file cannot be opened or the line is missing.
long ResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return 0;
}

// ru_maxrss is the peak over the whole process so far, in kilobytes on Linux. Because it covers
// earlier runs and sizes too, it can only rise from one run to the next.
long PeakKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// One import through the program into the data module's database.
qint64 Importar(const QString &arquivo)
{
    QElapsedTimer timer;
    timer.start();
    // A new TImporta is made for each import; it writes into the database of the global DM.
    TImporta().ImportarArquivo(arquivo);
    return timer.nsecsElapsed();
}

// The medians of one size.
struct Figuras
{
    // The number of statements the limit executes: the work that the growth is measured against.
    double Comandos = 0;
    double Limite = 0, Primeira = 0, Segunda = 0;  // ms
    // Medians of the ratios taken in each run, not ratios of the medians.
    double Razao = 0, SegundaPrimeira = 0, TerceiraSegunda = 0, QuartaTerceira = 0;
    bool Difere = false;  // a first import wrote other rows than the limit
};

Figuras Medir(TestProgramDir &dir, int produtos, int pessoas, int runs, const QString &guardar)
{
    // Each product count gets a file of its own, written again on every call.
    const QString arquivo = dir.File(QStringLiteral("QIVLUME-%1.dat").arg(produtos));
    Gerar(arquivo, produtos, pessoas);
    std::printf("file: %lld bytes; %d products, %d people, %d places\n", static_cast<long long>(QFile(arquivo).size()),
                produtos, pessoas, kLocalidades);

    Figuras figuras;
    std::vector<double> limites, primeiras, segundas, ratios, second, third, fourth;
    for (int run = 0; run < runs; ++run) {
        // The limit, on a fresh database of its own.
        CreateSchemaDatabase(dir.File(QStringLiteral("Limite.fdb")));
        double limite = 0;
        QString resumoLimite;
        {
            TExDatabaseLaz db;
            db.SetDatabaseName(dir.File(QStringLiteral("Limite.fdb")));
            db.SetUserName(QStringLiteral("SYSDBA"));
            db.SetCharSet(QStringLiteral("UTF8"));
            db.SetCommitRetain(true);
            db.Open();
            TExXMLDoc doc;
            LerArquivoIntercambio(arquivo, doc);
            Limite loop(db);
            // Parsing the file and preparing the statements happen here, outside the time taken by
            // Executar.
            loop.Montar(doc.Root().Nodes());
            figuras.Comandos = static_cast<double>(loop.Comandos());
            limite = Ms(loop.Executar());
            // Kept so it can be compared with the summary of the first import, which sets Difere.
            resumoLimite = Resumo(db);
            db.Close();
        }

        CreateSchemaDatabase(dir.File(QStringLiteral("Dados.fdb")));
        // A new data module on a new database each run; Importar needs DM to be set.
        DM = new TDM(nullptr);
        const long antes = ResidentKb();
        const double t1 = Ms(Importar(arquivo));
        // antes is the resident size now and depois is the process peak, so the two are not a
        // before-and-after pair of the same kind.
        const long depois = PeakKb();
        if (Resumo(*DM->Database()) != resumoLimite) {
            std::printf("run %d: the import wrote %s, the limit %s\n", run + 1, qPrintable(Resumo(*DM->Database())),
                        qPrintable(resumoLimite));
            figuras.Difere = true;
        }
        // Checked after the first import, before the repeated ones.
        const bool retida = DM->Database()->Connection().Transaction().Active();
        const double t2 = Ms(Importar(arquivo));
        const double t3 = Ms(Importar(arquivo));
        const double t4 = Ms(Importar(arquivo));  // the old versions of the third are collected here
        LiberarConfigGlobal();
        delete DM;
        // DM is reset so nothing keeps the deleted module.
        DM = nullptr;
        // The copy is replaced on every run, so the last run's database is the one that stays.
        if (!guardar.isEmpty()) {
            const QString copia = QStringLiteral("%1/Dados-%2.fdb").arg(guardar).arg(produtos);
            QFile::remove(copia);
            QFile::copy(dir.File(QStringLiteral("Dados.fdb")), copia);
        }

        std::printf("run %d: limit %.0f ms; import %.0f ms (ratio %.2f); again %.0f ms, %.0f ms, %.0f ms; "
                    "resident before %ld kB, peak %ld kB%s\n",
                    run + 1, limite, t1, t1 / limite, t2, t3, t4, antes, depois,
                    retida ? "; the engine transaction stayed open after the import" : "");
        std::fflush(stdout);
        limites.push_back(limite);
        primeiras.push_back(t1);
        segundas.push_back(t2);
        ratios.push_back(t1 / limite);
        // Each repeat is compared with the import just before it.
        second.push_back(t2 / t1);
        third.push_back(t3 / t2);
        fourth.push_back(t4 / t3);
    }
    figuras.Limite = Median(limites);
    figuras.Primeira = Median(primeiras);
    figuras.Segunda = Median(segundas);
    figuras.Razao = Median(ratios);
    figuras.SegundaPrimeira = Median(second);
    figuras.TerceiraSegunda = Median(third);
    figuras.QuartaTerceira = Median(fourth);
    std::printf("median import / limit: %.2f; second / first: %.2f; third / second: %.2f; fourth / third: %.2f\n\n",
                figuras.Razao, figuras.SegundaPrimeira, figuras.TerceiraSegunda, figuras.QuartaTerceira);
    return figuras;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BenchTable::Options options(3, "Keeps each size's database after its imports.");
    options.AddSizes("products", "Products of each file.", "20000,40000,80000");
    options.AddSizes("people", "People of each file, or one number for all (default: a quarter of the products).", "");
    options.Process(app);
    const std::vector<qint64> produtos = options.Sizes("products");
    // pessoas[i] is paired with produtos[i] by position.
    const std::vector<qint64> pessoas = options.SizesOr("people", produtos, 4);
    const int runs = options.Runs();
    // Answers every message box with mrYes, so the imports run without anyone at the screen.
    ExSetMessageBoxSeam([](TExMessageBoxRequest &) { return mrYes; });

    // One folder for all sizes; Limite.fdb and Dados.fdb are recreated in it on every run.
    TestProgramDir dir;
    std::vector<double> comandos, limite, primeira, segunda;
    std::vector<Figuras> todas;
    for (size_t i = 0; i < produtos.size(); ++i) {
        const Figuras f = Medir(dir, static_cast<int>(produtos[i]), static_cast<int>(pessoas[i]), runs, options.Kept());
        todas.push_back(f);
        comandos.push_back(f.Comandos);
        limite.push_back(f.Limite);
        primeira.push_back(f.Primeira);
        segunda.push_back(f.Segunda);
    }
    std::printf("Over the sizes (medians)\n");
    for (size_t i = 0; i < todas.size(); ++i)
        std::printf("  %lld products, %lld people, %.0f statements: limit %.0f ms, first %.0f ms (%.2f x limit), "
                    "second %.0f ms (%.2f x first)\n",
                    static_cast<long long>(produtos[i]), static_cast<long long>(pessoas[i]), todas[i].Comandos,
                    todas[i].Limite, todas[i].Primeira, todas[i].Razao, todas[i].Segunda, todas[i].SegundaPrimeira);
    // The growth is over the statements executed, not over the products.
    BenchTable::PrintGrowth("limit", comandos, limite);
    BenchTable::PrintGrowth("first import", comandos, primeira);
    BenchTable::PrintGrowth("second import", comandos, segunda);

    BenchTable::Targets targets;
    for (size_t i = 0; i < todas.size(); ++i) {
        if (todas[i].Difere)
            targets.ResultDiffers(
                QStringLiteral("the import and the limit wrote other rows at %1 products").arg(produtos[i]));
        targets.Add(QStringLiteral("first import / limit at %1 products").arg(produtos[i]), todas[i].Razao, 1.5);
        targets.Add(QStringLiteral("second import / first at %1 products").arg(produtos[i]), todas[i].SegundaPrimeira,
                    1.2);
    }
    // k is taken over all sizes together; the targets ask for at most 1.1.
    targets.Add(QStringLiteral("k of the first import over the statements"), BenchTable::TargetGrowth(comandos, primeira),
                1.1);
    targets.Add(QStringLiteral("k of the second import over the statements"),
                BenchTable::TargetGrowth(comandos, segunda), 1.1);
    // The exit code is 0 only when Print reports every target met.
    return targets.Print() ? 0 : 1;
}
