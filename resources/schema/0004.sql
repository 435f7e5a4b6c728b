-- Procedimento de arredondamento SP_Round
CREATE PROCEDURE SP_Round(AValue DOUBLE PRECISION, ADecimals INTEGER)
RETURNS (RValue NUMERIC(18,4))
AS
  DECLARE VARIABLE Digitos INTEGER;
  DECLARE VARIABLE Escala INTEGER;
  DECLARE VARIABLE Casas INTEGER;
  DECLARE VARIABLE Limite DOUBLE PRECISION;
  DECLARE VARIABLE Fator DOUBLE PRECISION;
  DECLARE VARIABLE N BIGINT;
  DECLARE VARIABLE Divisor BIGINT;
  DECLARE VARIABLE Resto BIGINT;
  DECLARE VARIABLE I INTEGER;
BEGIN
  RValue = NULL;
  IF (AValue IS NOT NULL AND ADecimals IS NOT NULL) THEN
  BEGIN
    /* The value is read as the decimal of its 15 significant digits, as the
       program's text shows it: 2.675 is held as 2.67499999... and must still
       round as a tie. Halves then go to the even neighbour, like RoundDecimal. */
    Digitos = 0;
    Limite = 1;
    WHILE (ABS(AValue) >= Limite) DO
    BEGIN
      Digitos = Digitos + 1;
      Limite = Limite * 10;
    END
    Escala = 15 - Digitos;
    /* RValue keeps four decimals, like the program's fixed-point values. */
    Casas = MINVALUE(ADecimals, 4);
    IF (Escala < Casas) THEN
      Casas = Escala;

    Fator = 1;
    I = 0;
    WHILE (I < ABS(Escala)) DO
    BEGIN
      Fator = Fator * 10;
      I = I + 1;
    END
    IF (Escala >= 0) THEN
      N = ROUND(AValue * Fator);
    ELSE
      N = ROUND(AValue / Fator);

    /* N counts units of the Escala-th decimal place; bring it to the Casas-th. */
    Divisor = 1;
    I = Casas;
    WHILE (I < Escala) DO
    BEGIN
      Divisor = Divisor * 10;
      I = I + 1;
    END
    IF (Divisor > 1) THEN
    BEGIN
      Resto = MOD(N, Divisor);
      N = (N - Resto) / Divisor;
      IF (2 * ABS(Resto) > Divisor OR (2 * ABS(Resto) = Divisor AND MOD(N, 2) <> 0)) THEN
        N = N + SIGN(Resto);
    END

    Divisor = 1;
    I = 0;
    WHILE (I < ABS(Casas)) DO
    BEGIN
      Divisor = Divisor * 10;
      I = I + 1;
    END
    IF (Casas >= 0) THEN
      RValue = CAST(N AS NUMERIC(18,4)) / Divisor;
    ELSE
      RValue = N * Divisor;
  END
  SUSPEND;
END^
