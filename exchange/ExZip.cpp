#include "ExZip.h"

#include "ExException.h"
#include "ExInstalacao.h"
#include "ExZipEntry.h"

#include <QFile>
#include <QScopeGuard>
#include <QSaveFile>
#include <zip.h>
#include <zlib.h>

namespace {

// The size of Data deflated raw at the maximum level, as the archive would hold it.
qint64 DeflatedSize(const QByteArray &data)
{
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return data.size();
    QByteArray out(static_cast<qsizetype>(deflateBound(&z, static_cast<uLong>(data.size()))), Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&z, Z_FINISH);
    const qint64 size = result == Z_STREAM_END ? static_cast<qint64>(z.total_out) : data.size();
    deflateEnd(&z);
    return size;
}

// The bytes of an archive built in memory with one entry.
QByteArray BuildArchive(const QByteArray &data, const QString &entryName, const QString &fileName,
                        const QString &password)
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
    const bool deflate = DeflatedSize(data) < data.size();
    if (zip_set_file_compression(archive, entry, deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, deflate ? 9 : 0) < 0)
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

} // namespace

qint64 ZipMaxEntrySize()
{
    return Instalacao().IntercambioTamanhoMaximo();
}

namespace {

QByteArray ArchiveOfStream(QIODevice &stream, const QString &entryName, const QString &fileName,
                           const QString &password)
{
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
