-- Filas da exportação mantidas pelo banco de dados
/* An order waits from its confirmation until a batch links it, and leaves the queue
   when it is reversed; a customer waits from its registration here (Importado 2)
   until a batch links it. A batch taken back (a cloud upload that failed) leaves its
   rows waiting again. Only a change of Confirmado or Importado touches the queue, so
   a reversal on another computer meets the removal an export made of its row and is
   refused while the export runs. The triggers are made or replaced and the queues
   filled only with what is missing, so the version can be applied again. */
CREATE OR ALTER TRIGGER TR_PEDIDO_AEXPORTAR FOR Pedido
ACTIVE AFTER INSERT OR UPDATE POSITION 20
AS
BEGIN
  IF (INSERTING OR NEW.Confirmado IS DISTINCT FROM OLD.Confirmado) THEN
  BEGIN
    IF (NEW.Confirmado = 1) THEN
    BEGIN
      IF (NOT EXISTS(SELECT 1 FROM ExportacaoPedido WHERE Pedido_Id = NEW.Id)
          AND NOT EXISTS(SELECT 1 FROM PedidoAExportar WHERE Pedido_Id = NEW.Id)) THEN
        INSERT INTO PedidoAExportar (Pedido_Id) VALUES (NEW.Id);
    END
    ELSE IF (UPDATING) THEN
      DELETE FROM PedidoAExportar WHERE Pedido_Id = NEW.Id;
  END
END^
CREATE OR ALTER TRIGGER TR_PESSOA_AEXPORTAR FOR Pessoa
ACTIVE AFTER INSERT OR UPDATE POSITION 20
AS
BEGIN
  IF (INSERTING OR NEW.Importado IS DISTINCT FROM OLD.Importado) THEN
  BEGIN
    IF (NEW.Importado = 2) THEN
    BEGIN
      IF (NOT EXISTS(SELECT 1 FROM ExportacaoPessoa WHERE Pessoa_Id = NEW.Id)
          AND NOT EXISTS(SELECT 1 FROM PessoaAExportar WHERE Pessoa_Id = NEW.Id)) THEN
        INSERT INTO PessoaAExportar (Pessoa_Id) VALUES (NEW.Id);
    END
    ELSE IF (UPDATING) THEN
      DELETE FROM PessoaAExportar WHERE Pessoa_Id = NEW.Id;
  END
END^
CREATE OR ALTER TRIGGER TR_EXPORTACAOPEDIDO_AEXPORTAR FOR ExportacaoPedido
ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 20
AS
BEGIN
  IF (NOT DELETING) THEN
    DELETE FROM PedidoAExportar WHERE Pedido_Id = NEW.Pedido_Id;
  IF (NOT INSERTING) THEN
    IF (EXISTS(SELECT 1 FROM Pedido WHERE Id = OLD.Pedido_Id AND Confirmado = 1)
        AND NOT EXISTS(SELECT 1 FROM ExportacaoPedido WHERE Pedido_Id = OLD.Pedido_Id)
        AND NOT EXISTS(SELECT 1 FROM PedidoAExportar WHERE Pedido_Id = OLD.Pedido_Id)) THEN
      INSERT INTO PedidoAExportar (Pedido_Id) VALUES (OLD.Pedido_Id);
END^
CREATE OR ALTER TRIGGER TR_EXPORTACAOPESSOA_AEXPORTAR FOR ExportacaoPessoa
ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 20
AS
BEGIN
  IF (NOT DELETING) THEN
    DELETE FROM PessoaAExportar WHERE Pessoa_Id = NEW.Pessoa_Id;
  IF (NOT INSERTING) THEN
    IF (EXISTS(SELECT 1 FROM Pessoa WHERE Id = OLD.Pessoa_Id AND Importado = 2)
        AND NOT EXISTS(SELECT 1 FROM ExportacaoPessoa WHERE Pessoa_Id = OLD.Pessoa_Id)
        AND NOT EXISTS(SELECT 1 FROM PessoaAExportar WHERE Pessoa_Id = OLD.Pessoa_Id)) THEN
      INSERT INTO PessoaAExportar (Pessoa_Id) VALUES (OLD.Pessoa_Id);
END^
INSERT INTO PedidoAExportar (Pedido_Id)
SELECT Pedido.Id FROM Pedido
WHERE Pedido.Confirmado = 1
  AND NOT EXISTS(SELECT 1 FROM ExportacaoPedido WHERE ExportacaoPedido.Pedido_Id = Pedido.Id)
  AND NOT EXISTS(SELECT 1 FROM PedidoAExportar WHERE PedidoAExportar.Pedido_Id = Pedido.Id)^
INSERT INTO PessoaAExportar (Pessoa_Id)
SELECT Pessoa.Id FROM Pessoa
WHERE Pessoa.Importado = 2
  AND NOT EXISTS(SELECT 1 FROM ExportacaoPessoa WHERE ExportacaoPessoa.Pessoa_Id = Pessoa.Id)
  AND NOT EXISTS(SELECT 1 FROM PessoaAExportar WHERE PessoaAExportar.Pessoa_Id = Pessoa.Id)^
