#pragma once

#include <QString>

// The statements of the export: the pending check, the batch and the element queries.
// Every column has an alias in double quotes so that its name keeps its letter case.

// Whether a customer or an order waits for a batch: the database keeps a row of each
// that waits (a customer registered here, an order confirmed, that no batch has
// carried), so the check reads those, not the history. One row, one round trip.
inline const QString kSQLHaPendentes = QStringLiteral(
    "SELECT IIF(EXISTS(SELECT 1 FROM PessoaAExportar) OR EXISTS(SELECT 1 FROM PedidoAExportar), 1, 0) FROM "
    "RDB$DATABASE");

// The database's one export turn: the row is held by the export's transaction (made
// by the first export).
inline const QString kSQLVezExportacao =
    QStringLiteral("UPDATE OR INSERT INTO ExportacaoTrava (Id) VALUES (1) MATCHING (Id)");

// The batch in one request: its row, and a link to each order and customer that
// waits. Each is taken by removing its row of the queue, which holds it until the
// batch's transaction ends: another computer's reversal of that order meets the
// removal and is refused; one made before is seen (the row is gone) and the order
// stays out. A customer's row is taken as well, as the customer window's writes take
// it, so that its change waits for the batch. Another computer changing one of them
// right now makes the whole request fail, to be asked again. Gives the batch's Id, date
// and time and the orders and customers linked.
inline const QString kSQLNovaExportacao = QStringLiteral(
    "EXECUTE BLOCK RETURNS (Id INTEGER, DataReg DATE, HoraReg TIME, Pedidos INTEGER, Pessoas INTEGER) AS "
    "DECLARE VARIABLE Linha INTEGER; DECLARE VARIABLE Importado SMALLINT; "
    "BEGIN "
    "  INSERT INTO Exportacao (Id, DataReg, HoraReg) VALUES (NEXT VALUE FOR SQ_Exportacao_Id, CURRENT_DATE, "
    "CURRENT_TIME) RETURNING Id, DataReg, HoraReg INTO :Id, :DataReg, :HoraReg; "
    "  Pedidos = 0; "
    "  FOR SELECT Pedido_Id FROM PedidoAExportar INTO :Linha DO "
    "  BEGIN "
    "    DELETE FROM PedidoAExportar WHERE Pedido_Id = :Linha; "
    "    IF (ROW_COUNT = 1) THEN "
    "    BEGIN "
    "      INSERT INTO ExportacaoPedido (Id, Exportacao_Id, Pedido_Id) VALUES (NEXT VALUE FOR "
    "SQ_ExportacaoPedido_Id, :Id, :Linha); "
    "      Pedidos = Pedidos + 1; "
    "    END "
    "  END "
    "  Pessoas = 0; "
    "  FOR SELECT Pessoa_Id FROM PessoaAExportar INTO :Linha DO "
    "  BEGIN "
    "    DELETE FROM PessoaAExportar WHERE Pessoa_Id = :Linha; "
    "    IF (ROW_COUNT = 1) THEN "
    "    BEGIN "
    "      Importado = NULL; "
    "      SELECT Importado FROM Pessoa WHERE Id = :Linha WITH LOCK INTO :Importado; "
    "      IF (Importado = 2) THEN "
    "      BEGIN "
    "        INSERT INTO ExportacaoPessoa (Id, Exportacao_Id, Pessoa_Id) VALUES (NEXT VALUE FOR "
    "SQ_ExportacaoPessoa_Id, :Id, :Linha); "
    "        Pessoas = Pessoas + 1; "
    "      END "
    "    END "
    "  END "
    "  SUSPEND; "
    "END");
// Read once the batch is committed: the rows the batch removed from the queues are
// cleaned up by the export that removed them, not by whoever reads the queues next
// (the next export's check would pay for a large batch).
inline const QString kSQLRecolherFilas = QStringLiteral(
    "SELECT (SELECT COUNT(*) FROM PedidoAExportar) + (SELECT COUNT(*) FROM PessoaAExportar) FROM RDB$DATABASE");
// A cloud batch whose upload failed: its links go with it.
inline const QString kSQLApagarExportacao = QStringLiteral("DELETE FROM Exportacao WHERE Id = :Id");
inline const QString kSQLDataHoraExportacao =
    QStringLiteral("SELECT DataReg + HoraReg FROM Exportacao WHERE Id = :Id");

// The batch and the salesperson: the number is appended to the text.
inline const QString kSQLElementoExportacao = QStringLiteral(
    "SELECT Id AS \"Id\", DataReg AS \"DataReg\", HoraReg AS \"HoraReg\" FROM Exportacao WHERE Id = ");
inline const QString kSQLElementoVendedor =
    QStringLiteral("SELECT UUID AS \"UUID\", Nome AS \"Nome\" FROM Pessoa WHERE Id = ");

inline const QString kSQLElementoPessoa = QStringLiteral(
    "SELECT Pessoa.Id AS \"Id\", Pessoa.UUID AS \"UUID\", Pessoa.Nome AS \"Nome\", Pessoa.NomeUsual AS "
    "\"NomeUsual\", Pessoa.TipoPessoa AS \"TipoPessoa\", Pessoa.CPF_CNPJ AS \"CPF_CNPJ\", Pessoa.IE AS \"IE\", "
    "Pessoa.IM AS \"IM\", Pessoa.DataInicio AS \"DataInicio\", GrupoPessoa.UUID AS \"GrupoPessoa_UUID\", "
    "Pessoa.Logradouro AS \"Logradouro\", Pessoa.NumImovel AS \"NumImovel\", Pessoa.CompEndereco AS "
    "\"CompEndereco\", Pessoa.Bairro AS \"Bairro\", Pessoa.CEP AS \"CEP\", Localidade.UUID AS \"Localidade_UUID\", "
    "Pessoa.Cliente AS \"Cliente\", Pessoa.DataCad AS \"DataCad\", Pessoa.Aviso AS \"Aviso\", Pessoa.Obs AS \"Obs\" "
    "FROM ExportacaoPessoa JOIN Pessoa ON Pessoa.Id = ExportacaoPessoa.Pessoa_Id LEFT JOIN GrupoPessoa ON "
    "GrupoPessoa.Id = Pessoa.GrupoPessoa_Id LEFT JOIN Localidade ON Pessoa.Localidade_Id = Localidade.Id WHERE "
    "ExportacaoPessoa.Exportacao_Id = :Exportacao_Id ORDER BY Pessoa.Id");
inline const QString kSQLElementoPedido = QStringLiteral(
    "SELECT Pedido.Id AS \"Id\", Pedido.UUID AS \"UUID\", TabelaPreco.UUID AS \"TabelaPreco_UUID\", "
    "Vendedor_Pessoa.UUID AS \"Vendedor_UUID\", Vendedor_Pessoa.CPF_CNPJ AS \"Vendedor_CPF_CNPJ\", "
    "Cliente_Pessoa.UUID AS \"Cliente_UUID\", Cliente_Pessoa.CPF_CNPJ AS \"Cliente_CPF_CNPJ\", Pedido.DataEmissao "
    "AS \"DataEmissao\", Pedido.Obs AS \"Obs\" FROM ExportacaoPedido JOIN Pedido ON Pedido.Id = "
    "ExportacaoPedido.Pedido_Id LEFT JOIN TabelaPreco ON TabelaPreco.Id = Pedido.TabelaPreco_Id LEFT JOIN Pessoa "
    "AS Vendedor_Pessoa ON Vendedor_Pessoa.Id = Pedido.Vendedor_Id LEFT JOIN Pessoa AS Cliente_Pessoa ON "
    "Cliente_Pessoa.Id = Pedido.Cliente_Id WHERE ExportacaoPedido.Exportacao_Id = :Exportacao_Id ORDER BY "
    "Pedido.Id");
// Each element kind under a person or an order, for the whole batch at once: the
// owners of the batch (each once), joined to their rows, ordered by owner and then
// by the row's own key, as the document lists them. The first column is the owner.
inline const QString kSQLLotePessoaFisica = QStringLiteral(
    "SELECT PessoaFisica.Pessoa_Id AS \"Pessoa_Id\", PessoaFisica.RG AS \"RG\", PessoaFisica.Sexo AS \"Sexo\", "
    "PessoaFisica.Pai AS \"Pai\", PessoaFisica.Mae AS \"Mae\", PessoaFisica.EstCivil AS \"EstCivil\", "
    "PessoaFisica.Conjuge AS \"Conjuge\", Profissao.UUID AS \"Profissao_UUID\", PessoaFisica.Trabalho AS "
    "\"Trabalho\" FROM (SELECT DISTINCT Pessoa_Id FROM ExportacaoPessoa WHERE Exportacao_Id = :Exportacao_Id) AS "
    "Lote JOIN PessoaFisica ON PessoaFisica.Pessoa_Id = Lote.Pessoa_Id LEFT JOIN Profissao ON "
    "PessoaFisica.Profissao_Id = Profissao.Id ORDER BY PessoaFisica.Pessoa_Id, PessoaFisica.Id");
inline const QString kSQLLotePessoaCliente = QStringLiteral(
    "SELECT PessoaCliente.Pessoa_Id AS \"Pessoa_Id\", PessoaCliente.TipoImovel AS \"TipoImovel\", "
    "PessoaCliente.ValorRenda AS \"ValorRenda\", PessoaCliente.ValorLimite AS \"ValorLimite\" FROM (SELECT DISTINCT "
    "Pessoa_Id FROM ExportacaoPessoa WHERE Exportacao_Id = :Exportacao_Id) AS Lote JOIN PessoaCliente ON "
    "PessoaCliente.Pessoa_Id = Lote.Pessoa_Id ORDER BY PessoaCliente.Pessoa_Id, PessoaCliente.Id");
inline const QString kSQLLotePessoaTelefone = QStringLiteral(
    "SELECT PessoaTelefone.Pessoa_Id AS \"Pessoa_Id\", PessoaTelefone.Ordem AS \"Ordem\", PessoaTelefone.Numero AS "
    "\"Numero\", PessoaTelefone.Obs AS \"Obs\" FROM (SELECT DISTINCT Pessoa_Id FROM ExportacaoPessoa WHERE "
    "Exportacao_Id = :Exportacao_Id) AS Lote JOIN PessoaTelefone ON PessoaTelefone.Pessoa_Id = Lote.Pessoa_Id ORDER "
    "BY PessoaTelefone.Pessoa_Id, PessoaTelefone.Id");
inline const QString kSQLLotePessoaInternet = QStringLiteral(
    "SELECT PessoaInternet.Pessoa_Id AS \"Pessoa_Id\", PessoaInternet.Ordem AS \"Ordem\", PessoaInternet.Tipo AS "
    "\"Tipo\", PessoaInternet.Endereco AS \"Endereco\", PessoaInternet.Obs AS \"Obs\" FROM (SELECT DISTINCT "
    "Pessoa_Id FROM ExportacaoPessoa WHERE Exportacao_Id = :Exportacao_Id) AS Lote JOIN PessoaInternet ON "
    "PessoaInternet.Pessoa_Id = Lote.Pessoa_Id ORDER BY PessoaInternet.Pessoa_Id, PessoaInternet.Id");
inline const QString kSQLLotePessoaContato = QStringLiteral(
    "SELECT PessoaContato.Pessoa_Id AS \"Pessoa_Id\", PessoaContato.Ordem AS \"Ordem\", PessoaContato.Nome AS "
    "\"Nome\", PessoaContato.Obs AS \"Obs\" FROM (SELECT DISTINCT Pessoa_Id FROM ExportacaoPessoa WHERE "
    "Exportacao_Id = :Exportacao_Id) AS Lote JOIN PessoaContato ON PessoaContato.Pessoa_Id = Lote.Pessoa_Id ORDER BY "
    "PessoaContato.Pessoa_Id, PessoaContato.Id");
inline const QString kSQLLotePessoaRef = QStringLiteral(
    "SELECT PessoaRef.Pessoa_Id AS \"Pessoa_Id\", PessoaRef.Nome AS \"Nome\", PessoaRef.Telefone AS \"Telefone\", "
    "PessoaRef.Obs AS \"Obs\" FROM (SELECT DISTINCT Pessoa_Id FROM ExportacaoPessoa WHERE Exportacao_Id = "
    ":Exportacao_Id) AS Lote JOIN PessoaRef ON PessoaRef.Pessoa_Id = Lote.Pessoa_Id ORDER BY PessoaRef.Pessoa_Id, "
    "PessoaRef.Id");
inline const QString kSQLLotePedidoItem = QStringLiteral(
    "SELECT PedidoItem.Pedido_Id AS \"Pedido_Id\", Produto.UUID AS \"Produto_UUID\", Produto.Descricao AS "
    "\"Produto_Descricao\", PedidoItem.Qtd AS \"Qtd\", PedidoItem.PrecoVenda AS \"PrecoVenda\", "
    "PedidoItem.PercDescto AS \"PercDescto\" FROM (SELECT DISTINCT Pedido_Id FROM ExportacaoPedido WHERE "
    "Exportacao_Id = :Exportacao_Id) AS Lote JOIN PedidoItem ON PedidoItem.Pedido_Id = Lote.Pedido_Id LEFT JOIN "
    "Produto ON PedidoItem.Produto_Id = Produto.Id ORDER BY PedidoItem.Pedido_Id, PedidoItem.Id");

// The sender of a cloud upload: the salesperson.
inline const QString kSQLOrigemNuvem = QStringLiteral(
    "SELECT   COALESCE(Pais.Nome, :Empresa_Pais) AS Pais,   Pessoa.CPF_CNPJ AS Docto,   COALESCE(Pessoa.NomeUsual, "
    "Pessoa.Nome) AS Nome,   Pessoa.Email FROM Pessoa LEFT JOIN Localidade ON Localidade.Id = Pessoa.Localidade_Id "
    "LEFT JOIN UF ON UF.Id = Localidade.UF_Id LEFT JOIN Pais ON Pais.Id = UF.Pais_Id WHERE Pessoa.Id = :Vendedor_Id");
