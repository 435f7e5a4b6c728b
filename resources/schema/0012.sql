-- Índices compostos e de ordem para a importação, a exportação e as buscas
/* Each index is made only where it is missing, so the version can be applied again. */
EXECUTE BLOCK AS
BEGIN
  /* Promotions and price coefficients are matched on product and price table; the
     price table's own index holds two or three values, so on its own it walks a
     third of the table for every product. */
  IF (NOT EXISTS(SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'IX_PROMOCAO_PRODUTO_TABELA')) THEN
    EXECUTE STATEMENT 'CREATE INDEX IX_PROMOCAO_PRODUTO_TABELA ON Promocao (Produto_Id, TabelaPreco_Id)';
  IF (NOT EXISTS(SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'IX_TABELAPRECOPROD_PRODUTO')) THEN
    EXECUTE STATEMENT 'CREATE INDEX IX_TABELAPRECOPROD_PRODUTO ON TabelaPrecoProd (Produto_Id, TabelaPreco_Id)';
  /* The import matches contacts and references on person and name. */
  IF (NOT EXISTS(SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'IX_PESSOACONTATO_NOME')) THEN
    EXECUTE STATEMENT 'CREATE INDEX IX_PESSOACONTATO_NOME ON PessoaContato (Pessoa_Id, Nome)';
  IF (NOT EXISTS(SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'IX_PESSOAREF_NOME')) THEN
    EXECUTE STATEMENT 'CREATE INDEX IX_PESSOAREF_NOME ON PessoaRef (Pessoa_Id, Nome)';
  /* A batch's people and orders in owner order, without walking every batch. */
  IF (NOT EXISTS(SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'IX_EXPORTACAOPESSOA_LOTE')) THEN
    EXECUTE STATEMENT 'CREATE INDEX IX_EXPORTACAOPESSOA_LOTE ON ExportacaoPessoa (Exportacao_Id, Pessoa_Id)';
  IF (NOT EXISTS(SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'IX_EXPORTACAOPEDIDO_LOTE')) THEN
    EXECUTE STATEMENT 'CREATE INDEX IX_EXPORTACAOPEDIDO_LOTE ON ExportacaoPedido (Exportacao_Id, Pedido_Id)';
  /* The latest batches first, for the repeat window. */
  IF (NOT EXISTS(SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'IX_EXPORTACAO_DATAREG')) THEN
    EXECUTE STATEMENT 'CREATE DESCENDING INDEX IX_EXPORTACAO_DATAREG ON Exportacao (DataReg, HoraReg)';
  /* The next free code is the largest one plus one. */
  IF (NOT EXISTS(SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'IX_PESSOA_CODIGO_DESC')) THEN
    EXECUTE STATEMENT 'CREATE DESCENDING INDEX IX_PESSOA_CODIGO_DESC ON Pessoa (Codigo)';
  /* A place found by the name a postal-code service gives. */
  IF (NOT EXISTS(SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'IX_LOCALIDADE_NOME')) THEN
    EXECUTE STATEMENT 'CREATE INDEX IX_LOCALIDADE_NOME ON Localidade (Nome)';
END^
