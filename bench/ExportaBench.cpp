// Exports 5,000 local customers (each with two phones, an address on the web and a
// contact) and 20,000 confirmed orders of 10 items each through the program's export,
// and compares, in the same run, with a bare loop that runs the same element queries
// (prepared once) and writes the same XML with QXmlStreamWriter into the same
// password-protected archive (the limit).

#include "BenchTable.h"
#include "ExDatabaseLaz.h"
#include "ExIBStatement.h"
#include "ExIntercambio.h"
#include "ExIntercambioElementos.h"
#include "ExSeams.h"
#include "ExZip.h"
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
#include <QXmlStreamWriter>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using BenchTable::Execute;

constexpr int kPessoas = 5000;
constexpr int kPedidos = 20000;
constexpr int kItens = 10;
constexpr int kProdutos = 200;

void Semear(TExDatabaseLaz &db)
{
    db.BeginTrans();
    for (int p = 1; p <= kProdutos; ++p)
        Execute(db, QStringLiteral("INSERT INTO Produto (Id, UUID, Codigo, Descricao, PrecoVenda, Importado) "
                                   "VALUES (?, ?, ?, ?, 10.5, 1)"),
                {p, QStringLiteral("pr%1").arg(p), QString::number(p), QStringLiteral("PRODUTO %1").arg(p)});
    Execute(db, QStringLiteral("INSERT INTO Pessoa (Id, Codigo, UUID, Nome, Cliente, Importado) VALUES "
                               "(?, ?, ?, ?, 2, 1)"),
            {1, 1, QStringLiteral("vendedor"), QStringLiteral("VENDEDOR")});
    for (int p = 2; p <= kPessoas + 1; ++p) {
        Execute(db, QStringLiteral("INSERT INTO Pessoa (Id, Codigo, UUID, Nome, NomeUsual, TipoPessoa, Logradouro, "
                                   "NumImovel, Bairro, Cliente, DataCad, Importado) VALUES (?, ?, ?, ?, ?, 2, "
                                   "'RUA DAS FLORES', '100', 'CENTRO', 1, CURRENT_DATE, 2)"),
                {p, p, QStringLiteral("pe%1").arg(p), QStringLiteral("CLIENTE %1").arg(p), QStringLiteral("C%1").arg(p)});
        for (int f = 1; f <= 2; ++f)
            Execute(db, QStringLiteral("INSERT INTO PessoaTelefone (Pessoa_Id, Ordem, Numero) VALUES (?, ?, ?)"),
                    {p, f, QStringLiteral("48%1").arg(p * 10 + f, 8, 10, QLatin1Char('0'))});
        Execute(db, QStringLiteral("INSERT INTO PessoaInternet (Pessoa_Id, Ordem, Tipo, Endereco) VALUES (?, 1, 1, ?)"),
                {p, QStringLiteral("c%1@example.com").arg(p)});
        Execute(db, QStringLiteral("INSERT INTO PessoaContato (Pessoa_Id, Ordem, Nome) VALUES (?, 1, ?)"),
                {p, QStringLiteral("CONTATO %1").arg(p)});
    }
    for (int o = 1; o <= kPedidos; ++o) {
        Execute(db, QStringLiteral("INSERT INTO Pedido (Id, UUID, DataEmissao, Vendedor_Id, Cliente_Id) VALUES "
                                   "(?, ?, CURRENT_DATE, 1, ?)"),
                {o, QStringLiteral("ped%1").arg(o), 2 + o % kPessoas});
        for (int i = 0; i < kItens; ++i)
            Execute(db, QStringLiteral("INSERT INTO PedidoItem (Pedido_Id, Produto_Id, Qtd, PrecoVenda, PercDescto) "
                                       "VALUES (?, ?, 2, 10.5, 0)"),
                    {o, 1 + (o + i) % kProdutos});
    }
    Execute(db, QStringLiteral("UPDATE Pedido SET Confirmado = 1"), {});
    db.CommitTrans();
}

// The limit: the same queries, written straight to a stream writer.
class Limite
{
public:
    explicit Limite(TExDatabaseLaz &db) : m_db(db) {}

    qint64 Gravar(qint64 id, const QString &fileName)
    {
        QElapsedTimer timer;
        timer.start();
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        QXmlStreamWriter xml(&buffer);
        xml.writeStartDocument();
        xml.writeStartElement(QStringLiteral("Arquivo"));
        Linhas(xml, Comando(kSQLElementoExportacao + QString::number(id)), QStringLiteral("Exportacao"), {});
        Linhas(xml, Comando(kSQLElementoVendedor + QString::number(ConfigGlobal().Vendedor_Id())),
               QStringLiteral("Vendedor"), {});
        xml.writeStartElement(QStringLiteral("TabelaPessoa"));
        Linhas(xml, Comando(kSQLElementoPessoa), QStringLiteral("Pessoa"), id, [&](const TExValue &pessoaId) {
            Linhas(xml, Comando(kSQLElementoPessoaCliente), QStringLiteral("PessoaCliente"), pessoaId);
            Lista(xml, Comando(kSQLElementoPessoaTelefone), QStringLiteral("PessoaTelefone"), pessoaId);
            Lista(xml, Comando(kSQLElementoPessoaInternet), QStringLiteral("PessoaInternet"), pessoaId);
            Lista(xml, Comando(kSQLElementoPessoaContato), QStringLiteral("PessoaContato"), pessoaId);
            Lista(xml, Comando(kSQLElementoPessoaRef), QStringLiteral("PessoaRef"), pessoaId);
        });
        xml.writeEndElement();
        xml.writeStartElement(QStringLiteral("TabelaPedido"));
        Linhas(xml, Comando(kSQLElementoPedido), QStringLiteral("Pedido"), id, [&](const TExValue &pedidoId) {
            Lista(xml, Comando(kSQLElementoPedidoItem), QStringLiteral("PedidoItem"), pedidoId);
        });
        xml.writeEndElement();
        xml.writeEndElement();
        xml.writeEndDocument();
        buffer.seek(0);
        ZipStreamToFile(buffer, kIntercambioEntrada, fileName, SenhaIntercambio());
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

using BenchTable::Median;
using BenchTable::Ms;

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    ExSetMessageBoxSeam([](TExMessageBoxRequest &) { return mrYes; });

    TestProgramDir dir;
    CreateSchemaDatabase(dir.File(QStringLiteral("Dados.fdb")));
    DM = new TDM(nullptr);
    TExDatabaseLaz &db = *DM->Database();
    QElapsedTimer semeadura;
    semeadura.start();
    Semear(db);
    ConfigGlobal().SetVendedor_Id(1);
    std::printf("seeded %d customers and %d orders of %d items in %.0f ms\n", kPessoas, kPedidos, kItens,
                Ms(semeadura.nsecsElapsed()));

    TExporta exporta;
    QElapsedTimer lote;
    lote.start();
    db.BeginTrans();
    exporta.NovaExportacao();
    db.CommitTrans();
    std::printf("batch recorded in %.0f ms\n", Ms(lote.nsecsElapsed()));

    const QString programa = dir.File(QStringLiteral("Programa.dat"));
    const QString limite = dir.File(QStringLiteral("Limite.dat"));
    Limite loop(db);
    std::vector<double> ratios;
    for (int run = 0; run < runs; ++run) {
        const double tl = Ms(loop.Gravar(exporta.Id(), limite));
        QElapsedTimer timer;
        timer.start();
        exporta.GravarArquivo(programa);
        const double tp = Ms(timer.nsecsElapsed());
        std::printf("run %d: limit %.0f ms (%lld bytes); export %.0f ms (%lld bytes); ratio %.2f\n", run + 1, tl,
                    static_cast<long long>(QFile(limite).size()), tp, static_cast<long long>(QFile(programa).size()),
                    tp / tl);
        ratios.push_back(tp / tl);
    }
    std::printf("median export / limit: %.2f\n", Median(ratios));
    LiberarConfigGlobal();
    delete DM;
    DM = nullptr;
    return 0;
}
