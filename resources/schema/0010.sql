-- Código da tabela de preço em texto (2/2): códigos copiados, coluna renomeada
UPDATE TabelaPreco SET CodigoTexto = Codigo^
ALTER TABLE TabelaPreco DROP Codigo^
ALTER TABLE TabelaPreco ALTER COLUMN CodigoTexto TO Codigo^
ALTER TABLE TabelaPreco ALTER COLUMN Codigo POSITION 3^
