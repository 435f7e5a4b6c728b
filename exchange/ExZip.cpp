/*
 * Builds one-entry ZIP archives in memory with libzip, writes them to a file or to an open device,
 * and reads one entry back into a stream. Each written archive goes through the function-taking
 * BuildArchive, which adds the entry to an archive backed by a memory buffer, sets its compression
 * and, for a non-empty password, traditional PKWARE encryption, closes it and reads the finished
 * bytes back. Plain content is first deflated and rebuilt stored when that is not smaller. Content
 * that TExZipDeflate has already deflated reaches libzip through TDeflatedSource. libzip failures
 * are raised through RaiseZipError with the file's name.
 */
#include "ExZip.h"

#include "ExException.h"
#include "ExInstalacao.h"
#include "ExZipDeflate.h"
#include "ExZipEntry.h"

#include <QBuffer>
#include <QFile>
#include <QScopeGuard>
#include <QSaveFile>
#include <zip.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <functional>

namespace {

// The bytes of an archive built in memory with one entry, its content given by the
// source Content makes, compressed by Method.
QByteArray BuildArchive(const std::function<zip_source_t *(zip_t *)> &content, const QString &entryName,
                        const QString &fileName, const QString &password, zip_int32_t method)
{
    zip_error_t error;
    zip_error_init(&error);
    // An empty, growable buffer source that receives the archive that zip_close writes.
    zip_source_t *target = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!target)
        RaiseZipError(fileName, QString::fromUtf8(zip_error_strerror(&error)));
    // zip_close would otherwise free the target with the archive; the extra reference keeps it
    // alive to be read back, and the guard below drops it on every path.
    zip_source_keep(target);
    const auto freeTarget = qScopeGuard([&] { zip_source_free(target); zip_error_fini(&error); });
    zip_t *archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    if (!archive)
        RaiseZipError(fileName, QString::fromUtf8(zip_error_strerror(&error)));

    // The message is copied before zip_discard frees the archive that owns it; RaiseZipError then
    // throws, so the callers never go on after fail().
    const auto fail = [&]() {
        const QString text = QString::fromUtf8(zip_strerror(archive));
        zip_discard(archive);
        RaiseZipError(fileName, text);
    };
    zip_source_t *source = content(archive);
    if (!source)
        fail();
    const QByteArray name = entryName.toUtf8();
    const zip_int64_t index = zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8);
    // On failure libzip has not taken the source, so it is freed here.
    if (index < 0) {
        zip_source_free(source);
        fail();
    }
    const auto entry = static_cast<zip_uint64_t>(index);
    // Level 9, the maximum, when deflating; 0 for any other method.
    if (zip_set_file_compression(archive, entry, method, method == ZIP_CM_DEFLATE ? 9 : 0) < 0)
        fail();
    const QByteArray secret = password.toUtf8();
    // With an empty password the entry is left unencrypted.
    if (!secret.isEmpty() && zip_file_set_encryption(archive, entry, ZIP_EM_TRAD_PKWARE, secret.constData()) < 0)
        fail();
    // Writes the whole archive into target; nothing is in the buffer before this succeeds.
    if (zip_close(archive) < 0)
        fail();

    zip_stat_t stat;
    // The finished archive is read back whole: its size comes from the stat and a short read
    // raises.
    if (zip_source_open(target) < 0 || zip_source_stat(target, &stat) < 0)
        RaiseZipError(fileName, QString::fromUtf8(zip_error_strerror(zip_source_error(target))));
    QByteArray bytes(static_cast<qsizetype>(stat.size), Qt::Uninitialized);
    const zip_int64_t read = zip_source_read(target, bytes.data(), stat.size);
    zip_source_close(target);
    if (read != static_cast<zip_int64_t>(stat.size))
        RaiseZipError(fileName, QString::fromUtf8(zip_error_strerror(zip_source_error(target))));
    return bytes;
}

QByteArray BuildArchive(const QByteArray &data, const QString &entryName, const QString &fileName,
                        const QString &password, zip_int32_t method)
{
    return BuildArchive(
        [&data](zip_t *archive) {
            // Free flag 0: libzip reads the caller's bytes where they are and never frees them, so
            // Data must stay valid until zip_close, which happens inside the call.
            return zip_source_buffer(archive, data.constData(), static_cast<zip_uint64_t>(data.size()), 0);
        },
        entryName, fileName, password, method);
}

// An entry's data deflated already, with what the archive's headers say of it: libzip
// copies it as it is (and encrypts it) instead of deflating it again.
class TDeflatedSource
{
public:
    // The time is taken once, so every STAT call reports the same mtime for the header time and
    // the encryption check byte.
    explicit TDeflatedSource(const TExZipDeflate &entry) : m_entry(entry), m_mtime(time(nullptr))
    {
        zip_error_init(&m_error);
    }
    ~TDeflatedSource() { zip_error_fini(&m_error); }

    static zip_int64_t Callback(void *self, void *data, zip_uint64_t len, zip_source_cmd_t cmd)
    {
        return static_cast<TDeflatedSource *>(self)->Command(data, len, cmd);
    }

private:
    static constexpr zip_uint16_t kDeflateLevelBits = 0x0006;
    static constexpr zip_uint16_t kDeflateMaximum = 0x0002;

    zip_int64_t Command(void *data, zip_uint64_t len, zip_source_cmd_t cmd)
    {
        const QByteArray &deflated = m_entry.Deflated();
        switch (cmd) {
        case ZIP_SOURCE_OPEN:
            // Rewinding on each open lets libzip read the data again from the start.
            m_offset = 0;
            return 0;
        case ZIP_SOURCE_READ: {
            // At most what remains; once the offset reaches the end this returns 0, the end of the
            // data.
            const auto n = std::min<zip_uint64_t>(len, static_cast<zip_uint64_t>(deflated.size()) - m_offset);
            std::memcpy(data, deflated.constData() + m_offset, n);
            m_offset += n;
            return static_cast<zip_int64_t>(n);
        }
        case ZIP_SOURCE_CLOSE:
            return 0;
        case ZIP_SOURCE_STAT: {
            auto *stat = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, len, &m_error);
            if (!stat)
                return -1;
            // Sizes, method and CRC come from the finished TExZipDeflate, so Finish must have run
            // before libzip asks.
            zip_stat_init(stat);
            // The time is the one the encryption header's check byte is made of.
            stat->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC |
                          ZIP_STAT_ENCRYPTION_METHOD | ZIP_STAT_MTIME;
            stat->size = static_cast<zip_uint64_t>(m_entry.Size());
            stat->comp_size = static_cast<zip_uint64_t>(deflated.size());
            stat->comp_method = ZIP_CM_DEFLATE;
            stat->crc = m_entry.Crc();
            stat->encryption_method = ZIP_EM_NONE;
            stat->mtime = m_mtime;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_GET_FILE_ATTRIBUTES: {
            // What libzip's own deflating at the maximum level marks in the headers.
            auto *attributes = ZIP_SOURCE_GET_ARGS(zip_file_attributes_t, data, len, &m_error);
            if (!attributes)
                return -1;
            zip_file_attributes_init(attributes);
            attributes->valid = ZIP_FILE_ATTRIBUTES_GENERAL_PURPOSE_BIT_FLAGS;
            attributes->general_purpose_bit_flags = kDeflateMaximum;
            // Only the bits in the mask are taken from the flags; libzip keeps its own values for
            // the other general-purpose bits.
            attributes->general_purpose_bit_mask = kDeflateLevelBits;
            return 0;
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&m_error, data, len);
        case ZIP_SOURCE_FREE:
            // libzip sends FREE once when it frees the source; this object, created with new in
            // ArchiveOfDeflated, deletes itself here.
            delete this;
            return 0;
        case ZIP_SOURCE_SUPPORTS:
            // Lists every command handled above; -1 ends the list.
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_GET_FILE_ATTRIBUTES, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                                  -1);
        default:
            // Any other command is refused with an error that ERROR then hands to libzip.
            zip_error_set(&m_error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    }

    // A reference only: the TExZipDeflate must outlive the archive built from it.
    const TExZipDeflate &m_entry;
    const time_t m_mtime;
    zip_uint64_t m_offset = 0;
    zip_error_t m_error;
};

// The size of the one entry's compressed data in Archive, without the encryption
// header that a password adds before it.
qint64 CompressedSize(const QByteArray &archive, const QString &password, const QString &fileName)
{
    zip_error_t error;
    zip_error_init(&error);
    const auto freeError = qScopeGuard([&] { zip_error_fini(&error); });
    zip_source_t *source =
        zip_source_buffer_create(archive.constData(), static_cast<zip_uint64_t>(archive.size()), 0, &error);
    // The buffer source is freed here only when opening fails; after a successful open,
    // zip_discard releases it with the reader.
    zip_t *reader = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    if (!reader) {
        zip_source_free(source);
        RaiseZipError(fileName, QString::fromUtf8(zip_error_strerror(&error)));
    }
    zip_stat_t stat;
    // Entry 0 is read because the archive holds only that one entry.
    const bool known = zip_stat_index(reader, 0, 0, &stat) == 0 && (stat.valid & ZIP_STAT_COMP_SIZE);
    zip_discard(reader);
    if (!known)
        RaiseZipError(fileName, QStringLiteral("o tamanho compactado da entrada não é conhecido."));
    constexpr qint64 kEncryptionHeader = 12;
    // For example, a comp_size of 1012 with a password gives 1000; without a password it stays
    // 1012.
    return static_cast<qint64>(stat.comp_size) - (password.isEmpty() ? 0 : kEncryptionHeader);
}

// Deflated at the maximum level, or stored when deflating does not make the entry
// smaller: told from the entry as deflated, so that the data is deflated only once.
QByteArray BuildArchive(const QByteArray &data, const QString &entryName, const QString &fileName,
                        const QString &password)
{
    QByteArray deflated = BuildArchive(data, entryName, fileName, password, ZIP_CM_DEFLATE);
    // Strictly smaller: for example, 100 plain bytes that deflate to 100 or more are rebuilt
    // stored, so a tie also ends up stored.
    if (CompressedSize(deflated, password, fileName) < data.size())
        return deflated;
    return BuildArchive(data, entryName, fileName, password, ZIP_CM_STORE);
}

} // namespace

qint64 ZipMaxEntrySize()
{
    // The limit that UnzipEntryToStream applies when its MaxSize is negative.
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
    // Any other device is read from its start, whatever its position, and it must be able to seek
    // there.
    if (!stream.seek(0))
        RaiseZipError(fileName, QStringLiteral("O conteúdo não pode ser lido do início."));
    return BuildArchive(stream.readAll(), entryName, fileName, password);
}

[[noreturn]] void RaiseWriteError(const QString &fileName)
{
    throw Exception(QStringLiteral("Erro ao gravar o arquivo:\r%1").arg(fileName));
}

// Deflated, or stored when deflating did not make the entry smaller (only a small one
// is kept plain: a larger one is the program's text, which deflating always shrinks).
QByteArray ArchiveOfDeflated(TExZipDeflate &entry, const QString &entryName, const QString &fileName,
                             const QString &password)
{
    // Completes the deflated bytes, CRC and size that the checks and the source below read; it
    // raises when deflating failed.
    entry.Finish();
    // For example, 10 KB that deflate to 10.2 KB are stored from the kept plain copy; past
    // kPlainKept there is no copy, and the deflated bytes are used whatever their size.
    if (entry.Deflated().size() >= entry.Size() && entry.HasPlain())
        return BuildArchive(entry.Plain(), entryName, fileName, password, ZIP_CM_STORE);
    return BuildArchive(
        [&entry](zip_t *archive) {
            // Ownership passes to the source once zip_source_function succeeds, and FREE deletes
            // it; only when it fails is it deleted here.
            auto *state = new TDeflatedSource(entry);
            zip_source_t *source = zip_source_function(archive, &TDeflatedSource::Callback, state);
            if (!source)
                delete state;
            return source;
        },
        entryName, fileName, password, ZIP_CM_DEFLATE);
}

void WriteArchive(const QByteArray &archive, const QString &fileName)
{
    QSaveFile file(fileName);
    // QSaveFile writes to a temporary file, and commit replaces FileName only after every byte was
    // written; any failed step raises.
    if (!file.open(QIODevice::WriteOnly) || file.write(archive) != archive.size() || !file.commit())
        RaiseWriteError(fileName);
}

void WriteArchive(const QByteArray &archive, QFileDevice &target)
{
    // The device is only written and flushed; opening, closing and removing it stay with the
    // caller.
    if (target.write(archive) != archive.size() || !target.flush())
        RaiseWriteError(target.fileName());
}

} // namespace

void ZipStreamToFile(QIODevice &stream, const QString &entryName, const QString &fileName, const QString &password)
{
    WriteArchive(ArchiveOfStream(stream, entryName, fileName, password), fileName);
}

void ZipStreamToDevice(QIODevice &stream, const QString &entryName, QFileDevice &target, const QString &password)
{
    WriteArchive(ArchiveOfStream(stream, entryName, target.fileName(), password), target);
}

void ZipDeflatedToFile(TExZipDeflate &entry, const QString &entryName, const QString &fileName,
                       const QString &password)
{
    WriteArchive(ArchiveOfDeflated(entry, entryName, fileName, password), fileName);
}

void ZipDeflatedToDevice(TExZipDeflate &entry, const QString &entryName, QFileDevice &target,
                         const QString &password)
{
    WriteArchive(ArchiveOfDeflated(entry, entryName, target.fileName(), password), target);
}

void UnzipEntryToStream(const QString &fileName, QIODevice &stream, const QString &password, int index,
                        qint64 maxSize, const QString &displayName)
{
    // The constructor already refuses an entry larger than the limit, a bad index or a wrong
    // password detected when opening.
    TExZipEntry entry(fileName, password, index, maxSize < 0 ? ZipMaxEntrySize() : maxSize, displayName);
    // Checked whole before any byte reaches Stream: a wrong password or damaged data
    // leaves it as it was.
    QByteArray data;
    // The declared size was checked against the limit, so this reservation is bounded by it.
    data.reserve(static_cast<qsizetype>(entry.DeclaredSize()));
    char buffer[65536];
    // read returns 0 at the entry's end and -1 after an error, which the entry keeps for Finish.
    for (qint64 n; (n = entry.read(buffer, sizeof buffer)) > 0;)
        data.append(buffer, static_cast<qsizetype>(n));
    // Rethrows any error met while reading, so a damaged entry never reaches the write below.
    entry.Finish();
    // The whole content goes in one write; a short write raises, naming DisplayName when given.
    if (stream.write(data) != data.size())
        throw Exception(QStringLiteral("Erro ao gravar o conteúdo descompactado:\r%1")
                            .arg(displayName.isEmpty() ? fileName : displayName));
}
