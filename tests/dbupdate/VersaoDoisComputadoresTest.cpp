// The shipped version that lets the computers of a shop share one database, applied to
// a database whose earlier exports and registrations broke its rules.
#include "ExDBUpdateItems.h"
#include "SchemaDatabase.h"
#include "UpdateScript.h"

namespace {

using VersaoDoisComputadores = SchemaTest;

QString ScriptDaVersao(const QString &descricao)
{
    TExDBUpdateItems items;
    items.LoadFromFile(ShippedUpdateFile());
    for (items.First(); !items.Eof(); items.Next())
        if (items.Description() == descricao)
            return items.Script();
    ADD_FAILURE() << "no version " << descricao.toStdString();
    return QString();
}

QString Lista(TExDatabaseLaz &db, const QString &sql)
{
    return Scalar(db, QStringLiteral("SELECT LIST(Linha, ' ') FROM (%1)").arg(sql)).AsString();
}

} // namespace

// An order linked to two batches stays in its first batch only; a person keeps every
// link (the import merges duplicate people, links and all); customers registered here
// that shared a code take free codes, the first registered keeping its own, while the
// back office's codes stay as it sent them. Applied again, the version changes nothing.
TEST_F(VersaoDoisComputadores, ADatabaseWithOrdersSentTwiceAndSharedCodesIsMendedAndGetsItsKeys)
{
    const QString script = ScriptDaVersao(
        QStringLiteral("Cada pedido e cliente em uma só exportação e códigos de clientes sem repetição"));
    ASSERT_FALSE(script.isEmpty());
    // The database as the version finds it: without what it makes, with what it forbids.
    for (const char *sql : {"DROP INDEX UQ_PESSOA_CODIGO_LOCAL",
                            "ALTER TABLE ExportacaoPedido DROP CONSTRAINT UQ_EXPORTACAOPEDIDO_PEDIDO",
                            "DROP TABLE ExportacaoTrava"})
        Exec(*db, QString::fromLatin1(sql));
    for (const char *sql :
         {"INSERT INTO Pessoa (Id, UUID, Codigo, Nome, Importado) VALUES (1, 'p1', 7, 'PRIMEIRA', 2)",
          "INSERT INTO Pessoa (Id, UUID, Codigo, Nome, Importado) VALUES (2, 'p2', 7, 'SEGUNDA', 2)",
          "INSERT INTO Pessoa (Id, UUID, Codigo, Nome, Importado) VALUES (3, 'p3', 7, 'DA EMPRESA', 1)",
          "INSERT INTO Pessoa (Id, UUID, Codigo, Nome, Importado) VALUES (4, 'p4', 9, 'OUTRA', 2)",
          "INSERT INTO Pessoa (Id, UUID, Codigo, Nome, Importado) VALUES (5, 'p5', 7, 'TERCEIRA', 2)",
          "INSERT INTO Pessoa (Id, UUID, Codigo, Nome, Importado) VALUES (6, 'p6', 50, 'ANTIGA', 0)",
          "INSERT INTO Pedido (Id, UUID, DataEmissao, Cliente_Id, Confirmado) VALUES (100, 'd100', CURRENT_DATE, 1, 1)",
          "INSERT INTO Pedido (Id, UUID, DataEmissao, Cliente_Id, Confirmado) VALUES (101, 'd101', CURRENT_DATE, 1, 1)",
          "INSERT INTO Exportacao (Id, DataReg, HoraReg) VALUES (1, CURRENT_DATE, CURRENT_TIME)",
          "INSERT INTO Exportacao (Id, DataReg, HoraReg) VALUES (2, CURRENT_DATE, CURRENT_TIME)",
          // Two computers sent order 100 at once; the second batch's link came first.
          "INSERT INTO ExportacaoPedido (Id, Exportacao_Id, Pedido_Id) VALUES (1, 2, 100)",
          "INSERT INTO ExportacaoPedido (Id, Exportacao_Id, Pedido_Id) VALUES (2, 1, 100)",
          "INSERT INTO ExportacaoPedido (Id, Exportacao_Id, Pedido_Id) VALUES (3, 2, 101)",
          "INSERT INTO ExportacaoPessoa (Id, Exportacao_Id, Pessoa_Id) VALUES (1, 1, 1)",
          "INSERT INTO ExportacaoPessoa (Id, Exportacao_Id, Pessoa_Id) VALUES (2, 2, 1)"})
        Exec(*db, QString::fromLatin1(sql));

    const QString links = QStringLiteral("SELECT Pedido_Id || '>' || Exportacao_Id AS Linha FROM ExportacaoPedido "
                                         "ORDER BY Pedido_Id");
    const QString pessoas = QStringLiteral("SELECT Pessoa_Id || '>' || Exportacao_Id AS Linha FROM ExportacaoPessoa "
                                           "ORDER BY Id");
    const QString codigos = QStringLiteral("SELECT Id || '=' || Codigo AS Linha FROM Pessoa ORDER BY Id");
    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez);
        ApplyUpdateScript(*db, script);
        EXPECT_EQ(Lista(*db, links), "100>1 101>2");
        EXPECT_EQ(Lista(*db, pessoas), "1>1 1>2");
        EXPECT_EQ(Lista(*db, codigos), "1=7 2=51 3=7 4=9 5=52 6=50");
        EXPECT_EQ(Scalar(*db, "SELECT COUNT(*) FROM ExportacaoTrava").AsInteger(), 0);
    }

    // The keys hold from now on: a second link of an order, a code of a customer
    // registered here; the back office may still send any code.
    const auto codigo = [](const DbError &e) { return e.GDSErrorCode; };
    EXPECT_EQ(codigo(DbErrorOf(
                  [&] { Exec(*db, "INSERT INTO ExportacaoPedido (Exportacao_Id, Pedido_Id) VALUES (1, 101)"); })),
              335544665);  // violation of PRIMARY or UNIQUE KEY constraint
    EXPECT_EQ(codigo(DbErrorOf([&] {
                  Exec(*db, "INSERT INTO Pessoa (Id, UUID, Codigo, Nome, Importado) VALUES (7, 'p7', 9, 'NOVA', 2)");
              })),
              335544349);  // attempt to store duplicate value in unique index
    Exec(*db, "INSERT INTO Pessoa (Id, UUID, Codigo, Nome, Importado) VALUES (8, 'p8', 9, 'DA EMPRESA', 1)");
}

// The export's queues, made on a database whose customers and orders wait: each
// confirmed order and each customer registered here that no batch names waits, and
// nothing else; applied again, the versions change nothing. From then on the database
// keeps them: a reversal and a confirmation, a customer imported, a link made or taken
// back (a cloud batch whose upload failed).
TEST_F(VersaoDoisComputadores, TheExportsQueuesHoldWhatWaitsWhenMadeAndAreKeptAfterwards)
{
    const QString tabelas = ScriptDaVersao(QStringLiteral("Filas dos clientes e pedidos que esperam a próxima exportação"));
    const QString gatilhos = ScriptDaVersao(QStringLiteral("Filas da exportação mantidas pelo banco de dados"));
    ASSERT_FALSE(tabelas.isEmpty());
    ASSERT_FALSE(gatilhos.isEmpty());
    // The database as the versions find it.
    for (const char *sql : {"DROP TRIGGER TR_PEDIDO_AEXPORTAR", "DROP TRIGGER TR_PESSOA_AEXPORTAR",
                            "DROP TRIGGER TR_EXPORTACAOPEDIDO_AEXPORTAR", "DROP TRIGGER TR_EXPORTACAOPESSOA_AEXPORTAR",
                            "DROP TABLE PedidoAExportar", "DROP TABLE PessoaAExportar"})
        Exec(*db, QString::fromLatin1(sql));
    for (const char *sql :
         {"INSERT INTO Pessoa (Id, UUID, Codigo, Nome, Importado) VALUES (1, 'p1', 1, 'DAQUI', 2)",
          "INSERT INTO Pessoa (Id, UUID, Codigo, Nome, Importado) VALUES (2, 'p2', 2, 'DAQUI ENVIADA', 2)",
          "INSERT INTO Pessoa (Id, UUID, Codigo, Nome, Importado) VALUES (3, 'p3', 3, 'DA EMPRESA', 1)",
          "INSERT INTO Pedido (Id, UUID, DataEmissao, Cliente_Id, Confirmado) VALUES (100, 'd100', CURRENT_DATE, 3, 1)",
          "INSERT INTO Pedido (Id, UUID, DataEmissao, Cliente_Id, Confirmado) VALUES (101, 'd101', CURRENT_DATE, 3, 1)",
          "INSERT INTO Pedido (Id, UUID, DataEmissao, Cliente_Id, Confirmado) VALUES (102, 'd102', CURRENT_DATE, 3, 2)",
          "INSERT INTO Exportacao (Id, DataReg, HoraReg) VALUES (1, CURRENT_DATE, CURRENT_TIME)",
          "INSERT INTO ExportacaoPedido (Id, Exportacao_Id, Pedido_Id) VALUES (1, 1, 101)",
          "INSERT INTO ExportacaoPessoa (Id, Exportacao_Id, Pessoa_Id) VALUES (1, 1, 2)"})
        Exec(*db, QString::fromLatin1(sql));

    const QString pedidos = QStringLiteral("SELECT Pedido_Id AS Linha FROM PedidoAExportar ORDER BY Pedido_Id");
    const QString pessoas = QStringLiteral("SELECT Pessoa_Id AS Linha FROM PessoaAExportar ORDER BY Pessoa_Id");
    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez);
        ApplyUpdateScript(*db, tabelas);
        ApplyUpdateScript(*db, gatilhos);
        EXPECT_EQ(Lista(*db, pedidos), "100");
        EXPECT_EQ(Lista(*db, pessoas), "1");
    }

    const struct
    {
        const char *Caso;
        const char *Sql;
        const char *Pedidos, *Pessoas;
    } passos[] = {
        {"a reversal", "UPDATE Pedido SET Confirmado = 2 WHERE Id = 100", "", "1"},
        {"a confirmation", "UPDATE Pedido SET Confirmado = 1 WHERE Id = 102", "102", "1"},
        {"a change that confirms nothing", "UPDATE Pedido SET Obs = 'X' WHERE Id = 101", "102", "1"},
        {"a customer registered here", "INSERT INTO Pessoa (Id, UUID, Codigo, Nome, Importado) VALUES "
                                       "(4, 'p4', 4, 'NOVA', 2)",
         "102", "1 4"},
        {"a customer the company's file carries", "UPDATE Pessoa SET Importado = 1 WHERE Id = 4", "102", "1"},
        {"a batch that links them", "INSERT INTO Exportacao (Id, DataReg, HoraReg) VALUES (2, CURRENT_DATE, "
                                    "CURRENT_TIME)",
         "102", "1"},
        {"its order's link", "INSERT INTO ExportacaoPedido (Id, Exportacao_Id, Pedido_Id) VALUES (2, 2, 102)", "", "1"},
        {"its customer's link", "INSERT INTO ExportacaoPessoa (Id, Exportacao_Id, Pessoa_Id) VALUES (2, 2, 1)", "", ""},
        {"the batch taken back", "DELETE FROM Exportacao WHERE Id = 2", "102", "1"},
        {"an order deleted", "DELETE FROM Pedido WHERE Id = 102", "", "1"},
    };
    for (const auto &p : passos) {
        SCOPED_TRACE(p.Caso);
        Exec(*db, QString::fromUtf8(p.Sql));
        EXPECT_EQ(Lista(*db, pedidos), p.Pedidos);
        EXPECT_EQ(Lista(*db, pessoas), p.Pessoas);
    }
}
