// Exports local customers (each with two phones, an address on the web and a
// contact) and confirmed orders of 10 items each through the program's export, at
// each size (by default 5,000 customers and 20,000 orders, then 10,000 and 40,000),
// and compares, in the same run, with two bare loops that write the same elements
// with QXmlStreamWriter into the same password-protected archive: the limit, which
// reads each element kind of the batch with one query (the program's statements)
// and merges the rows by owner, and the limit of one query per person and per order
// as the export ran them before. Every size's database is seeded first and stays
// open; each run then takes the sizes in turn, so that a machine whose speed drifts
// over the minutes weighs on every size alike. Prints the ratios, how much memory
// the limit and the export took at their peak, the growth k of each time over the
// sizes against the rows exported (of the medians, and in each run), and last its
// targets: the export within 1.5 times the limit at each size and the median of its
// runs' k at most 1.1.
//
//   bench_export [--people 5000,10000] [--orders 20000,40000] [--runs 3]
//                [--folder DIR: keeps each size's database, to read plans]
//   bench_export --perfil <runs> [...]   without the old limit of one query per row,
//                which takes several times the rest: for a profiler, or to compare builds

#include "BenchTable.h"
#include "BenchTargets.h"
#include "ExDatabaseLaz.h"
#include "ExIBStatement.h"
#include "ExIntercambio.h"
#include "ExIntercambioElementos.h"
#include "ExSeams.h"
#include "ExSysUtil.h"
#include "ExZip.h"
#include "ExportaPorLinha.h"
#include "SchemaDatabase.h"
#include "TestProgramDir.h"
#include "uConfigGlobal.h"
#include "uDM.h"
#include "uExporta.h"
#include "uExportaSQL.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr int kItens = 10;
constexpr int kProdutos = 200;

using BenchTable::Execute;

// Rows the batch exports: people, their sub-rows, orders and their items.
qint64 Semear(TExDatabaseLaz &db, int pessoas, int pedidos)
{
    db.BeginTrans();
    for (int p = 1; p <= kProdutos; ++p)
        Execute(db,
                QStringLiteral("INSERT INTO Produto (Id, UUID, Codigo, Descricao, PrecoVenda, Importado) "
                               "VALUES (?, ?, ?, ?, 10.5, 1)"),
                {p, QStringLiteral("pr%1").arg(p), QString::number(p), QStringLiteral("PRODUTO %1").arg(p)});
    Execute(db,
            QStringLiteral("INSERT INTO Pessoa (Id, Codigo, UUID, Nome, Cliente, Importado) VALUES "
                           "(?, ?, ?, ?, 2, 1)"),
            {1, 1, QStringLiteral("vendedor"), QStringLiteral("VENDEDOR")});
    for (int p = 2; p <= pessoas + 1; ++p) {
        Execute(
            db,
            QStringLiteral("INSERT INTO Pessoa (Id, Codigo, UUID, Nome, NomeUsual, TipoPessoa, Logradouro, "
                           "NumImovel, Bairro, Cliente, DataCad, Importado) VALUES (?, ?, ?, ?, ?, 2, "
                           "'RUA DAS FLORES', '100', 'CENTRO', 1, CURRENT_DATE, 2)"),
            {p, p, QStringLiteral("pe%1").arg(p), QStringLiteral("CLIENTE %1").arg(p), QStringLiteral("C%1").arg(p)});
        for (int f = 1; f <= 2; ++f)
            Execute(db,
                    QStringLiteral("INSERT INTO PessoaTelefone (Pessoa_Id, Ordem, Numero) VALUES (?, ?, ?)"),
                    {p, f, QStringLiteral("48%1").arg(p * 10 + f, 8, 10, QLatin1Char('0'))});
        Execute(db,
                QStringLiteral("INSERT INTO PessoaInternet (Pessoa_Id, Ordem, Tipo, Endereco) VALUES (?, 1, 1, ?)"),
                {p, QStringLiteral("c%1@example.com").arg(p)});
        Execute(db, QStringLiteral("INSERT INTO PessoaContato (Pessoa_Id, Ordem, Nome) VALUES (?, 1, ?)"),
                {p, QStringLiteral("CONTATO %1").arg(p)});
    }
    for (int o = 1; o <= pedidos; ++o) {
        Execute(db,
                QStringLiteral("INSERT INTO Pedido (Id, UUID, DataEmissao, Vendedor_Id, Cliente_Id) VALUES "
                               "(?, ?, CURRENT_DATE, 1, ?)"),
                {o, QStringLiteral("ped%1").arg(o), 2 + o % pessoas});
        for (int i = 0; i < kItens; ++i)
            Execute(db,
                    QStringLiteral("INSERT INTO PedidoItem (Pedido_Id, Produto_Id, Qtd, PrecoVenda, PercDescto) "
                                   "VALUES (?, ?, 2, 10.5, 0)"),
                    {o, 1 + (o + i) % kProdutos});
    }
    Execute(db, QStringLiteral("UPDATE Pedido SET Confirmado = 1"), {});
    db.CommitTrans();
    BenchTable::ForgetStatements();
    return qint64(pessoas) * 5 + qint64(pedidos) * (1 + kItens);
}

// A limit's document under the root "Arquivo", written into memory and then into the
// password-protected archive.
struct Documento
{
    explicit Documento(bool formatado)
    {
        Buffer.open(QIODevice::ReadWrite);
        Xml.setAutoFormatting(formatado);
        Xml.writeStartDocument();
        Xml.writeStartElement(QStringLiteral("Arquivo"));
    }
    void Arquivar(const QString &fileName)
    {
        Xml.writeEndElement();
        Xml.writeEndDocument();
        Buffer.seek(0);
        ZipStreamToFile(Buffer, kIntercambioEntrada, fileName, SenhaIntercambio());
    }

    QBuffer Buffer;
    QXmlStreamWriter Xml{&Buffer};
};

// The limit of the export as it ran before: one query per person and per order for
// the rows under it, written straight to a stream writer.
class LimitePorLinha
{
public:
    explicit LimitePorLinha(TExDatabaseLaz &db) : m_db(db) {}

    qint64 Gravar(qint64 id, const QString &fileName)
    {
        QElapsedTimer timer;
        timer.start();
        Documento documento(false);
        QXmlStreamWriter &xml = documento.Xml;
        Linhas(xml, Comando(kSQLElementoExportacao + QString::number(id)), QStringLiteral("Exportacao"), {});
        Linhas(xml, Comando(kSQLElementoVendedor + QString::number(ConfigGlobal().Vendedor_Id())),
               QStringLiteral("Vendedor"), {});
        xml.writeStartElement(QStringLiteral("TabelaPessoa"));
        Linhas(xml, Comando(kSQLElementoPessoa), QStringLiteral("Pessoa"), id, [&](const TExValue &pessoaId) {
            Linhas(xml, Comando(kSQLPorLinhaPessoaCliente), QStringLiteral("PessoaCliente"), pessoaId);
            Lista(xml, Comando(kSQLPorLinhaPessoaTelefone), QStringLiteral("PessoaTelefone"), pessoaId);
            Lista(xml, Comando(kSQLPorLinhaPessoaInternet), QStringLiteral("PessoaInternet"), pessoaId);
            Lista(xml, Comando(kSQLPorLinhaPessoaContato), QStringLiteral("PessoaContato"), pessoaId);
            Lista(xml, Comando(kSQLPorLinhaPessoaRef), QStringLiteral("PessoaRef"), pessoaId);
        });
        xml.writeEndElement();
        xml.writeStartElement(QStringLiteral("TabelaPedido"));
        Linhas(xml, Comando(kSQLElementoPedido), QStringLiteral("Pedido"), id, [&](const TExValue &pedidoId) {
            Lista(xml, Comando(kSQLPorLinhaPedidoItem), QStringLiteral("PedidoItem"), pedidoId);
        });
        xml.writeEndElement();
        documento.Arquivar(fileName);
        return timer.nsecsElapsed();
    }

private:
    TExIBStatement &Comando(const QString &sql)
    {
        auto &comando = m_comandos[sql];
        if (!comando)
            comando = m_db.CreateStatement(sql);
        return *comando;
    }

    // Each row as Elemento; Filhos runs inside it with the row's Id. The rows are read
    // whole first, as the program does, so no cursor stays open under another.
    void Linhas(QXmlStreamWriter &xml, TExIBStatement &comando, const QString &elemento, const TExValue &parametro,
                const std::function<void(const TExValue &)> &filhos = nullptr)
    {
        if (!parametro.IsNull())
            comando.SetParam(0, parametro);
        comando.Open();
        std::vector<std::vector<std::pair<QString, QString>>> linhas;
        std::vector<TExValue> ids;
        while (!comando.Eof()) {
            auto &linha = linhas.emplace_back();
            for (int i = 0; i < comando.FieldCount(); ++i)
                linha.emplace_back(comando.Column(i).Alias, IntercambioValor(comando.Field(i)));
            ids.push_back(comando.Field(0));
            comando.Next();
        }
        comando.Close();
        for (size_t r = 0; r < linhas.size(); ++r) {
            xml.writeStartElement(elemento);
            for (const auto &[nome, valor] : linhas[r]) {
                if (!valor.isEmpty())
                    xml.writeTextElement(nome, valor);
            }
            if (filhos)
                filhos(ids[r]);
            xml.writeEndElement();
        }
    }

    void Lista(QXmlStreamWriter &xml, TExIBStatement &comando, const QString &elemento, const TExValue &parametro)
    {
        comando.SetParam(0, parametro);
        comando.Open();
        bool aberta = false;
        while (!comando.Eof()) {
            if (!aberta) {
                xml.writeStartElement(QStringLiteral("Tabela") + elemento);
                aberta = true;
            }
            xml.writeStartElement(elemento);
            for (int i = 0; i < comando.FieldCount(); ++i) {
                const QString valor = IntercambioValor(comando.Field(i));
                if (!valor.isEmpty())
                    xml.writeTextElement(comando.Column(i).Alias, valor);
            }
            xml.writeEndElement();
            comando.Next();
        }
        comando.Close();
        if (aberta)
            xml.writeEndElement();
    }

    TExDatabaseLaz &m_db;
    std::map<QString, std::unique_ptr<TExIBStatement>> m_comandos;
};

// The limit: each element kind of the batch read with one query, the rows under a
// person or an order found by their owner, written straight to a stream writer.
class Limite
{
public:
    explicit Limite(TExDatabaseLaz &db) : m_db(db) {}

    qint64 Gravar(qint64 id, const QString &fileName)
    {
        QElapsedTimer timer;
        timer.start();
        const TExValue lote(id);
        const Tipo pessoas = Ler(kSQLElementoPessoa, lote, false);
        const Tipo fisicas = Ler(kSQLLotePessoaFisica, lote);
        const Tipo clientes = Ler(kSQLLotePessoaCliente, lote);
        const Tipo telefones = Ler(kSQLLotePessoaTelefone, lote);
        const Tipo internet = Ler(kSQLLotePessoaInternet, lote);
        const Tipo contatos = Ler(kSQLLotePessoaContato, lote);
        const Tipo refs = Ler(kSQLLotePessoaRef, lote);
        const Tipo pedidos = Ler(kSQLElementoPedido, lote, false);
        const Tipo itens = Ler(kSQLLotePedidoItem, lote);

        Documento documento(true);  // laid out as the program writes it
        QXmlStreamWriter &xml = documento.Xml;
        const QDateTime agora = QDateTime::currentDateTime();
        xml.writeTextElement(QStringLiteral("Data"), IntercambioData(agora.date()));
        xml.writeTextElement(QStringLiteral("Hora"), IntercambioHora(agora.time()));
        xml.writeStartElement(QStringLiteral("Gerador"));
        xml.writeTextElement(QStringLiteral("Id"), kGeradorId);
        xml.writeTextElement(QStringLiteral("Nome"), kGeradorNome);
        xml.writeTextElement(QStringLiteral("Versao"), VersaoPrograma());
        xml.writeTextElement(QStringLiteral("Plataforma"), kGeradorPlataforma);
        xml.writeEndElement();
        Escrever(xml, QStringLiteral("Exportacao"), Ler(kSQLElementoExportacao + QString::number(id), {}, false), 0);
        Escrever(xml, QStringLiteral("Vendedor"),
                 Ler(kSQLElementoVendedor + QString::number(ConfigGlobal().Vendedor_Id()), {}, false), 0);
        xml.writeStartElement(QStringLiteral("TabelaPessoa"));
        for (size_t p = 0; p < pessoas.Linhas.size(); ++p) {
            const qint64 pessoa = pessoas.Donos[p];
            xml.writeStartElement(QStringLiteral("Pessoa"));
            Filhos(xml, pessoas.Linhas[p]);
            if (Valor(pessoas.Linhas[p], QStringLiteral("TipoPessoa")) == QStringLiteral("1"))
                Um(xml, QStringLiteral("PessoaFisica"), fisicas, pessoa);
            if (Valor(pessoas.Linhas[p], QStringLiteral("Cliente")) == QStringLiteral("1"))
                Um(xml, QStringLiteral("PessoaCliente"), clientes, pessoa);
            Lista(xml, QStringLiteral("PessoaTelefone"), telefones, pessoa);
            Lista(xml, QStringLiteral("PessoaInternet"), internet, pessoa);
            Lista(xml, QStringLiteral("PessoaContato"), contatos, pessoa);
            Lista(xml, QStringLiteral("PessoaRef"), refs, pessoa);
            xml.writeEndElement();
        }
        xml.writeEndElement();
        xml.writeStartElement(QStringLiteral("TabelaPedido"));
        for (size_t p = 0; p < pedidos.Linhas.size(); ++p) {
            xml.writeStartElement(QStringLiteral("Pedido"));
            Filhos(xml, pedidos.Linhas[p]);
            Lista(xml, QStringLiteral("PedidoItem"), itens, pedidos.Donos[p]);
            xml.writeEndElement();
        }
        xml.writeEndElement();
        documento.Arquivar(fileName);
        return timer.nsecsElapsed();
    }

private:
    using Linha = std::vector<std::pair<QString, QString>>;  // the non-empty texts by element name
    // The rows of one element kind in the query's order, each with its owner (or its
    // own Id), and where each owner's rows begin and end.
    struct Tipo
    {
        std::vector<Linha> Linhas;
        std::vector<qint64> Donos;
        QHash<qint64, std::pair<size_t, size_t>> PorDono;
    };

    Tipo Ler(const QString &sql, const TExValue &lote, bool porDono = true)
    {
        auto &comando = m_comandos[sql];
        if (!comando)
            comando = m_db.CreateStatement(sql);
        if (!lote.IsNull())
            comando->SetParam(0, lote);
        Tipo tipo;
        comando->Open();
        const int colunas = comando->FieldCount();
        // The owner, or the row's own Id when it has no owner (the batch and the
        // salesperson have neither).
        const bool temDono = porDono || comando->Column(0).Alias == QStringLiteral("Id");
        while (!comando->Eof()) {
            const qint64 dono = temDono ? comando->Field(0).AsLargeInt() : 0;
            Linha &linha = tipo.Linhas.emplace_back();
            for (int i = porDono ? 1 : 0; i < colunas; ++i) {
                QString valor = IntercambioValor(comando->Field(i));
                if (!valor.isEmpty())
                    linha.emplace_back(comando->Column(i).Alias, std::move(valor));
            }
            if (porDono) {
                auto &faixa = tipo.PorDono[dono];
                if (faixa.second == 0)
                    faixa.first = tipo.Linhas.size() - 1;
                faixa.second = tipo.Linhas.size();
            }
            tipo.Donos.push_back(dono);
            comando->Next();
        }
        comando->Close();
        return tipo;
    }

    static QString Valor(const Linha &linha, const QString &nome)
    {
        for (const auto &[n, v] : linha) {
            if (n == nome)
                return v;
        }
        return QString();
    }

    static void Filhos(QXmlStreamWriter &xml, const Linha &linha)
    {
        for (const auto &[nome, valor] : linha)
            xml.writeTextElement(nome, valor);
    }

    static void Escrever(QXmlStreamWriter &xml, const QString &elemento, const Tipo &tipo, size_t linha)
    {
        if (linha >= tipo.Linhas.size() || tipo.Linhas[linha].empty())
            return;
        xml.writeStartElement(elemento);
        Filhos(xml, tipo.Linhas[linha]);
        xml.writeEndElement();
    }

    static void Um(QXmlStreamWriter &xml, const QString &elemento, const Tipo &tipo, qint64 dono)
    {
        const auto faixa = tipo.PorDono.constFind(dono);
        if (faixa != tipo.PorDono.constEnd())
            Escrever(xml, elemento, tipo, faixa->first);
    }

    static void Lista(QXmlStreamWriter &xml, const QString &elemento, const Tipo &tipo, qint64 dono)
    {
        const auto faixa = tipo.PorDono.constFind(dono);
        if (faixa == tipo.PorDono.constEnd())
            return;
        xml.writeStartElement(QStringLiteral("Tabela") + elemento);
        for (size_t i = faixa->first; i < faixa->second; ++i)
            Escrever(xml, elemento, tipo, i);
        xml.writeEndElement();
    }

    TExDatabaseLaz &m_db;
    std::map<QString, std::unique_ptr<TExIBStatement>> m_comandos;
};

using BenchTable::Median;
using BenchTable::Ms;
using BenchTable::PeakGrowth;

double Mb(qint64 bytes)
{
    return static_cast<double>(bytes) / (1024 * 1024);
}

// The document of an exported file without its time of writing ("Data", "Hora").
QByteArray DocumentoSemHora(const QString &fileName)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    UnzipEntryToStream(fileName, buffer, SenhaIntercambio(), 0);
    QByteArray documento;
    for (const QByteArray &linha : buffer.data().split('\n')) {
        if (!linha.trimmed().startsWith("<Data>") && !linha.trimmed().startsWith("<Hora>"))
            documento += linha + '\n';
    }
    return documento;
}

// One size: its database, seeded, with its batch recorded, open beside the other
// sizes' so that the runs of every size take turns in the same minutes; and its
// figures, ms.
struct Tamanho
{
    Tamanho(int pessoas, int pedidos) : Pessoas(pessoas), Pedidos(pedidos) {}

    int Pessoas, Pedidos;
    TestProgramDir Dir;
    std::unique_ptr<TDM> Dm;
    std::unique_ptr<TExporta> Exporta;
    double Linhas = 0;  // rows exported
    std::vector<double> Limite, PorLinha, Exportacao, Razoes, RazoesPorLinha;
};

// Points the program at Size's database and folder.
void Ativar(Tamanho &tamanho)
{
    LiberarConfigGlobal();  // its statement belongs to the database in force
    SetAppDirOverride(tamanho.Dir.Path());
    DM = tamanho.Dm.get();
}

void Preparar(Tamanho &tamanho)
{
    CreateSchemaDatabase(tamanho.Dir.File(QStringLiteral("Dados.fdb")));
    tamanho.Dm = std::make_unique<TDM>(nullptr);
    Ativar(tamanho);
    TExDatabaseLaz &db = *DM->Database();
    QElapsedTimer semeadura;
    semeadura.start();
    tamanho.Linhas = static_cast<double>(Semear(db, tamanho.Pessoas, tamanho.Pedidos));
    ConfigGlobal().SetVendedor_Id(1);
    std::printf("seeded %d customers and %d orders of %d items (%.0f rows to export) in %.0f ms\n", tamanho.Pessoas,
                tamanho.Pedidos, kItens, tamanho.Linhas, Ms(semeadura.nsecsElapsed()));
    tamanho.Exporta = std::make_unique<TExporta>();
    QElapsedTimer lote;
    lote.start();
    db.BeginTrans();
    tamanho.Exporta->NovaExportacao();
    db.CommitTrans();
    std::printf("batch recorded in %.0f ms\n", Ms(lote.nsecsElapsed()));
}

QString Arquivo(const Tamanho &tamanho, const char *nome)
{
    return tamanho.Dir.File(QString::fromLatin1(nome));
}

// The limit, then the export (or the export first): each adjacent to the other and,
// with the sizes taken in turn, to the next size's export.
void Rodada(Tamanho &tamanho, int run, bool exportacaoPrimeiro)
{
    Ativar(tamanho);
    Limite loop(*DM->Database());
    double tl = 0, tp = 0, memoriaLimite = 0, memoria = 0;
    const auto limite = [&] {
        memoriaLimite =
            Mb(PeakGrowth([&] { tl = Ms(loop.Gravar(tamanho.Exporta->Id(), Arquivo(tamanho, "Limite.dat"))); }));
    };
    const auto exportacao = [&] {
        QElapsedTimer timer;
        memoria = Mb(PeakGrowth([&] {
            timer.start();
            tamanho.Exporta->GravarArquivo(Arquivo(tamanho, "Programa.dat"));
        }));
        tp = Ms(timer.nsecsElapsed());
    };
    if (exportacaoPrimeiro) {
        exportacao();
        limite();
    } else {
        limite();
        exportacao();
    }
    std::printf("run %d at %.0f rows: limit %.0f ms (%lld bytes, +%.0f MB); export %.0f ms (%lld bytes, +%.0f MB); "
                "ratio %.2f\n",
                run + 1, tamanho.Linhas, tl, static_cast<long long>(QFile(Arquivo(tamanho, "Limite.dat")).size()),
                memoriaLimite, tp, static_cast<long long>(QFile(Arquivo(tamanho, "Programa.dat")).size()), memoria,
                tp / tl);
    std::fflush(stdout);
    tamanho.Limite.push_back(tl);
    tamanho.Exportacao.push_back(tp);
    tamanho.Razoes.push_back(tp / tl);
}

void RodadaPorLinha(Tamanho &tamanho, int run)
{
    Ativar(tamanho);
    LimitePorLinha antigo(*DM->Database());
    const double to = Ms(antigo.Gravar(tamanho.Exporta->Id(), Arquivo(tamanho, "PorLinha.dat")));
    std::printf("run %d at %.0f rows: one query per row %.0f ms; export / it %.2f\n", run + 1, tamanho.Linhas, to,
                tamanho.Exportacao.back() / to);
    std::fflush(stdout);
    tamanho.PorLinha.push_back(to);
    tamanho.RazoesPorLinha.push_back(tamanho.Exportacao.back() / to);
}

void Fechar(Tamanho &tamanho, const QString &guardar)
{
    Ativar(tamanho);
    LiberarConfigGlobal();
    tamanho.Exporta.reset();
    tamanho.Dm.reset();
    DM = nullptr;
    if (!guardar.isEmpty()) {
        const QString copia =
            QStringLiteral("%1/Exporta-%2-%3.fdb").arg(guardar).arg(tamanho.Pessoas).arg(tamanho.Pedidos);
        QFile::remove(copia);
        QFile::copy(tamanho.Dir.File(QStringLiteral("Dados.fdb")), copia);
    }
}

// The k of a figure over the sizes in each run (the sizes' runs of the same minutes).
std::vector<double> KPorRodada(const std::vector<std::unique_ptr<Tamanho>> &tamanhos,
                               std::vector<double> Tamanho::*figura)
{
    std::vector<double> linhas, ks;
    for (const auto &t : tamanhos)
        linhas.push_back(t->Linhas);
    for (size_t run = 0; run < ((*tamanhos.front()).*figura).size(); ++run) {
        std::vector<double> ms;
        for (const auto &t : tamanhos)
            ms.push_back(((*t).*figura)[run]);
        ks.push_back(BenchTable::TargetGrowth(linhas, ms));
    }
    return ks;
}

void ImprimirK(const char *que, const std::vector<double> &ks)
{
    std::printf("  %-34s k in each run:", que);
    for (const double k : ks)
        std::printf(" %.2f", k);
    std::printf("; median %.2f\n", Median(ks));
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BenchTable::Options options(3, "Keeps each size's database.");
    options.AddSizes("people", "Customers of each batch, or one number for all.", "5000,10000");
    options.AddSizes("orders", "Orders of each batch, or one number for all.", "20000,40000");
    options.AddValue("perfil",
                     "Only the limit and the export, <runs> times at each size: for a profiler (perf, or valgrind "
                     "--tool=callgrind --toggle-collect='TExporta::GravarArquivo*'), or to compare builds.",
                     "runs");
    options.Process(app);
    const bool perfil = options.IsSet("perfil");
    const size_t tamanhos = options.Longer("orders", "people");
    const std::vector<qint64> pedidos = options.Sizes("orders", tamanhos);
    const std::vector<qint64> pessoas = options.Sizes("people", tamanhos);
    const int runs = perfil ? static_cast<int>(options.Number("perfil")) : options.Runs();
    ExSetMessageBoxSeam([](TExMessageBoxRequest &) { return mrYes; });

    std::vector<std::unique_ptr<Tamanho>> todas;
    for (size_t i = 0; i < tamanhos; ++i) {
        todas.push_back(std::make_unique<Tamanho>(static_cast<int>(pessoas[i]), static_cast<int>(pedidos[i])));
        Preparar(*todas.back());
    }
    std::printf("\n");
    // Each run takes the sizes in turn, the other way round in every other run, so a
    // machine that slows or speeds up over the minutes weighs on every size alike.
    for (int run = 0; run < runs; ++run) {
        std::vector<Tamanho *> ordem;
        for (auto &t : todas)
            ordem.push_back(t.get());
        if (run % 2)
            std::reverse(ordem.begin(), ordem.end());
        for (size_t i = 0; i < ordem.size(); ++i)
            Rodada(*ordem[i], run, i % 2 == 1);
        if (!perfil) {
            for (Tamanho *t : ordem)
                RodadaPorLinha(*t, run);
        }
    }

    BenchTable::Targets targets;
    std::printf("\nOver the sizes (medians)\n");
    std::vector<double> linhas, limite, porLinha, exportacao;
    for (const auto &t : todas) {
        linhas.push_back(t->Linhas);
        limite.push_back(Median(t->Limite));
        exportacao.push_back(Median(t->Exportacao));
        std::printf("  %d customers, %d orders, %.0f rows: limit %.0f ms, export %.0f ms (%.2f x limit)", t->Pessoas,
                    t->Pedidos, t->Linhas, limite.back(), exportacao.back(), Median(t->Razoes));
        if (!perfil) {
            porLinha.push_back(Median(t->PorLinha));
            std::printf(", one query per row %.0f ms (export %.2f x it)", porLinha.back(), Median(t->RazoesPorLinha));
        }
        std::printf("\n");
        // The registration is empty here, so the limit leaves it out as the program does.
        if (DocumentoSemHora(Arquivo(*t, "Limite.dat")) != DocumentoSemHora(Arquivo(*t, "Programa.dat")))
            targets.ResultDiffers(
                QStringLiteral("the document differs at %1 customers and %2 orders").arg(t->Pessoas).arg(t->Pedidos));
    }
    BenchTable::PrintGrowth("limit", linhas, limite);
    if (!perfil)
        BenchTable::PrintGrowth("one query per row", linhas, porLinha);
    BenchTable::PrintGrowth("export", linhas, exportacao);
    const std::vector<double> kLimite = KPorRodada(todas, &Tamanho::Limite);
    const std::vector<double> kExportacao = KPorRodada(todas, &Tamanho::Exportacao);
    ImprimirK("limit", kLimite);
    ImprimirK("export", kExportacao);
    std::printf("\n");

    for (const auto &t : todas)
        targets.Add(QStringLiteral("export / limit at %1 customers and %2 orders").arg(t->Pessoas).arg(t->Pedidos),
                    Median(t->Razoes), 1.5);
    targets.Add(QStringLiteral("k of the export over the rows exported"), Median(kExportacao), 1.1);
    for (auto it = todas.rbegin(); it != todas.rend(); ++it)
        Fechar(**it, options.Kept());
    return targets.Print() ? 0 : 1;
}
