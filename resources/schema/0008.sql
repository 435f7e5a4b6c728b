-- Situação do pedido sempre definida: não confirmado por padrão
ALTER TABLE Pedido ALTER COLUMN Confirmado SET DEFAULT 2^
UPDATE Pedido SET Confirmado = 2 WHERE Confirmado IS NULL^
ALTER TABLE Pedido ALTER COLUMN Confirmado SET NOT NULL^
