/*
 * Builds request bodies from name=value lines: a form body joins them with "&", and a multipart
 * body gives each line and each file its own part. The multipart boundary is made from a GUID,
 * taken from the installed seam when one is set and newly made otherwise.
 */
#include "ExHTTPBody.h"

#include "ExDialogs.h"
#include "ExSysUtil.h"

#include <QFile>
#include <QFileInfo>
#include <utility>

namespace {

TExBoundaryGUIDFunc &BoundarySeam()
{
    static TExBoundaryGUIDFunc seam;
    return seam;
}

const QByteArray kCRLF = QByteArrayLiteral("\r\n");

// Doubles each inner quote, so a"b becomes "a""b", then encodes the result in UTF-8.
QByteArray Quoted(const QString &s)
{
    QString inner = s;
    inner.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return '"' + inner.toUtf8() + '"';
}

// Name before the first "=" (the whole line without one), value after it.
std::pair<QString, QString> SplitLine(const QString &line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return {line, QString()};
    return {line.left(eq), line.mid(eq + 1)};
}

// A seekable stream is rewound and a closed one opened read-only, so a body rebuilt for a redirect
// or fallback gets the whole content again; for a path, only its last component is sent as the
// file name.
QByteArray FileData(const TExHTTPFile &file, QString &fileName)
{
    if (file.Stream) {
        fileName = file.Value;
        QIODevice &stream = *file.Stream;
        if (!stream.isOpen())
            stream.open(QIODevice::ReadOnly);
        if (!stream.isSequential())
            stream.seek(0);
        return stream.readAll();
    }
    fileName = QFileInfo(file.Value).fileName();
    QFile f(file.Value);
    if (!f.open(QIODevice::ReadOnly))
        RaiseErrorFmt(QStringLiteral("Não foi possível abrir o arquivo \"%1\": %2"), file.Value, f.errorString());
    return f.readAll();
}

} // namespace

TExBoundaryGUIDFunc ExSetBoundaryGUIDSeam(TExBoundaryGUIDFunc func)
{
    // Returns the seam it replaces, so a caller can put it back.
    return std::exchange(BoundarySeam(), std::move(func));
}

TExHTTPBody FormBody(const QStringList &params)
{
    return {params.join(QLatin1Char('&')).toUtf8(), QByteArrayLiteral("application/x-www-form-urlencoded")};
}

TExHTTPBody MultipartBody(const QStringList &params, const QList<TExHTTPFile> &files)
{
    const auto &seam = BoundarySeam();
    const QByteArray boundary = GUIDToBase64(seam ? seam() : NewGUID()).toLatin1() + "_ZaVoz_Boundary";
    const QByteArray delimiter = "--" + boundary + kCRLF;
    QByteArray body;
    for (const QString &line : params) {
        const auto [name, value] = SplitLine(line);
        body += delimiter;
        body += "Content-Disposition: form-data; name=" + Quoted(name) + kCRLF;
        body += "Content-Type: text/plain" + kCRLF + kCRLF;
        body += value.toUtf8() + kCRLF;
    }
    // The CRLF ending a file's data is written before the next delimiter, and for the last file by
    // the leading CRLF of the closing boundary.
    bool afterFile = false;
    for (const TExHTTPFile &file : files) {
        QString fileName;
        const QByteArray data = FileData(file, fileName);
        if (afterFile)
            body += kCRLF;  // ends the previous file's data
        body += delimiter;
        body += "Content-Disposition: form-data; name=" + Quoted(file.Name) + ";" + kCRLF;
        body += "\tfilename=" + Quoted(fileName) + kCRLF;
        body += "Content-Type: application/octet-string" + kCRLF + kCRLF;
        body += data;
        afterFile = true;
    }
    body += kCRLF + "--" + boundary + "--" + kCRLF;
    return {body, "multipart/form-data; boundary=" + boundary};
}
