-- Busca de pessoas pelo UUID sem distinção de maiúsculas e minúsculas
/* Customers registered here before GUID texts were written in upper case keep theirs
   in lower case; the import finds them by the upper-case text the back office sends
   back. Made only where it is missing, so the version can be applied again. */
EXECUTE BLOCK AS
BEGIN
  IF (NOT EXISTS(SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'IX_PESSOA_UUID_MAIUSCULO')) THEN
    EXECUTE STATEMENT 'CREATE INDEX IX_PESSOA_UUID_MAIUSCULO ON Pessoa COMPUTED BY (UPPER(UUID))';
END^
