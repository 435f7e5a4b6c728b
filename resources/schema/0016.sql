-- Filas dos clientes e pedidos que esperam a próxima exportação
/* The customers registered here and the confirmed orders that no batch has carried
   yet, a row each, so that an export reads what waits instead of walking every
   customer and order ever recorded. The database keeps them (next version). An export
   takes a row by removing it: another computer that changes that order meanwhile
   meets the removal and is refused until the export ends. Made only where missing, so
   the version can be applied again. */
EXECUTE BLOCK AS
BEGIN
  IF (NOT EXISTS(SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'PEDIDOAEXPORTAR')) THEN
    EXECUTE STATEMENT
      'CREATE TABLE PedidoAExportar (Pedido_Id INTEGER NOT NULL, '
      || 'CONSTRAINT PK_PEDIDOAEXPORTAR PRIMARY KEY (Pedido_Id), '
      || 'CONSTRAINT FK_PEDIDOAEXPORTAR_PEDIDO FOREIGN KEY (Pedido_Id) REFERENCES Pedido (Id) ON DELETE CASCADE)';
  IF (NOT EXISTS(SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'PESSOAAEXPORTAR')) THEN
    EXECUTE STATEMENT
      'CREATE TABLE PessoaAExportar (Pessoa_Id INTEGER NOT NULL, '
      || 'CONSTRAINT PK_PESSOAAEXPORTAR PRIMARY KEY (Pessoa_Id), '
      || 'CONSTRAINT FK_PESSOAAEXPORTAR_PESSOA FOREIGN KEY (Pessoa_Id) REFERENCES Pessoa (Id) ON DELETE CASCADE)';
END^
