/*
 * Supplies program paths, a private temporary folder and names in it, file-name checks, file
 * deletion, and facts about the operating system, the user and GUIDs. Failures are raised as
 * Exception with Portuguese messages. AppDir, and everything built on it, reads a process-wide
 * folder override that SetAppDirOverride replaces; with none set, the executable's folder is used.
 * TempDir creates its folder once, on first use, and every temporary name is built inside it.
 * SysErrorText turns C library error numbers into fixed texts, so messages do not depend on the
 * system locale.
 */
#include "ExSysUtil.h"

#include "ExException.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QUuid>

#include <cerrno>
#include <pwd.h>
#include <unistd.h>

namespace {

QString &AppDirOverride()
{
    // Set by SetAppDirOverride; an empty value means the executable's folder is used.
    static QString dir;
    return dir;
}

QString WithDelimiter(const QString &dir)
{
    return dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
}

// The name part of a file name; both "\" and "/" separate folders.
QString NamePart(const QString &fileName)
{
    // lastIndexOf gives -1 when neither separator occurs, so mid(0) returns the whole name;
    // "a\b/c.txt" gives "c.txt".
    const qsizetype cut = std::max(fileName.lastIndexOf(QLatin1Char('/')), fileName.lastIndexOf(QLatin1Char('\\')));
    return fileName.mid(cut + 1);
}

const QString kInvalidFileNameChars = QStringLiteral("\"*/:<>?\\|");

} // namespace

QString SysErrorText(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR: return QStringLiteral("Arquivo não encontrado");
    case EACCES:
    case EPERM: return QStringLiteral("Permissão negada");
    case ENOSPC: return QStringLiteral("Não há espaço livre no disco");
    case EROFS: return QStringLiteral("O disco não aceita gravação");
    case EISDIR: return QStringLiteral("Existe uma pasta com esse nome");
    // The system's own text would be in the language of its locale, often English.
    default: return QStringLiteral("Erro do sistema operacional (código %1)").arg(error);
    }
}

QString AppDir(const QString &subDir)
{
    QString dir = AppDirOverride();
    if (dir.isEmpty())
        dir = QCoreApplication::applicationDirPath();
    dir = WithDelimiter(dir);
    if (!subDir.isEmpty())
        dir = WithDelimiter(dir + subDir);
    return dir;
}

QString AppSubDirFile(const QString &subDir, const QString &fileName)
{
    // Only the name part of FileName is kept, so any folder it names is replaced by the program's
    // folder.
    return AppDir(subDir) + NamePart(fileName);
}

QString AppFile(const QString &fileName)
{
    return AppDir() + NamePart(fileName);
}

void SetAppDirOverride(const QString &dir)
{
    AppDirOverride() = dir;
}

QString TempDir()
{
    // Private to this process: nobody else can plant a file or link in it.
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/zelpar-XXXXXX"));
    // The folder is built once, on the first call, and as a QTemporaryDir it is removed with its
    // contents when the process ends. If creation failed, every later call throws again.
    if (!dir.isValid())
        throw Exception(QStringLiteral("Não foi possível criar a pasta temporária: %1").arg(dir.errorString()));
    return WithDelimiter(dir.path());
}

QString TempFile(const QString &fileName)
{
    return TempDir() + fileName;
}

QString UniqueTempFileName(const QString &ext)
{
    const QString trimmed = ext.trimmed();
    const QString suffix = trimmed.isEmpty() ? QString() : QLatin1Char('.') + trimmed;
    const QString dir = TempDir();
    for (int n = 0;; ++n) {
        // Names run TMP0, TMP1 and so on; an extension of " txt " gives "TMP0.txt".
        const QString name = dir + QStringLiteral("TMP") + QString::number(n) + suffix;
        QFile file(name);
        // NewOnly opens only a file that does not exist yet, so a name already taken is skipped.
        // The new file is created empty and left in place.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return name;
        // A failure while the name is still free is not a clash with an existing file, so this
        // throws instead of trying the next number.
        if (!QFileInfo::exists(name))
            throw Exception(QStringLiteral("Não foi possível criar o arquivo temporário \"%1\": %2")
                                .arg(name, file.errorString()));
    }
}

QString UniqueTempFile()
{
    return UniqueTempFileName(QStringLiteral("TMP"));
}

QString RemoveInvalidFileNameChars(const QString &s)
{
    QString result;
    for (const QChar c : s) {
        if (!kInvalidFileNameChars.contains(c))
            result.append(c);
    }
    return result;
}

bool IsValidFileName(const QString &s)
{
    // A blank name, or one holding any character of kInvalidFileNameChars, is invalid.
    return !s.trimmed().isEmpty() && RemoveInvalidFileNameChars(s) == s;
}

void DeleteFileChecked(const QString &fileName, bool raiseOnError)
{
    // When RaiseOnError is false a failed unlink is ignored; otherwise errno becomes the message
    // text.
    if (::unlink(QFile::encodeName(fileName).constData()) == 0 || !raiseOnError)
        return;
    throw Exception(QStringLiteral("Não foi possível excluir o arquivo \"%1\": %2")
                        .arg(fileName, SysErrorText(errno)));
}

QString OSVersionText(bool /*withServicePack*/)
{
    // Linux has no service packs; the kernel's "6.1.0-13-amd64" gives "6.1.0".
    QStringList parts;
    const QStringList fields = QSysInfo::kernelVersion().split(QRegularExpression(QStringLiteral("[.-]")));
    for (const QString &field : fields) {
        bool ok = false;
        field.toUInt(&ok);
        // Keeps only the leading numeric fields, at most three: "6.8-rc1" gives "6.8".
        if (!ok || parts.size() == 3)
            break;
        parts << field;
    }
    return parts.join(QLatin1Char('.'));
}

QString OSName()
{
    QString name = QSysInfo::kernelType();
    if (!name.isEmpty())
        name[0] = name[0].toUpper();
    return name;
}

QString OSUserName()
{
    struct passwd entry {};
    struct passwd *found = nullptr;
    char buffer[4096];
    // getpwuid_r leaves found null both when there is no entry, with error 0, and when the call
    // fails.
    const int error = ::getpwuid_r(::geteuid(), &entry, buffer, sizeof buffer, &found);
    if (found)
        return QString::fromLocal8Bit(entry.pw_name).left(255);
    // Without a password entry the USER variable is used. When that is empty too, the error from
    // getpwuid_r is reported, or ENOENT when it gave none; both names are cut to 255 characters.
    const QString fromEnvironment = qEnvironmentVariable("USER");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment.left(255);
    throw Exception(QStringLiteral("Não foi possível obter o nome do usuário: %1")
                        .arg(SysErrorText(error ? error : ENOENT)));
}

QUuid NewGUID()
{
    return QUuid::createUuid();
}

QString NewGUIDText()
{
    return GUIDToText(NewGUID());
}

QString GUIDToText(const QUuid &guid)
{
    // Upper-case hex in 8-4-4-4-12 groups, without braces.
    return guid.toString(QUuid::WithoutBraces).toUpper();
}

QString GUIDToBase64(const QUuid &guid)
{
    // The first three groups are little-endian in a GUID's memory.
    QByteArray bytes = guid.toRfc4122();
    // The three reversals turn the big-endian first three fields of the RFC 4122 form into the
    // in-memory byte order.
    std::reverse(bytes.begin(), bytes.begin() + 4);
    std::reverse(bytes.begin() + 4, bytes.begin() + 6);
    std::reverse(bytes.begin() + 6, bytes.begin() + 8);
    // Sixteen bytes give 24 Base64 characters ending in "=="; dropping the padding leaves 22.
    return QString::fromLatin1(bytes.toBase64(QByteArray::OmitTrailingEquals));
}

QString NewGUIDBase64()
{
    return GUIDToBase64(NewGUID());
}
