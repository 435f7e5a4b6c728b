-- Cada pedido e cliente em uma só exportação e códigos de clientes sem repetição
/* Two computers on one server. An export takes the one row of ExportacaoTrava for
   its batch, so one export at a time writes a batch, and an order is linked to one
   batch only; two customers registered here never share a code. (A person may stand
   in more than one batch: the import merges duplicate people into one, links and
   all.) What earlier exports or registrations left against these rules is mended
   first, so that the keys can be made: an order linked to more than one batch stays
   in the first batch only, and a customer registered here whose code another one
   registered here took first gets the next free code. Each piece is made only where
   it is missing, so the version can be applied again. */
EXECUTE BLOCK AS
  DECLARE VARIABLE vId INTEGER;
BEGIN
  IF (NOT EXISTS(SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'EXPORTACAOTRAVA')) THEN
    EXECUTE STATEMENT
      'CREATE TABLE ExportacaoTrava (Id SMALLINT NOT NULL, CONSTRAINT PK_EXPORTACAOTRAVA PRIMARY KEY (Id))';

  DELETE FROM ExportacaoPedido
  WHERE EXISTS(SELECT 1 FROM ExportacaoPedido Primeiro
               WHERE Primeiro.Pedido_Id = ExportacaoPedido.Pedido_Id
                 AND (Primeiro.Exportacao_Id < ExportacaoPedido.Exportacao_Id
                      OR (Primeiro.Exportacao_Id = ExportacaoPedido.Exportacao_Id
                          AND Primeiro.Id < ExportacaoPedido.Id)));
  IF (NOT EXISTS(SELECT 1 FROM RDB$RELATION_CONSTRAINTS WHERE RDB$CONSTRAINT_NAME = 'UQ_EXPORTACAOPEDIDO_PEDIDO')) THEN
    EXECUTE STATEMENT 'ALTER TABLE ExportacaoPedido ADD CONSTRAINT UQ_EXPORTACAOPEDIDO_PEDIDO UNIQUE (Pedido_Id)';

  /* Codes of customers registered here (Importado 2); the back office's own codes
     come with its files and are left as it sends them. */
  FOR SELECT Pessoa.Id FROM Pessoa
      WHERE Pessoa.Importado = 2
        AND EXISTS(SELECT 1 FROM Pessoa Primeira
                   WHERE Primeira.Importado = 2 AND Primeira.Codigo = Pessoa.Codigo AND Primeira.Id < Pessoa.Id)
      ORDER BY Pessoa.Id
      INTO :vId
  DO
    UPDATE Pessoa SET Codigo = (SELECT COALESCE(MAX(Codigo), 0) + 1 FROM Pessoa) WHERE Id = :vId;
  IF (NOT EXISTS(SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'UQ_PESSOA_CODIGO_LOCAL')) THEN
    EXECUTE STATEMENT
      'CREATE UNIQUE INDEX UQ_PESSOA_CODIGO_LOCAL ON Pessoa COMPUTED BY (CASE WHEN Importado = 2 THEN Codigo END)';
END^
