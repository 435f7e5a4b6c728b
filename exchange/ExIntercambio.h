#pragma once

#include "ExCurrency.h"
#include "ExValue.h"
#include "ExXMLDoc.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>

// The exchange data file with the back office: a password-protected ZIP archive
// holding one XML document of elements only. Its values are always in the Brazilian
// format (decimal ",", no thousands separator, dd/mm/yyyy, hh:nn:ss), whatever the
// process locale is.

// The password of the archives, the same for reading and writing.
QString SenhaIntercambio();

// Loads into Doc the XML document held by the entry at index 0 of the archive,
// whatever its name. The entry is inflated as the document is read, never held whole,
// and the tree may take no more memory than the installation's size limit. Messages
// name DisplayName (the file the user chose), else FileName; a damaged archive or a
// wrong password is reported before what it made of the document.
void LerArquivoIntercambio(const QString &fileName, TExXMLDoc &doc, const QString &displayName = QString());
// Writes Doc as the one entry "Zelpar.xml" of a fresh archive FileName.
void GravarArquivoIntercambio(const TExXMLDoc &doc, const QString &fileName);

// Value texts as the export writes them; NULL and an invalid date or time give the
// empty text, which the document then leaves out.
QString IntercambioDecimal(Currency value);  // "12,5": no thousands separator, no trailing zeros
QString IntercambioData(const QDate &value);
QString IntercambioHora(const QTime &value);
QString IntercambioValor(const TExValue &value);

// A text folded to US-ASCII (code page 20127): "SÃO JOSÉ" gives "SAO JOSE".
QString TextoASCII(const QString &text);

// The name of an exported file: Folder, "Zelpar", " - " and the salesperson's name
// (else the company's usual name; left out when both are empty) without the nine
// characters a file name cannot hold, " - ", the batch's "yyyy.mm.dd - hh.nn.ss"
// and ".dat".
QString NomeArquivoExportacao(const QString &folder, const QString &vendedorNome, const QString &regNomeUsual,
                              const QDateTime &momento);

// The file dialog masks of the import, in order, and its default extension.
QStringList MascarasArquivoImportacao();
inline const QString kExtensaoIntercambio = QStringLiteral(".dat");
