#include "ExZip.h"

#include "ExException.h"
#include "ExInstalacao.h"
#include "ExZipEntry.h"

#include <QBuffer>
#include <QFile>
#include <QScopeGuard>
#include <QSaveFile>
#include <zip.h>

namespace {

// The bytes of an archive built in memory with one entry, compressed by Method.
QByteArray BuildArchive(const QByteArray &data, const QString &entryName, const QString &fileName,
                        const QString &password, zip_int32_t method)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *target = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!target)
        RaiseZipError(fileName, QString::fromUtf8(zip_error_strerror(&error)));
    zip_source_keep(target);
    const auto freeTarget = qScopeGuard([&] { zip_source_free(target); zip_error_fini(&error); });
    zip_t *archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    if (!archive)
        RaiseZipError(fileName, QString::fromUtf8(zip_error_strerror(&error)));

    const auto fail = [&]() {
        const QString text = QString::fromUtf8(zip_strerror(archive));
        zip_discard(archive);
        RaiseZipError(fileName, text);
    };
    zip_source_t *source = zip_source_buffer(archive, data.constData(), static_cast<zip_uint64_t>(data.size()), 0);
    if (!source)
        fail();
    const QByteArray name = entryName.toUtf8();
    const zip_int64_t index = zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(source);
        fail();
    }
    const auto entry = static_cast<zip_uint64_t>(index);
    if (zip_set_file_compression(archive, entry, method, method == ZIP_CM_DEFLATE ? 9 : 0) < 0)
        fail();
    const QByteArray secret = password.toUtf8();
    if (!secret.isEmpty() && zip_file_set_encryption(archive, entry, ZIP_EM_TRAD_PKWARE, secret.constData()) < 0)
        fail();
    if (zip_close(archive) < 0)
        fail();

    zip_stat_t stat;
    if (zip_source_open(target) < 0 || zip_source_stat(target, &stat) < 0)
        RaiseZipError(fileName, QString::fromUtf8(zip_error_strerror(zip_source_error(target))));
    QByteArray bytes(static_cast<qsizetype>(stat.size), Qt::Uninitialized);
    const zip_int64_t read = zip_source_read(target, bytes.data(), stat.size);
    zip_source_close(target);
    if (read != static_cast<zip_int64_t>(stat.size))
        RaiseZipError(fileName, QString::fromUtf8(zip_error_strerror(zip_source_error(target))));
    return bytes;
}

// The size of the one entry's compressed data in Archive, without the encryption
// header that a password adds before it.
qint64 CompressedSize(const QByteArray &archive, const QString &password, const QString &fileName)
{
    zip_error_t error;
    zip_error_init(&error);
    const auto freeError = qScopeGuard([&] { zip_error_fini(&error); });
    zip_source_t *source =
        zip_source_buffer_create(archive.constData(), static_cast<zip_uint64_t>(archive.size()), 0, &error);
    zip_t *reader = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    if (!reader) {
        zip_source_free(source);
        RaiseZipError(fileName, QString::fromUtf8(zip_error_strerror(&error)));
    }
    zip_stat_t stat;
    const bool known = zip_stat_index(reader, 0, 0, &stat) == 0 && (stat.valid & ZIP_STAT_COMP_SIZE);
    zip_discard(reader);
    if (!known)
        RaiseZipError(fileName, QStringLiteral("o tamanho compactado da entrada não é conhecido."));
    constexpr qint64 kEncryptionHeader = 12;
    return static_cast<qint64>(stat.comp_size) - (password.isEmpty() ? 0 : kEncryptionHeader);
}

// Deflated at the maximum level, or stored when deflating does not make the entry
// smaller: told from the entry as deflated, so that the data is deflated only once.
QByteArray BuildArchive(const QByteArray &data, const QString &entryName, const QString &fileName,
                        const QString &password)
{
    QByteArray deflated = BuildArchive(data, entryName, fileName, password, ZIP_CM_DEFLATE);
    if (CompressedSize(deflated, password, fileName) < data.size())
        return deflated;
    return BuildArchive(data, entryName, fileName, password, ZIP_CM_STORE);
}

} // namespace

qint64 ZipMaxEntrySize()
{
    return Instalacao().IntercambioTamanhoMaximo();
}

namespace {

QByteArray ArchiveOfStream(QIODevice &stream, const QString &entryName, const QString &fileName,
                           const QString &password)
{
    // A buffer's bytes are packed where they are: a copy of a large document costs a
    // fresh page of memory for each of its pages, which took as long as deflating it.
    if (const auto *buffer = qobject_cast<const QBuffer *>(&stream))
        return BuildArchive(buffer->data(), entryName, fileName, password);
    if (!stream.seek(0))
        RaiseZipError(fileName, QStringLiteral("O conteúdo não pode ser lido do início."));
    return BuildArchive(stream.readAll(), entryName, fileName, password);
}

[[noreturn]] void RaiseWriteError(const QString &fileName)
{
    throw Exception(QStringLiteral("Erro ao gravar o arquivo:\r%1").arg(fileName));
}

} // namespace

void ZipStreamToFile(QIODevice &stream, const QString &entryName, const QString &fileName, const QString &password)
{
    const QByteArray archive = ArchiveOfStream(stream, entryName, fileName, password);
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(archive) != archive.size() || !file.commit())
        RaiseWriteError(fileName);
}

void ZipStreamToDevice(QIODevice &stream, const QString &entryName, QFileDevice &target, const QString &password)
{
    const QByteArray archive = ArchiveOfStream(stream, entryName, target.fileName(), password);
    if (target.write(archive) != archive.size() || !target.flush())
        RaiseWriteError(target.fileName());
}

void UnzipEntryToStream(const QString &fileName, QIODevice &stream, const QString &password, int index,
                        qint64 maxSize, const QString &displayName)
{
    TExZipEntry entry(fileName, password, index, maxSize < 0 ? ZipMaxEntrySize() : maxSize, displayName);
    // Checked whole before any byte reaches Stream: a wrong password or damaged data
    // leaves it as it was.
    QByteArray data;
    data.reserve(static_cast<qsizetype>(entry.DeclaredSize()));
    char buffer[65536];
    for (qint64 n; (n = entry.read(buffer, sizeof buffer)) > 0;)
        data.append(buffer, static_cast<qsizetype>(n));
    entry.Finish();
    if (stream.write(data) != data.size())
        throw Exception(QStringLiteral("Erro ao gravar o conteúdo descompactado:\r%1")
                            .arg(displayName.isEmpty() ? fileName : displayName));
}
