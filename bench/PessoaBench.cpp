// Opens customers in the customer window (AlterarPessoa, offscreen) on a database of
// many customers, each with 10 rows in every sub-record, changes one field in each of
// the seven data sets and posts it, and compares, in the same run, with a bare loop
// of the same statements with the same values on the same connection, prepared once
// for the run (the limit): the person's and the six sub-records' selects, the lock
// before each edit and post, the checks of each post and its UPDATE in a transaction
// of its own. Prints the median time of one customer for both and the ratio, at
// several sizes, the growth k of that time over the customers in the database (it
// should hardly grow), and the target lines: the window within 1.5 times the limit
// at each size, k at most 1.1.
//
//   bench_pessoa [--customers 5000,20000] [--opened 100] [--runs 3]
//   bench_pessoa --perfil <opened> [--customers 5000]   the window alone, for a profiler

#include "BenchTable.h"
#include "BenchTargets.h"
#include "DbField.h"
#include "ExDatabaseLaz.h"
#include "ExIBStatement.h"
#include "ExMetaDataSet.h"
#include "ExSeams.h"
#include "ExValueBlock.h"
#include "SchemaDatabase.h"
#include "TestProgramDir.h"
#include "uConfigGlobal.h"
#include "uDM.h"
#include "uFormPessoaEdit.h"
#include "uPessoaSQL.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace {

using BenchTable::Median;
using BenchTable::Ms;

constexpr double kLimiteRazao = 1.5;  // of the window against the limit
constexpr double kLimiteK = 1.1;       // of the window's time over the customers in the database

constexpr int kLinhas = 10;  // rows of each sub-record

// A valid CPF from nine digits: the two check digits after them.
QString Cpf(qint64 base)
{
    QString d = QStringLiteral("%1").arg(base % 1000000000, 9, 10, QLatin1Char('0'));
    for (int n = 9; n <= 10; ++n) {
        int soma = 0;
        for (int i = 0; i < n; ++i)
            soma += d.at(i).digitValue() * (n + 1 - i);
        d += QString::number(soma * 10 % 11 % 10);
    }
    return d;
}

// Customers 1..n registered here, each with its physical-person and customer rows and
// 10 phones, internet addresses, contacts and references.
void Semear(TExDatabaseLaz &db, int clientes)
{
    std::map<QString, std::unique_ptr<TExIBStatement>> comandos;
    const auto executar = [&](const QString &sql, const QList<TExValue> &valores) {
        auto &c = comandos[sql];
        if (!c)
            c = db.CreateStatement(sql);
        for (int i = 0; i < valores.size(); ++i)
            c->SetParam(i, valores[i]);
        c->Execute();
    };
    db.BeginTrans();
    for (int p = 1; p <= clientes; ++p) {
        executar(QStringLiteral("INSERT INTO Pessoa (Id, Codigo, UUID, Nome, NomeUsual, TipoPessoa, CPF_CNPJ, Cliente, "
                                "DataCad, Logradouro, NumImovel, Bairro, Importado) VALUES (?, ?, ?, ?, ?, 1, ?, 1, "
                                "CURRENT_DATE, 'RUA DAS FLORES', '100', 'CENTRO', 2)"),
                 {p, p, QStringLiteral("pe%1").arg(p), QStringLiteral("CLIENTE %1").arg(p), QStringLiteral("C%1").arg(p),
                  Cpf(100000000 + p)});
        executar(QStringLiteral("INSERT INTO PessoaFisica (Pessoa_Id, RG, Sexo, Pai, Mae, Trabalho) VALUES (?, ?, 1, "
                                "'JOSE', 'MARIA', 'LOJA')"),
                 {p, QStringLiteral("RG%1").arg(p)});
        executar(QStringLiteral("INSERT INTO PessoaCliente (Pessoa_Id, TipoImovel, ValorRenda, ValorLimite) VALUES (?, 1, "
                                "2500, 1000)"),
                 {p});
        for (int i = 1; i <= kLinhas; ++i) {
            executar(QStringLiteral("INSERT INTO PessoaTelefone (Pessoa_Id, Ordem, Numero, Obs) VALUES (?, ?, ?, 'CASA')"),
                     {p, i, QStringLiteral("(48) 3%1-%2").arg(p % 1000, 3, 10, QLatin1Char('0')).arg(1000 + i)});
            executar(QStringLiteral("INSERT INTO PessoaInternet (Pessoa_Id, Ordem, Tipo, Endereco, Obs) VALUES (?, ?, 1, "
                                    "?, 'NF')"),
                     {p, i, QStringLiteral("cliente%1.%2@exemplo.com.br").arg(p).arg(i)});
            executar(QStringLiteral("INSERT INTO PessoaContato (Pessoa_Id, Ordem, Nome, Obs) VALUES (?, ?, ?, 'COMPRAS')"),
                     {p, i, QStringLiteral("CONTATO %1").arg(i)});
            executar(QStringLiteral("INSERT INTO PessoaRef (Pessoa_Id, Nome, Telefone, Obs) VALUES (?, ?, '(48) "
                                    "3333-0000', 'BANCO')"),
                     {p, QStringLiteral("REFERENCIA %1").arg(i)});
        }
    }
    db.CommitTrans();
    executar(QStringLiteral("ALTER SEQUENCE SQ_Pessoa_Id RESTART WITH %1").arg(clientes + 1), {});
}

// The field of each data set that is changed, and its new text.
struct TMudanca
{
    const char *Campo;
    QString Texto;
};
std::vector<TMudanca> Mudancas(int vez)
{
    return {{"NomeUsual", QStringLiteral("USUAL %1").arg(vez)},  {"Trabalho", QStringLiteral("LOJA %1").arg(vez)},
            {"ValorRenda", QStringLiteral("%1,50").arg(2000 + vez)}, {"Obs", QStringLiteral("FONE %1").arg(vez)},
            {"Obs", QStringLiteral("NET %1").arg(vez)},            {"Obs", QStringLiteral("CONTATO %1").arg(vez)},
            {"Obs", QStringLiteral("REF %1").arg(vez)}};
}

// How many of the changes of turn Vez customer Id holds: all seven once the window or
// the limit has made them.
int Mudadas(TExDatabaseLaz &db, qint64 id, int vez)
{
    const std::vector<TMudanca> mudancas = Mudancas(vez);
    const char *const onde[] = {"Pessoa WHERE Id", "PessoaFisica WHERE Pessoa_Id", "PessoaCliente WHERE Pessoa_Id",
                                "PessoaTelefone WHERE Pessoa_Id", "PessoaInternet WHERE Pessoa_Id",
                                "PessoaContato WHERE Pessoa_Id", "PessoaRef WHERE Pessoa_Id"};
    QStringList partes;
    QList<TExValue> valores;
    for (size_t i = 0; i < mudancas.size(); ++i) {
        partes << QStringLiteral("(SELECT COUNT(*) FROM %1 = ? AND %2 = ?)")
                      .arg(QLatin1String(onde[i]), QLatin1String(mudancas[i].Campo));
        valores << TExValue(id);
        if (QLatin1String(mudancas[i].Campo) == QLatin1String("ValorRenda"))
            valores << TExValue(*Currency::TryParse(mudancas[i].Texto, QLatin1Char(',')));
        else
            valores << TExValue(mudancas[i].Texto);
    }
    return BenchTable::Row(db, QStringLiteral("SELECT %1 FROM RDB$DATABASE").arg(partes.join(QStringLiteral(" + "))),
                           valores)
        .toInt();
}

// The window: the customer opened with AlterarPessoa, one field changed and posted in
// each data set (the fifth row of the grids).
double PelaJanela(TExMetaDataSet &lista, qint64 id, int vez)
{
    lista.Locate(QStringLiteral("Id"), {id});
    QElapsedTimer timer;
    ExSetModalSeam([&](QDialog &dialog) {
        auto &f = static_cast<TFormPessoaEdit &>(dialog);
        f.show();
        const std::vector<TMudanca> mudancas = Mudancas(vez);
        const TExMetaDataSet *conjuntos[] = {f.dsPrincipal(),     f.dsPessoaFisica(),  f.dsPessoaCliente(),
                                             f.dsPessoaTelefone(), f.dsPessoaInternet(), f.dsPessoaContato(),
                                             f.dsPessoaRef()};
        for (size_t i = 0; i < mudancas.size(); ++i) {
            auto *ds = const_cast<TExMetaDataSet *>(conjuntos[i]);
            if (ds->RecordCount() > 4)
                ds->SetRecNo(5);
            ds->Edit();
            ds->FieldByName(QString::fromLatin1(mudancas[i].Campo))->SetText(mudancas[i].Texto);
            ds->Post();
        }
        f.done(QDialog::Rejected);
        return f.result();
    });
    timer.start();
    TFormPessoaEdit::AlterarPessoa(&lista);
    const double ms = Ms(timer.nsecsElapsed());
    ExSetModalSeam(nullptr);
    return ms;
}

// The limit: the statements the window runs for one customer, each prepared once,
// with the same values.
class Limite
{
public:
    Limite(TExDatabaseLaz &db, TFormPessoaEdit &modelo) : m_db(db)
    {
        TExMetaDataSet *pessoa = modelo.dsPrincipal();
        pessoa->Metadata().SetFilter(QStringLiteral("Pessoa.Id = :Pessoa_Id"));
        const TExMetaDataSet *detalhes[] = {modelo.dsPessoaFisica(),  modelo.dsPessoaCliente(), modelo.dsPessoaTelefone(),
                                            modelo.dsPessoaInternet(), modelo.dsPessoaContato(), modelo.dsPessoaRef()};
        Conjunto(pessoa, QString());
        for (const TExMetaDataSet *d : detalhes)
            Conjunto(const_cast<TExMetaDataSet *>(d), const_cast<TExMetaDataSet *>(d)->Metadata().TableName());
        // The checks of each post, after the lock.
        m_conjuntos[0].Verificacoes = {{PessoaSQL::DocumentoDuplicado, {"CPF_CNPJ", "Id"}}};
        m_conjuntos[3].Verificacoes = {{PessoaSQL::TelefoneOrdem, {"Id", "Pessoa_Id", "Ordem"}},
                                       {PessoaSQL::TelefoneNumero, {"Id", "Pessoa_Id", "Numero"}}};
        m_conjuntos[4].Verificacoes = {{PessoaSQL::InternetOrdem, {"Id", "Pessoa_Id", "Ordem"}},
                                       {PessoaSQL::InternetEndereco, {"Id", "Pessoa_Id", "Endereco"}}};
        m_conjuntos[5].Verificacoes = {{PessoaSQL::ContatoOrdem, {"Id", "Pessoa_Id", "Ordem"}},
                                       {PessoaSQL::ContatoNome, {"Id", "Pessoa_Id", "Nome"}}};
        m_conjuntos[6].Verificacoes = {{PessoaSQL::RefNome, {"Id", "Pessoa_Id", "Nome"}}};
        m_importado = db.CreateStatement(PessoaSQL::Importado);
        m_exportada = db.CreateStatement(PessoaSQL::Exportada);
    }

    double Alterar(qint64 id, int vez)
    {
        QElapsedTimer timer;
        timer.start();
        for (TConjunto &c : m_conjuntos) {
            c.Select->SetParamByName(QStringLiteral("Pessoa_Id"), id);
            c.Select->Open();
            c.Linhas.clear();
            for (; !c.Select->Eof(); c.Select->Next()) {
                std::map<QString, TExValue> linha;
                for (int i = 0; i < c.Select->FieldCount(); ++i)
                    linha[c.Select->Column(i).Alias.toUpper()] = c.Select->Field(i);
                c.Linhas.push_back(std::move(linha));
            }
            c.Select->Close();
        }
        const std::vector<TMudanca> mudancas = Mudancas(vez);
        for (size_t i = 0; i < m_conjuntos.size(); ++i) {
            TConjunto &c = m_conjuntos[i];
            std::map<QString, TExValue> &linha = c.Linhas[c.Linhas.size() > 4 ? 4 : 0];
            const std::map<QString, TExValue> lida = linha;  // what the update finds unchanged
            Travar(id);  // the edit
            const QString campo = QString::fromLatin1(mudancas[i].Campo).toUpper();
            linha[campo] = campo == QLatin1String("VALORRENDA") ? TExValue(*Currency::TryParse(mudancas[i].Texto,
                                                                                               QLatin1Char(',')))
                                                               : TExValue(mudancas[i].Texto);
            Travar(id);  // the post
            for (const auto &[sql, nomes] : c.Verificacoes) {
                TExIBStatement &v = Comando(sql);
                for (const char *nome : nomes)
                    v.SetParamByName(QString::fromLatin1(nome), linha[QString::fromLatin1(nome).toUpper()]);
                v.Open();
                (void)v.Eof();
                v.Close();
            }
            for (int p = 0; p < c.Update->ParamCount(); ++p) {
                const QString nome = c.Update->ParamName(p).toUpper();
                c.Update->SetParam(p, nome.startsWith(QLatin1String("OLD_")) ? lida.at(nome.mid(4)) : linha[nome]);
            }
            m_db.BeginTrans();
            c.Update->Execute();
            m_db.CommitTrans();
        }
        return Ms(timer.nsecsElapsed());
    }

private:
    struct TConjunto
    {
        std::unique_ptr<TExIBStatement> Select, Update;
        std::vector<std::pair<QString, std::vector<const char *>>> Verificacoes;
        std::vector<std::map<QString, TExValue>> Linhas;
    };

    void Conjunto(TExMetaDataSet *ds, const QString &tabela)
    {
        TExMetadata &m = ds->Metadata();
        TConjunto c;
        c.Select = m_db.CreateStatement(
            m.BuildSelect(tabela.isEmpty() ? QString() : tabela + QStringLiteral(".Pessoa_Id = :Pessoa_Id")));
        m.SetModified(true);
        c.Update = m_db.CreateStatement(m.BuildUpdate());
        m_conjuntos.push_back(std::move(c));
    }

    void Travar(qint64 id)
    {
        m_importado->SetParamByName(QStringLiteral("Id"), id);
        m_importado->Open();
        (void)m_importado->Field(0);
        m_importado->Close();
        m_exportada->SetParamByName(QStringLiteral("Pessoa_Id"), id);
        m_exportada->Open();
        (void)m_exportada->Eof();
        m_exportada->Close();
    }

    TExIBStatement &Comando(const QString &sql)
    {
        auto &c = m_comandos[sql];
        if (!c)
            c = m_db.CreateStatement(sql);
        return *c;
    }

    TExDatabaseLaz &m_db;
    std::vector<TConjunto> m_conjuntos;
    std::unique_ptr<TExIBStatement> m_importado, m_exportada;
    std::map<QString, std::unique_ptr<TExIBStatement>> m_comandos;
};

} // namespace

int main(int argc, char *argv[])
{
    ExKeepFreedHeap();  // as the program starts
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BenchTable::Options options(3);
    options.AddSizes("customers", "Customers of each database.", "5000,20000");
    options.AddSizes("opened", "Customers opened in each run at each size, or one number for all.", "100");
    options.AddValue("perfil", "Only opens <opened> customers in the window (on 5,000 customers unless --customers "
                     "says otherwise), for a profiler.", "opened");
    options.Process(app);
    const bool perfil = options.IsSet("perfil");
    const int runs = perfil ? 1 : options.Runs();
    const std::vector<qint64> tamanhos =
        perfil && !options.IsSet("customers") ? std::vector<qint64>{5000} : options.Sizes("customers");
    const std::vector<qint64> abertura = perfil ? std::vector<qint64>(tamanhos.size(), options.Number("perfil"))
                                                : options.Sizes("opened", tamanhos.size());
    ExSetMessageBoxSeam([](TExMessageBoxRequest &request) {
        std::fprintf(stderr, "message: %s\n", qPrintable(request.Text));
        return int(mrOk);
    });
    BenchTable::Growth growth;
    BenchTable::Targets targets;
    std::vector<double> clientesPorTamanho, janelaPorTamanho, razaoPorTamanho;
    for (size_t t = 0; t < tamanhos.size(); ++t) {
        const int clientes = static_cast<int>(tamanhos[t]);
        const int abertos = static_cast<int>(abertura[t]);
        TestProgramDir dir;
        CreateSchemaDatabase(dir.File(QStringLiteral("Dados.fdb")));
        DM = new TDM(nullptr);
        TExDatabaseLaz &db = *DM->Database();
        Semear(db, clientes);
        ConfigGlobal().SetRegiao(1);
        // In the list's place; the window it opens is kept with it, as the list window
        // keeps it.
        auto lista = std::make_unique<TExMetaDataSet>();
        lista->SetDatabase(&db);
        TExMetaField &f = lista->Metadata().AddField();
        f.SetFieldName(QStringLiteral("Id"));
        f.SetOrigin(QStringLiteral("Pessoa.Id"));
        f.SetDataType(TExFieldType::ftInteger);
        f.SetFlags(TExMetaFieldFlags(ffKey));
        lista->Metadata().SetTableName(QStringLiteral("Pessoa"));
        lista->Metadata().SetOrder(QStringLiteral("Pessoa.Id"));
        lista->Open();
        auto modelo = std::make_unique<TFormPessoaEdit>();
        modelo->ConfigurarDados();
        Limite limite(db, *modelo);
        std::vector<double> janela, bare, razoes;
        for (int run = 0; run < runs; ++run) {
            double sw = 0, sl = 0;
            for (int k = 0; k < abertos; ++k) {
                // Different customers spread over the table; the window and the limit
                // each change their own, with the same values.
                const int vez = run * abertos + k;
                const qint64 a = 1 + (static_cast<qint64>(vez) * 7919) % clientes;
                const qint64 b = 1 + (a + clientes / 2 - 1) % clientes;
                const double w = PelaJanela(*lista, a, vez);
                const double l = perfil ? 1 : limite.Alterar(b, vez);
                if (!perfil && (Mudadas(db, a, vez) != 7 || Mudadas(db, b, vez) != 7))
                    targets.ResultDiffers(QStringLiteral("customer %1 (window) or %2 (limit) misses a change at %3 "
                                                         "customers")
                                              .arg(a)
                                              .arg(b)
                                              .arg(clientes));
                janela.push_back(w);
                bare.push_back(l);
                sw += w;
                sl += l;
            }
            std::printf("%d customers, run %d (%d opened): window %.0f ms; limit %.0f ms, ratio %.2f\n", clientes,
                        run + 1, abertos, sw, sl, sw / sl);
            razoes.push_back(sw / sl);
        }
        std::printf("%d customers: median customer: window %.3f ms, limit %.3f ms; median ratio %.2f\n\n", clientes,
                    Median(janela), Median(bare), Median(razoes));
        std::fflush(stdout);
        growth.Add(clientes, {{"limit", Median(bare)}, {"window", Median(janela)}});
        clientesPorTamanho.push_back(clientes);
        janelaPorTamanho.push_back(Median(janela));
        razaoPorTamanho.push_back(Median(razoes));
        modelo.reset();
        lista.reset();
        LiberarConfigGlobal();
        delete DM;
        DM = nullptr;
    }
    if (perfil)
        return 0;
    growth.Print("Over the customers in the database (medians of one customer)");
    for (size_t t = 0; t < tamanhos.size(); ++t)
        targets.Add(QStringLiteral("customer window against the limit at %1 customers").arg(clientesPorTamanho[t]),
                    razaoPorTamanho[t], kLimiteRazao);
    targets.Add(QStringLiteral("k of the customer window over the customers in the database"),
                BenchTable::TargetGrowth(clientesPorTamanho, janelaPorTamanho), kLimiteK);
    return targets.Print() ? 0 : 1;
}
