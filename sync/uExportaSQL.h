#pragma once

#include <QString>

// The statements of the export: the pending check, the batch and the element queries.
// Every column has an alias in double quotes so that its name keeps its letter case.

inline constexpr qint64 kImportadoNao = 2;  // Pessoa.Importado of a person registered here
inline constexpr qint64 kConfirmadoSim = 1;

inline const QString kSQLPessoaPendente =
    QStringLiteral("SELECT Id FROM Pessoa WHERE Pessoa.Importado = :Nao   AND NOT EXISTS(SELECT * FROM "
                   "ExportacaoPessoa     WHERE ExportacaoPessoa.Pessoa_Id = Pessoa.Id)");
inline const QString kSQLPedidoPendente =
    QStringLiteral("SELECT Id FROM Pedido WHERE Pedido.Confirmado = :Sim   AND NOT EXISTS(SELECT * FROM "
                   "ExportacaoPedido     WHERE ExportacaoPedido.Pedido_Id = Pedido.Id)");

// The database's one export turn: the row is held by the export's transaction (made
// by the first export).
inline const QString kSQLVezExportacao =
    QStringLiteral("UPDATE OR INSERT INTO ExportacaoTrava (Id) VALUES (1) MATCHING (Id)");

inline const QString kSQLNovaExportacao =
    QStringLiteral("INSERT INTO Exportacao(Id, DataReg, HoraReg) VALUES(NEXT VALUE FOR SQ_Exportacao_Id, "
                   "CURRENT_DATE, CURRENT_TIME) RETURNING Id, DataReg, HoraReg");
inline const QString kSQLNovaExportacaoPedido =
    QStringLiteral("INSERT INTO ExportacaoPedido(Id, Exportacao_Id, Pedido_Id) SELECT NEXT VALUE FOR "
                   "SQ_ExportacaoPedido_Id, :Exportacao_Id, Pedido.Id FROM Pedido WHERE Pedido.Confirmado = :Sim "
                   "AND   NOT EXISTS(SELECT * FROM ExportacaoPedido   WHERE ExportacaoPedido.Pedido_Id = Pedido.Id)");
inline const QString kSQLNovaExportacaoPessoa =
    QStringLiteral("INSERT INTO ExportacaoPessoa(Id, Exportacao_Id, Pessoa_Id) SELECT NEXT VALUE FOR "
                   "SQ_ExportacaoPessoa_Id, :Exportacao_Id, Pessoa.Id FROM Pessoa WHERE Pessoa.Importado = :Nao   "
                   "AND NOT EXISTS(SELECT * FROM ExportacaoPessoa     WHERE ExportacaoPessoa.Pessoa_Id = Pessoa.Id)");
// The batch's rows, taken until its transaction ends, so that none changes under the
// file: another computer's change or reversal of one of them is refused while the
// export runs, and finds it exported afterwards. Only the orders still confirmed and
// the people still registered here are taken; the links to any other are removed.
inline const QString kSQLTomarPedidos =
    QStringLiteral("SELECT Pedido.Id FROM Pedido WHERE Pedido.Confirmado = :Sim AND EXISTS(SELECT 1 FROM "
                   "ExportacaoPedido WHERE ExportacaoPedido.Pedido_Id = Pedido.Id AND "
                   "ExportacaoPedido.Exportacao_Id = :Exportacao_Id) WITH LOCK");
inline const QString kSQLTomarPessoas =
    QStringLiteral("SELECT Pessoa.Id FROM Pessoa WHERE Pessoa.Importado = :Nao AND EXISTS(SELECT 1 FROM "
                   "ExportacaoPessoa WHERE ExportacaoPessoa.Pessoa_Id = Pessoa.Id AND "
                   "ExportacaoPessoa.Exportacao_Id = :Exportacao_Id) WITH LOCK");
inline const QString kSQLSoltarPedidos =
    QStringLiteral("DELETE FROM ExportacaoPedido WHERE ExportacaoPedido.Exportacao_Id = :Exportacao_Id AND NOT "
                   "EXISTS(SELECT 1 FROM Pedido WHERE Pedido.Id = ExportacaoPedido.Pedido_Id AND Pedido.Confirmado = "
                   ":Sim)");
inline const QString kSQLSoltarPessoas =
    QStringLiteral("DELETE FROM ExportacaoPessoa WHERE ExportacaoPessoa.Exportacao_Id = :Exportacao_Id AND NOT "
                   "EXISTS(SELECT 1 FROM Pessoa WHERE Pessoa.Id = ExportacaoPessoa.Pessoa_Id AND Pessoa.Importado = "
                   ":Nao)");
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
