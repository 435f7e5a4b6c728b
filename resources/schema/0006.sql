-- Totais dos itens e dos pedidos mantidos pelo banco de dados
CREATE TRIGGER TR_PEDIDOITEM_TOTAL FOR PedidoItem
ACTIVE BEFORE INSERT OR UPDATE POSITION 10
AS
  DECLARE VARIABLE vQtd DOUBLE PRECISION;
  DECLARE VARIABLE vPreco DOUBLE PRECISION;
  DECLARE VARIABLE vDescto DOUBLE PRECISION;
  DECLARE VARIABLE vBruto NUMERIC(18,4);
  DECLARE VARIABLE vValorDescto NUMERIC(18,4);
BEGIN
  /* The order window's item total: quantity to 3 decimals, price and discount
     to 2, gross to 2, discount value to 2. The factors travel as DOUBLE
     PRECISION so that no NUMERIC product can overflow. */
  SELECT RValue FROM SP_Round(COALESCE(NEW.Qtd, 0), 3) INTO :vQtd;
  SELECT RValue FROM SP_Round(COALESCE(NEW.PrecoVenda, 0), 2) INTO :vPreco;
  SELECT RValue FROM SP_Round(COALESCE(NEW.PercDescto, 0), 2) INTO :vDescto;
  SELECT RValue FROM SP_Round(:vPreco * :vQtd, 2) INTO :vBruto;
  SELECT RValue FROM SP_Round(CAST(:vBruto AS DOUBLE PRECISION) * :vDescto / 100, 2) INTO :vValorDescto;
  NEW.SemDescto = vBruto;
  NEW.TotalVenda = vBruto - vValorDescto;
END^
CREATE TRIGGER TR_PEDIDO_TOTAL FOR Pedido
ACTIVE BEFORE INSERT OR UPDATE POSITION 10
AS
BEGIN
  /* Totals always come from the items, whatever the statement wrote. */
  SELECT
    COUNT(*),
    COALESCE(SUM(Qtd), 0),
    COALESCE(SUM(SemDescto - TotalVenda), 0),
    COALESCE(SUM(TotalVenda), 0)
  FROM PedidoItem
  WHERE Pedido_Id = NEW.Id
  INTO NEW.QtdItem, NEW.TotalQtd, NEW.TotalDescto, NEW.TotalVenda;
END^
CREATE TRIGGER TR_PEDIDOITEM_PEDIDO FOR PedidoItem
ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 10
AS
BEGIN
  /* Touching the order makes TR_PEDIDO_TOTAL recompute its totals; row by row,
     so set-based statements over the items are followed too. */
  IF (NOT DELETING) THEN
    UPDATE Pedido SET TotalVenda = NULL WHERE Id = NEW.Pedido_Id;
  IF (DELETING OR (UPDATING AND OLD.Pedido_Id IS DISTINCT FROM NEW.Pedido_Id)) THEN
    UPDATE Pedido SET TotalVenda = NULL WHERE Id = OLD.Pedido_Id;
END^
