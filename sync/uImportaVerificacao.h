#pragma once

#include <QDateTime>

class TExXMLNodes;
struct TExIntercambioCabecalho;

// The checks a file passes before anything of it is written.

// A file of the back office's first editions older than 4.1.9.0 is refused.
void VerificarVersaoGerador(const TExIntercambioCabecalho &cabecalho);
// A file more than a day old asks whether to go on (No ends silently); one made
// more than three hours after Agora is refused.
void VerificarIdadeArquivo(const TExIntercambioCabecalho &cabecalho, const QDateTime &agora);
// Before the login only a new installation or the company's own file is imported.
void VerificarEmpresa(const TExXMLNodes &raiz, const QString &regUUID);
// The settings the file sets are within their ranges.
void VerificarValoresConfig(const TExXMLNodes &raiz);
