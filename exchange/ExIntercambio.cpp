/*
 * Turns values into the exchange file's texts and moves its XML document in and out of the
 * password-protected archive. Reading streams entry 0 through a TExZipEntry into the document,
 * with the tree capped at the same size limit as the entry. Writing saves the whole document into
 * an in-memory buffer first and then zips that buffer as the one named entry. IntercambioValor
 * picks the formatter by the alternative a TExValue holds, so every exported value shares the
 * comma, day-first date and 24-hour time forms.
 */
#include "ExIntercambio.h"

#include "ExFormatFloat.h"
#include "ExInstalacao.h"
#include "ExIntercambioElementos.h"
#include "ExString.h"
#include "ExZip.h"
#include "ExZipEntry.h"

#include <QBuffer>
#include <QDir>

QString SenhaIntercambio()
{
    return Instalacao().SenhaIntercambio();
}

void LerArquivoIntercambio(const QString &fileName, TExXMLDoc &doc, const QString &displayName)
{
    // The limit is read once so that the entry reader and the tree cap always agree.
    const qint64 limite = ZipMaxEntrySize();
    TExZipEntry entrada(fileName, SenhaIntercambio(), 0, limite, displayName);
    doc.MaxTreeBytes = limite;
    try {
        doc.LoadFromStream(entrada);
    } catch (const std::exception &) {
        entrada.Finish();  // the archive's own error, when it has one, is the cause
        throw;
    }
    entrada.Finish();
}

void GravarArquivoIntercambio(const TExXMLDoc &doc, const QString &fileName)
{
    // Opened for reading and writing: SaveToStream fills the buffer and ZipStreamToFile then takes
    // it as the entry's content.
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    doc.SaveToStream(buffer);
    ZipStreamToFile(buffer, kIntercambioEntrada, fileName, SenhaIntercambio());
}

QString IntercambioDecimal(Currency value)
{
    return value.ToString(QLatin1Char(','));
}

QString IntercambioData(const QDate &value)
{
    return value.isValid() ? value.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString IntercambioHora(const QTime &value)
{
    return value.isValid() ? value.toString(QStringLiteral("HH:mm:ss")) : QString();
}

// Each alternative is tried in turn; NULL and any alternative not listed give the empty text. For
// example, a true flag gives "True", and a valid QDateTime gives its date and its time joined by
// one space.
QString IntercambioValor(const TExValue &value)
{
    const TExValue::Variant &v = value.Value();
    if (const auto *text = std::get_if<QString>(&v))
        return *text;
    if (const auto *integer = std::get_if<qint64>(&v))
        return QString::number(*integer);
    if (const auto *money = std::get_if<Currency>(&v))
        return IntercambioDecimal(*money);
    if (const auto *real = std::get_if<double>(&v))
        return FloatToStrGeneral(*real, QLatin1Char(','));
    if (const auto *date = std::get_if<QDate>(&v))
        return IntercambioData(*date);
    if (const auto *time = std::get_if<QTime>(&v))
        return IntercambioHora(*time);
    if (const auto *moment = std::get_if<QDateTime>(&v))
        return moment->isValid() ? IntercambioData(moment->date()) + QLatin1Char(' ') + IntercambioHora(moment->time())
                                 : QString();
    if (const auto *flag = std::get_if<bool>(&v))
        return *flag ? QStringLiteral("True") : QStringLiteral("False");
    return QString();
}

QString TextoASCII(const QString &text)
{
    return CodePageToStr(StrToCodePage(text, CP_ASCII), CP_ASCII);
}

QString NomeArquivoExportacao(const QString &folder, const QString &vendedorNome, const QString &regNomeUsual,
                              const QDateTime &momento)
{
    const QString separator = QStringLiteral(" - ");
    QString name = QStringLiteral("Zelpar");
    // The salesperson's name takes priority over the company's usual name. When both are empty,
    // the date follows "Zelpar" directly.
    const QString person = vendedorNome.isEmpty() ? regNomeUsual : vendedorNome;
    if (!person.isEmpty())
        name += separator + person;
    // Only the prefix and the name are stripped. The date and time are added afterwards and use
    // dots, so they need no stripping.
    static const QString forbidden = QStringLiteral("\"*/:<>?\\|");
    for (const QChar c : forbidden)
        name.remove(c);
    name += separator + momento.date().toString(QStringLiteral("yyyy.MM.dd")) + separator
        + momento.time().toString(QStringLiteral("HH.mm.ss")) + kExtensaoIntercambio;
    // An empty folder gives a bare file name.
    return folder.isEmpty() ? name : QDir(folder).filePath(name);
}

// Each mask is "label|pattern"; the last one accepts any file.
QStringList MascarasArquivoImportacao()
{
    return {QStringLiteral("Arquivos do Qiv Lume|QIVLUME*.dat"), QStringLiteral("Arquivos do Qiv Orla|QIVORLA*.dat"),
            QStringLiteral("Arquivos do Qiv Tesk|QIVTESK*.dat"), QStringLiteral("Todos os arquivos|*.*")};
}
