#pragma once

#include <QString>

// The statements of the customer windows, kept in one place so that the benchmark runs
// exactly the same texts. Every value travels as a parameter.
namespace PessoaSQL {

// The lock: a person of the latest import (Importado 1), or one already sent to the
// back office, is read-only; a missing row was deleted elsewhere.
inline const QString Importado = QStringLiteral("SELECT Importado FROM Pessoa WHERE Id = :Id");
inline const QString Exportada = QStringLiteral("SELECT 1 FROM ExportacaoPessoa WHERE Pessoa_Id = :Pessoa_Id");
// The same in the write's transaction, the person's row taken until it ends: an export
// on another computer that has taken it makes the write fail as in use, and one that
// has committed is seen.
inline const QString ImportadoTomada = QStringLiteral("SELECT Importado FROM Pessoa WHERE Id = :Id WITH LOCK");

// The document of another current person (imported or registered here).
inline const QString DocumentoDuplicado = QStringLiteral(
    "SELECT Id FROM Pessoa WHERE CPF_CNPJ = :CPF_CNPJ AND Id IS DISTINCT FROM :Id   AND Importado <> 0");

// The keys each sub-record must not share with another row of the same person.
inline const QString TelefoneOrdem = QStringLiteral(
    "SELECT Id FROM PessoaTelefone WHERE Id IS DISTINCT FROM :Id   AND Pessoa_Id = :Pessoa_Id   AND Ordem = :Ordem");
inline const QString TelefoneNumero = QStringLiteral(
    "SELECT Id FROM PessoaTelefone WHERE Id IS DISTINCT FROM :Id   AND Pessoa_Id = :Pessoa_Id   AND Numero = :Numero");
inline const QString InternetOrdem = QStringLiteral(
    "SELECT Id FROM PessoaInternet WHERE Id IS DISTINCT FROM :Id   AND Pessoa_Id = :Pessoa_Id   AND Ordem = :Ordem");
inline const QString InternetEndereco = QStringLiteral("SELECT Id FROM PessoaInternet WHERE Id IS DISTINCT FROM :Id   "
                                                       "AND Pessoa_Id = :Pessoa_Id   AND Endereco = :Endereco");
inline const QString ContatoOrdem = QStringLiteral(
    "SELECT Id FROM PessoaContato WHERE Id IS DISTINCT FROM :Id   AND Pessoa_Id = :Pessoa_Id   AND Ordem = :Ordem");
inline const QString ContatoNome = QStringLiteral(
    "SELECT Id FROM PessoaContato WHERE Id IS DISTINCT FROM :Id   AND Pessoa_Id = :Pessoa_Id   AND Nome = :Nome");
inline const QString RefNome = QStringLiteral(
    "SELECT Id FROM PessoaRef WHERE Id IS DISTINCT FROM :Id   AND Pessoa_Id = :Pessoa_Id   AND Nome = :Nome");

} // namespace PessoaSQL
