-- Telefone e e-mail da pessoa mantidos pelo banco de dados
CREATE TRIGGER TR_PESSOA_CONTATOS FOR Pessoa
ACTIVE BEFORE INSERT OR UPDATE POSITION 10
AS
BEGIN
  /* The first phone and the first e-mail address in the person's own order. */
  NEW.Telefone = (
    SELECT FIRST 1 Numero FROM PessoaTelefone
    WHERE Pessoa_Id = NEW.Id
    ORDER BY Ordem NULLS LAST, Id);
  NEW.Email = (
    SELECT FIRST 1 Endereco FROM PessoaInternet
    WHERE Pessoa_Id = NEW.Id AND Tipo = 1
    ORDER BY Ordem NULLS LAST, Id);
END^
CREATE TRIGGER TR_PESSOATELEFONE_PESSOA FOR PessoaTelefone
ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 10
AS
BEGIN
  /* Touching the person makes TR_PESSOA_CONTATOS derive Telefone again. */
  IF (NOT DELETING) THEN
    UPDATE Pessoa SET Telefone = NULL WHERE Id = NEW.Pessoa_Id;
  IF (DELETING OR (UPDATING AND OLD.Pessoa_Id IS DISTINCT FROM NEW.Pessoa_Id)) THEN
    UPDATE Pessoa SET Telefone = NULL WHERE Id = OLD.Pessoa_Id;
END^
CREATE TRIGGER TR_PESSOAINTERNET_PESSOA FOR PessoaInternet
ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 10
AS
BEGIN
  /* Touching the person makes TR_PESSOA_CONTATOS derive Email again. */
  IF (NOT DELETING) THEN
    UPDATE Pessoa SET Email = NULL WHERE Id = NEW.Pessoa_Id;
  IF (DELETING OR (UPDATING AND OLD.Pessoa_Id IS DISTINCT FROM NEW.Pessoa_Id)) THEN
    UPDATE Pessoa SET Email = NULL WHERE Id = OLD.Pessoa_Id;
END^
