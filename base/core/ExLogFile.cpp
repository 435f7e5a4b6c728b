/*
 * Appends log entries to a text file as UTF-8. WriteLog joins the sender path and the message,
 * FormatEntry stamps the first line and indents the others under it, and all the lines go out in
 * one append. The static helpers create a temporary instance for a one-off file name.
 */
#include "ExLogFile.h"

#include "ExException.h"
#include "ExClock.h"
#include "ExString.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>

TExLogFile::TExLogFile(QObject *owner) : QObject(owner) {}

QString TExLogFile::SenderPath(const QObject *sender)
{
    QStringList names;
    // Walks up through parent() and prepends each name, so the outermost owner comes first.
    for (const QObject *o = sender; o; o = o->parent()) {
        const QString name = o->objectName();
        names.prepend(name.isEmpty() ? QString::fromLatin1(o->metaObject()->className()) : name);
    }
    return names.join(QLatin1Char('.'));
}

QStringList TExLogFile::FormatEntry(const QString &timeStamp, const QString &text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n\r|\r|\n"));
    // Empty text still yields one line, so every entry carries its stamp. CRLF and LFCR are listed
    // before the single breaks so that each pair counts as one break.
    QStringList lines = text.isEmpty() ? QStringList{QString()} : text.split(lineBreak);
    const QString indent(timeStamp.size() + 1, QLatin1Char(' '));
    for (qsizetype i = 0; i < lines.size(); ++i)
        lines[i] = (i == 0 ? timeStamp + QLatin1Char(' ') : indent) + lines[i];
    return lines;
}

void TExLogFile::WriteLog(const QObject *sender, const QString &message, bool raiseError)
{
    const QString text = StrConcatSep(SenderPath(sender), QStringLiteral(" - "), message);
    const QString stamp = ExNow().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));

    QByteArray bytes;
    for (const QString &line : FormatEntry(stamp, text))
        bytes += line.toUtf8() + '\n';

    QFile file(m_fileName);
    // An open that fails, or a write that comes up short, is dropped silently unless raiseError is
    // set.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(bytes) != bytes.size()) {
        if (raiseError)
            throw Exception(QStringLiteral("Não foi possível gravar o arquivo de log \"%1\": %2")
                                .arg(m_fileName, file.errorString()));
    }
}

void TExLogFile::WriteLogMsg(const QString &message, bool raiseError)
{
    WriteLog(nullptr, message, raiseError);
}

void TExLogFile::WriteFileLog(const QObject *sender, const QString &fileName, const QString &message,
                              bool raiseError)
{
    TExLogFile log;
    log.SetFileName(fileName);
    log.WriteLog(sender, message, raiseError);
}

void TExLogFile::WriteFileMsg(const QString &fileName, const QString &message, bool raiseError)
{
    WriteFileLog(nullptr, fileName, message, raiseError);
}
