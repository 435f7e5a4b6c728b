#pragma once

#include "ExIntercambioLeitura.h"  // kTextoValorInvalido, ValorCitado

#include <QString>

// The messages of the import.

// A row of a table failed: the table's label, the row's code and name, the error.
inline const QString kTextoErroTabela = QStringLiteral("Ocorreu um erro ao importar '%1':\rCódigo: %2\rNome: %3\r\r%4");
// A product failed: its code and description, the error.
inline const QString kTextoErroProduto =
    QStringLiteral("Ocorreu um erro ao importar o seguinte produto:\n\rCódigo: %1\rDescrição: %2\r\r%3");
// A text longer than its column: the field, the element that holds it, the most
// characters the column takes.
inline const QString kTextoCampoLongo = QStringLiteral("O campo \"%1\" do elemento \"%2\" aceita no máximo %3 caracteres.");
inline const QString kTextoArquivoAntigo = QStringLiteral(
    "O arquivo selecionado para importação é de uma versão antiga do \"Corvalind Qiv\".\r\rPara resolver este "
    "problema, siga os passos abaixo:\r\r1. Atualize o \"Corvalind Qiv\" na empresa.\r2. Repita a exportação de "
    "dados no \"Corvalind Qiv\".\r3. Importe o novo arquivo aqui no \"Corvalind Zelpar\".");
inline const QString kTextoPerguntaAntigo =
    QStringLiteral("O arquivo selecionado para importação é antigo.\rDeseja importar mesmo assim?");
inline const QString kTextoArquivoFuturo = QStringLiteral(
    "O arquivo selecionado para importação foi gerado com data e hora posterior à data e hora deste computador.");
inline const QString kTextoOutraEmpresa = QStringLiteral("Este arquivo pertence a outra empresa.");
inline const QString kTextoAguarde = QStringLiteral("Importação em andamento, por favor aguarde um momento.");
// The transaction was undone because the server was lost, or another computer holds a
// row the import changes.
inline const QString kTextoSemServidor =
    QStringLiteral("A conexão com o servidor do banco de dados foi perdida durante a importação: nada do arquivo foi "
                   "gravado e a importação pode ser repetida.");
inline const QString kTextoRegistroEmUso = QStringLiteral(
    "A importação não foi feita: o registro está sendo alterado em outro computador. Tente novamente em instantes.");
