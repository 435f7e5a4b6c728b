// The shipped schema on a real embedded database: tables, generators and keys.
#include "SchemaDatabase.h"

#include <gmock/gmock.h>

using ::testing::HasSubstr;

namespace {

// One expected table: its name as the catalogue stores it, in capitals, and its columns in
// position order.
struct TableColumns
{
    const char *Table;
    QStringList Columns;
};

// The columns the windows, the import and the export use.
const TableColumns kTables[] = {
    {"CONFIG", {"NOME", "VALOR", "MD5"}},
    {"PAIS", {"ID", "UUID", "CODIGO", "NOME", "IMPORTADO"}},
    {"UF", {"ID", "UUID", "CODIGO", "NOME", "SIGLA", "PAIS_ID", "IMPORTADO"}},
    {"LOCALIDADE", {"ID", "UUID", "CODIGO", "NOME", "UF_ID", "IMPORTADO"}},
    {"PROFISSAO", {"ID", "UUID", "CODIGO", "NOME", "IMPORTADO"}},
    {"GRUPOPESSOA", {"ID", "UUID", "CODIGO", "NOME", "IMPORTADO"}},
    {"PESSOA", {"ID", "CODIGO", "UUID", "NOME", "NOMEUSUAL", "TIPOPESSOA", "CPF_CNPJ", "IE", "IM", "DATAINICIO",
                "GRUPOPESSOA_ID", "CLIENTE", "DATACAD", "CEP", "LOGRADOURO", "NUMIMOVEL", "COMPENDERECO", "BAIRRO",
                "LOCALIDADE_ID", "AVISO", "OBS", "IMPORTADO", "TELEFONE", "EMAIL"}},
    {"PESSOAFISICA", {"ID", "PESSOA_ID", "RG", "SEXO", "PAI", "MAE", "ESTCIVIL", "CONJUGE", "PROFISSAO_ID", "TRABALHO"}},
    {"PESSOACLIENTE", {"ID", "PESSOA_ID", "TIPOIMOVEL", "VALORRENDA", "VALORLIMITE"}},
    {"PESSOATELEFONE", {"ID", "PESSOA_ID", "ORDEM", "NUMERO", "OBS"}},
    {"PESSOAINTERNET", {"ID", "PESSOA_ID", "ORDEM", "TIPO", "ENDERECO", "OBS"}},
    {"PESSOACONTATO", {"ID", "PESSOA_ID", "ORDEM", "NOME", "OBS"}},
    {"PESSOAREF", {"ID", "PESSOA_ID", "NOME", "TELEFONE", "OBS"}},
    {"TABELAPRECO", {"ID", "UUID", "CODIGO", "NOME", "COEFICIENTE", "IMPORTADO"}},
    {"FABRICANTE", {"ID", "UUID", "CODIGO", "NOME", "IMPORTADO"}},
    {"GRUPOPRODUTO", {"ID", "UUID", "CODIGO", "NOME", "IMPORTADO"}},
    {"PRODUTO", {"ID", "UUID", "CODIGO", "CODIGOBARRAS", "REFERENCIA", "DESCRICAO", "UNIDADE", "FABRICANTE_ID",
                 "GRUPOPRODUTO_ID", "PRECOCUSTO", "PRECOVENDA", "AVISO", "IMPORTADO"}},
    {"TABELAPRECOPROD", {"ID", "TABELAPRECO_ID", "PRODUTO_ID", "COEFICIENTE", "IMPORTADO"}},
    {"PROMOCAO", {"ID", "TABELAPRECO_ID", "PRODUTO_ID", "COEFICIENTE", "DATAINICIAL", "DATAFINAL", "IMPORTADO"}},
    {"PEDIDO", {"ID", "UUID", "DATAEMISSAO", "TABELAPRECO_ID", "VENDEDOR_ID", "CLIENTE_ID", "CONFIRMADO", "OBS",
                "QTDITEM", "TOTALQTD", "TOTALDESCTO", "TOTALVENDA"}},
    {"PEDIDOITEM", {"ID", "PEDIDO_ID", "PRODUTO_ID", "QTD", "PRECOVENDA", "PERCDESCTO", "SEMDESCTO", "TOTALVENDA"}},
    {"EXPORTACAO", {"ID", "DATAREG", "HORAREG"}},
    {"EXPORTACAOPESSOA", {"ID", "EXPORTACAO_ID", "PESSOA_ID"}},
    {"EXPORTACAOPEDIDO", {"ID", "EXPORTACAO_ID", "PEDIDO_ID"}},
};

// Tables whose rows get a UUID when none is given. Pedido is checked separately, since its inserts
// below also give a date and an existing customer.
const char *const kUuidTables[] = {"Pais", "UF", "Localidade", "Profissao", "GrupoPessoa", "Pessoa",
                                   "TabelaPreco", "Fabricante", "GrupoProduto", "Produto"};

} // namespace

TEST_F(SchemaTest, EveryTableHasItsColumnsAndEveryKeyedTableItsGenerator)
{
    for (const auto &t : kTables) {
        QStringList columns;
        // Columns are read in RDB$FIELD_POSITION order. A column added, dropped or moved therefore
        // fails the comparison, and the table's name is printed with it.
        auto q = Exec("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = ?"
                      " ORDER BY RDB$FIELD_POSITION",
                      {t.Table});
        for (; !q->Eof(); q->Next())
            columns << q->Field(0).AsString();
        EXPECT_EQ(columns, t.Columns) << t.Table;
        // A table whose first column is ID must have a generator named SQ_<table>_ID. CONFIG,
        // whose first column is NOME, is skipped.
        if (t.Columns.first() == "ID") {
            EXPECT_EQ(Scalar("SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = ?",
                             {QStringLiteral("SQ_%1_ID").arg(t.Table)}).AsInteger(), 1)
                << t.Table;
        }
    }
    // SP_ROUND must exist as a stored procedure, looked up under the upper-case name the catalogue
    // keeps.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = 'SP_ROUND'").AsInteger(), 1);
}

TEST_F(SchemaTest, RowsWithoutIdTakeTheNextValueOfTheirTablesGenerator)
{
    // The import's own statements, which never name Id.
    Exec("UPDATE OR INSERT INTO Pais(UUID, Codigo, Nome, Importado) VALUES('P-1', '55', 'BRASIL', 1) MATCHING(UUID)");
    Exec("UPDATE OR INSERT INTO Pais(UUID, Codigo, Nome, Importado) VALUES('P-2', '1', 'EUA', 1) MATCHING(UUID)");
    // The repeated P-1 matches on UUID and updates row 1 instead of inserting a third row.
    Exec("UPDATE OR INSERT INTO Pais(UUID, Codigo, Nome, Importado) VALUES('P-1', '55', 'BRASIL', 1) MATCHING(UUID)");
    EXPECT_EQ(Scalar("SELECT LIST(Id || '=' || UUID, ',') FROM (SELECT Id, UUID FROM Pais ORDER BY Id)").AsString(),
              "1=P-1,2=P-2");
    // GEN_ID with step 0 reads the generator without moving it. It reads 2, so the matched update
    // drew no value.
    EXPECT_EQ(Scalar("SELECT GEN_ID(SQ_Pais_Id, 0) FROM RDB$DATABASE").AsInteger(), 2);

    Exec("INSERT INTO Pessoa(Id, Nome) VALUES(NEXT VALUE FOR SQ_Pessoa_Id, 'A')");
    // With Id left out, a trigger fills it from SQ_Pessoa_Id. After the 1 drawn explicitly, the
    // next value is 2.
    Exec("INSERT INTO Pessoa(Nome) VALUES('B')");
    Exec("INSERT INTO Pessoa(Id, Nome) VALUES(50, 'C')");  // a given Id stays
    EXPECT_EQ(Scalar("SELECT LIST(Id, ',') FROM (SELECT Id FROM Pessoa ORDER BY Id)").AsString(), "1,2,50");

    Exec("UPDATE OR INSERT INTO PessoaFisica(Pessoa_Id, RG) VALUES(2, '1') MATCHING(Pessoa_Id)");
    Exec("UPDATE OR INSERT INTO PessoaFisica(Pessoa_Id, RG) VALUES(2, '2') MATCHING(Pessoa_Id)");
    // The second statement matched Pessoa_Id 2 and replaced RG, so one row remains, with generated
    // Id 1.
    EXPECT_EQ(Scalar("SELECT Id || ':' || RG FROM PessoaFisica").AsString(), "1:2");

    Exec("INSERT INTO Produto(UUID, Codigo) VALUES('X', '1')");
    Exec("INSERT INTO TabelaPreco(UUID, Codigo, Coeficiente) VALUES('T', 1, 1)");
    Exec("INSERT INTO TabelaPrecoProd(Produto_Id, TabelaPreco_Id, Coeficiente, Importado) VALUES(1, 1, 0.9, 1)");
    Exec("UPDATE OR INSERT INTO Promocao(Produto_Id, TabelaPreco_Id, Coeficiente, DataInicial, DataFinal, Importado)"
         " VALUES(1, 1, 0.8, '1899-12-30', '1899-12-30', 1) MATCHING(Produto_Id, TabelaPreco_Id)");
    Exec("INSERT INTO Exportacao(Id, DataReg, HoraReg) VALUES(NEXT VALUE FOR SQ_Exportacao_Id, CURRENT_DATE, CURRENT_TIME)");
    // Each of the three tables drew Id 1 from its own generator, so the three concatenated read
    // 111.
    EXPECT_EQ(Scalar("SELECT (SELECT Id FROM TabelaPrecoProd) || (SELECT Id FROM Promocao) || (SELECT Id FROM Exportacao)"
                     " FROM RDB$DATABASE").AsString(), "111");
}

TEST_F(SchemaTest, EveryMainRecordGetsAUniqueUuid)
{
    for (const char *table : kUuidTables) {
        // Two rows without a UUID and one with a given UUID must all differ. The generated ones
        // must be 36 characters long, the same length as the given one.
        Exec(QStringLiteral("INSERT INTO %1(Importado) VALUES(1)").arg(table));
        Exec(QStringLiteral("INSERT INTO %1(Importado) VALUES(1)").arg(table));
        Exec(QStringLiteral("INSERT INTO %1(UUID) VALUES('D9D0BD4C-0C36-4E4B-9D8B-5E2C2AB3B6F1')").arg(table));
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(DISTINCT UUID) FROM %1").arg(table)).AsInteger(), 3) << table;
        EXPECT_EQ(Scalar(QStringLiteral("SELECT MIN(CHAR_LENGTH(UUID)) FROM %1").arg(table)).AsInteger(), 36) << table;
        const QString duplicate =
            QStringLiteral("INSERT INTO %1(UUID) VALUES('D9D0BD4C-0C36-4E4B-9D8B-5E2C2AB3B6F1')").arg(table);
        // A second row with the same given UUID is refused by a unique constraint whose name
        // starts with UQ_. The check runs for each table in the list.
        EXPECT_THAT(ErrorOf([&] { Exec(duplicate); }).toStdString(), HasSubstr("UQ_")) << table;
    }
    Exec("INSERT INTO Pessoa(Id, Nome) VALUES(100, 'CLIENTE')");
    // A given UUID is kept even at one character. Only the omitted one is generated.
    Exec("INSERT INTO Pedido(DataEmissao, Cliente_Id, UUID) VALUES(CURRENT_DATE, 100, 'U')");
    Exec("INSERT INTO Pedido(DataEmissao, Cliente_Id) VALUES(CURRENT_DATE, 100)");
    EXPECT_EQ(Scalar("SELECT COUNT(DISTINCT UUID) FROM Pedido").AsInteger(), 2);
    EXPECT_THAT(
        ErrorOf([&] { Exec("INSERT INTO Pedido(DataEmissao, Cliente_Id, UUID) VALUES(CURRENT_DATE, 100, 'U')"); })
            .toStdString(),
        HasSubstr("UQ_PEDIDO_UUID"));
}

TEST_F(SchemaTest, CustomerWithOrdersCannotBeDeletedAndFailsOnFkPedidoCliente)
{
    Exec("INSERT INTO Pessoa(Id, Nome) VALUES(1, 'VENDEDOR')");
    Exec("INSERT INTO Pessoa(Id, Nome) VALUES(2, 'CLIENTE')");
    Exec("INSERT INTO Pedido(Id, DataEmissao, Vendedor_Id, Cliente_Id) VALUES(1, CURRENT_DATE, 1, 2)");
    // An order of customer 2 keeps the person from being deleted, and the engine's message names
    // the constraint.
    EXPECT_THAT(ErrorOf([&] { Exec("DELETE FROM Pessoa WHERE Id = 2"); }).toStdString(),
                HasSubstr("violation of FOREIGN KEY constraint \"FK_PEDIDO_CLIENTE\""));
    // The same constraint refuses an order whose customer, 99, does not exist.
    EXPECT_THAT(
        ErrorOf([&] { Exec("INSERT INTO Pedido(Id, DataEmissao, Cliente_Id) VALUES(2, CURRENT_DATE, 99)"); })
            .toStdString(),
        HasSubstr("FK_PEDIDO_CLIENTE"));
    // Without its orders the customer goes, and with him his sub-records.
    Exec("DELETE FROM Pedido WHERE Id = 1");
    Exec("INSERT INTO PessoaTelefone(Pessoa_Id, Numero) VALUES(2, '1')");
    Exec("INSERT INTO PessoaFisica(Pessoa_Id) VALUES(2)");
    Exec("INSERT INTO PessoaRef(Pessoa_Id, Nome) VALUES(2, 'R')");
    // With the order gone the delete passes, and the person's phone, PessoaFisica and PessoaRef
    // rows go with it, as the zero count below shows.
    Exec("DELETE FROM Pessoa WHERE Id = 2");
    EXPECT_EQ(Scalar("SELECT (SELECT COUNT(*) FROM PessoaTelefone) + (SELECT COUNT(*) FROM PessoaFisica)"
                     " + (SELECT COUNT(*) FROM PessoaRef) FROM RDB$DATABASE").AsInteger(), 0);
}

TEST_F(SchemaTest, ExportedCustomerCannotBeDeletedAndMayBeLinkedToSeveralBatches)
{
    Exec("INSERT INTO Pessoa(Id, Nome, Importado) VALUES(1, 'CLIENTE', 2)");
    Exec("INSERT INTO Pessoa(Id, Nome, Importado) VALUES(2, 'OUTRO', 1)");
    Exec("INSERT INTO Exportacao(DataReg, HoraReg) VALUES(CURRENT_DATE, CURRENT_TIME)");
    Exec("INSERT INTO Exportacao(DataReg, HoraReg) VALUES(CURRENT_DATE, CURRENT_TIME)");
    // Only person 1 has Importado 2, so a single link goes into batch 1, its Id drawn from the
    // generator.
    Exec("INSERT INTO ExportacaoPessoa(Id, Exportacao_Id, Pessoa_Id)"
         " SELECT NEXT VALUE FOR SQ_ExportacaoPessoa_Id, 1, Pessoa.Id FROM Pessoa WHERE Pessoa.Importado = 2");
    // The merge of duplicate people moves links onto a person already linked.
    Exec("INSERT INTO ExportacaoPessoa(Exportacao_Id, Pessoa_Id) VALUES(2, 2)");
    // Moving person 2's link onto person 1 gives person 1 two links, one per batch, and nothing
    // refuses a second link for the same person.
    Exec("UPDATE ExportacaoPessoa SET Pessoa_Id = 1 WHERE Pessoa_Id = 2");
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ExportacaoPessoa WHERE Pessoa_Id = 1").AsInteger(), 2);

    // A person linked to a batch cannot be deleted: the foreign key refuses it and the row stays.
    EXPECT_THAT(ErrorOf([&] { Exec("DELETE FROM Pessoa WHERE Id = 1"); }).toStdString(),
                HasSubstr("FK_EXPORTACAOPESSOA_PESSOA"));
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Pessoa WHERE Id = 1").AsInteger(), 1);
    // Person 2 has no link left after the move, so it is deleted without error.
    Exec("DELETE FROM Pessoa WHERE Id = 2");
}

TEST_F(SchemaTest, ConfigRowsAreWrittenAsTheSettingsStoreWritesThem)
{
    // 3000 copies of a non-ASCII character must fit in Valor. The length check below counts
    // characters, not bytes.
    Exec("UPDATE OR INSERT INTO Config(Nome, Valor, MD5) VALUES(?, ?, ?) MATCHING(Nome)",
        {"PedidoRodape", QString(3000, QChar(0x00E7)), "0123456789abcdef0123456789abcdef"});
    const char *versao = "MERGE INTO Config USING RDB$DATABASE ON Config.Nome = ? "
                         "WHEN MATCHED AND Config.Valor = ? THEN UPDATE SET Valor = ?, MD5 = ? "
                         "WHEN NOT MATCHED THEN INSERT (Nome, Valor, MD5) VALUES (?, ?, ?)";
    // The MERGE updates only when the stored Valor equals the expected old value, and inserts when
    // no row exists. Here there is none, so 7 is inserted.
    Exec(versao, {"VersaoBancoDados", "6", "7", "x", "VersaoBancoDados", "7", "x"});
    // Valor is the expected 7, so it becomes 8.
    Exec(versao, {"VersaoBancoDados", "7", "8", "x", "VersaoBancoDados", "8", "x"});
    // The expected 7 no longer matches the stored 8, so the row stays as it is.
    Exec(versao, {"VersaoBancoDados", "7", "9", "x", "VersaoBancoDados", "9", "x"});  // not over 8
    EXPECT_EQ(Scalar("SELECT Valor FROM Config WHERE Nome = 'VersaoBancoDados'").AsString(), "8");
    EXPECT_EQ(Scalar("SELECT CHAR_LENGTH(Valor) FROM Config WHERE Nome = 'PedidoRodape'").AsInteger(), 3000);
}

TEST_F(SchemaTest, OrdersWithoutAStateBecomeNotConfirmedAndNewOrdersStartNotConfirmed)
{
    // An order saved under the earlier schema, where the state could stay empty.
    Exec("ALTER TABLE Pedido ALTER COLUMN Confirmado DROP NOT NULL");
    // With the NOT NULL and the default both gone, order 1 can be saved with no state.
    Exec("ALTER TABLE Pedido ALTER COLUMN Confirmado DROP DEFAULT");
    Exec("INSERT INTO Pessoa(Id, Nome) VALUES(1, 'CLIENTE')");
    Exec("INSERT INTO Pedido(Id, DataEmissao, Cliente_Id) VALUES(1, CURRENT_DATE, 1)");
    Exec("INSERT INTO Pedido(Id, DataEmissao, Cliente_Id, Confirmado) VALUES(2, CURRENT_DATE, 1, 1)");
    Exec("UPDATE VersaoTeste SET Versao = 7");

    // The update must turn the empty state into 2 and leave the given 1 alone.
    ApplyShippedUpdate(*db);
    EXPECT_EQ(Scalar("SELECT LIST(Id || '=' || Confirmado, ',') FROM (SELECT Id, Confirmado FROM Pedido ORDER BY Id)")
                  .AsString(),
              "1=2,2=1");
    Exec("INSERT INTO Pedido(Id, DataEmissao, Cliente_Id) VALUES(3, CURRENT_DATE, 1)");
    // The default 2 is back for orders inserted without a state.
    EXPECT_EQ(Scalar("SELECT Confirmado FROM Pedido WHERE Id = 3").AsInteger(), 2);
    // The NOT NULL is back too, and the refusal names the column.
    EXPECT_THAT(ErrorOf([&] { Exec("UPDATE Pedido SET Confirmado = NULL WHERE Id = 1"); }).toStdString(), HasSubstr("CONFIRMADO"));
}
