-- Totais dos itens em aritmética exata, com o arredondamento da janela de pedidos
CREATE OR ALTER FUNCTION FN_MultDivPar(A BIGINT, B BIGINT, D BIGINT)
RETURNS BIGINT
AS
  DECLARE VARIABLE Sinal INTEGER;
  DECLARE VARIABLE Fator BIGINT;
  DECLARE VARIABLE Parte BIGINT;
  DECLARE VARIABLE Resto BIGINT;
  DECLARE VARIABLE Q BIGINT;
BEGIN
  /* A x B / D (D > 0) rounded once, half to even, from its exact value. B is split
     at D, so no product goes beyond BIGINT unless the result does (A x D must fit):
     an overflow is an error, never a wrong total. */
  Sinal = SIGN(A) * SIGN(B);
  Fator = ABS(A);
  Parte = ABS(B);
  Resto = Fator * MOD(Parte, D);
  Q = Fator * (Parte / D) + Resto / D;
  Resto = MOD(Resto, D);
  IF (2 * Resto > D OR (2 * Resto = D AND MOD(Q, 2) = 1)) THEN
    Q = Q + 1;
  RETURN Sinal * Q;
END^
CREATE OR ALTER TRIGGER TR_PEDIDOITEM_TOTAL FOR PedidoItem
ACTIVE BEFORE INSERT OR UPDATE POSITION 10
AS
  DECLARE VARIABLE vQtd BIGINT;
  DECLARE VARIABLE vPreco BIGINT;
  DECLARE VARIABLE vDescto BIGINT;
  DECLARE VARIABLE vBruto BIGINT;
  DECLARE VARIABLE vValorDescto BIGINT;
BEGIN
  /* The order window's item total: quantity to 3 decimals (thousandths), price
     and discount to 2 (cents, hundredths of a per cent); the gross amount and the
     discount value each rounded once to cents from their exact value. */
  vQtd = FN_MultDivPar(CAST(COALESCE(NEW.Qtd, 0) * 10000 AS BIGINT), 1, 10);
  vPreco = FN_MultDivPar(CAST(COALESCE(NEW.PrecoVenda, 0) * 10000 AS BIGINT), 1, 100);
  vDescto = FN_MultDivPar(CAST(COALESCE(NEW.PercDescto, 0) * 10000 AS BIGINT), 1, 100);
  vBruto = FN_MultDivPar(vPreco, vQtd, 1000);
  vValorDescto = FN_MultDivPar(vDescto, vBruto, 10000);
  NEW.SemDescto = vBruto * 0.01;
  NEW.TotalVenda = (vBruto - vValorDescto) * 0.01;
END^
-- Os pedidos ainda abertos recebem os totais pela regra nova
UPDATE PedidoItem SET Qtd = Qtd WHERE Pedido_Id IN (SELECT Id FROM Pedido WHERE Confirmado = 2)^
