/*
 * Opens one entry of a ZIP archive through libzip as a read-only QIODevice and turns libzip error
 * codes into the program's messages. The constructor checks the index, the declared size against
 * the limit and the password that zip_fopen can detect, and it raises before the device opens.
 * readData reads the first 1024 bytes in 64-byte pieces and tells a wrong password from damage by
 * how far reading got. It also checks the produced size against the declared one. Errors are kept
 * rather than thrown from readData, so callers read until the end and then call Finish, which
 * rethrows the first error.
 */
#include "ExZipEntry.h"

#include "ExException.h"

#include <QFile>
#include <zip.h>

namespace {

// A wrong password that passes the one-byte check decrypts to noise, which the inflater
// refuses within its first bytes; a damaged archive fails later, or only at the CRC.
// The first bytes are therefore read in small pieces, to tell the two apart.
constexpr qint64 kNoiseBytes = 1024;
constexpr qint64 kSmallPiece = 64;

bool IsDataFailure(int code)
{
    // The codes that come from the entry's content rather than from the archive's structure or the
    // system.
    return code == ZIP_ER_CRC || code == ZIP_ER_ZLIB || code == ZIP_ER_COMPRESSED_DATA;
}

} // namespace

QString ZipReasonText(int code)
{
    // Codes not listed here fall back to libzip's own text.
    switch (code) {
    case ZIP_ER_NOZIP:
        return QStringLiteral("O arquivo não é um arquivo compactado no formato ZIP.");
    case ZIP_ER_INCONS:
        return QStringLiteral("A estrutura do arquivo compactado está danificada.");
    case ZIP_ER_EOF:
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
        return QStringLiteral("O arquivo compactado está incompleto ou não pôde ser lido.");
    case ZIP_ER_CRC:
        return QStringLiteral("O conteúdo descompactado não confere com o CRC gravado no arquivo.");
    case ZIP_ER_ZLIB:
    case ZIP_ER_COMPRESSED_DATA:
        return QStringLiteral("Os dados compactados estão danificados.");
    case ZIP_ER_COMPNOTSUPP:
        return QStringLiteral("O método de compactação do arquivo não é suportado.");
    case ZIP_ER_ENCRNOTSUPP:
        return QStringLiteral("O método de criptografia do arquivo não é suportado.");
    case ZIP_ER_MEMORY:
        return QStringLiteral("Memória insuficiente.");
    default: {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const QString text = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        return text;
    }
    }
}

void RaiseZipError(const QString &fileName, const QString &detail)
{
    throw Exception(QStringLiteral("Erro no arquivo compactado:\r%1\r%2").arg(fileName, detail));
}

void RaiseZipWrongPassword(const QString &fileName)
{
    throw Exception(QStringLiteral("Senha incorreta para o arquivo compactado:\r%1").arg(fileName));
}

TExZipEntry::TExZipEntry(const QString &fileName, const QString &password, int index, qint64 maxSize,
                         const QString &displayName)
    : m_name(displayName.isEmpty() ? fileName : displayName)
{
    int code = 0;
    // A missing or unopenable file gets the load message; any other failure gets the
    // damaged-archive message with its reason.
    m_archive = zip_open(QFile::encodeName(fileName).constData(), ZIP_RDONLY, &code);
    if (!m_archive) {
        if (code == ZIP_ER_NOENT || code == ZIP_ER_OPEN)
            throw Exception(QStringLiteral("Erro ao carregar o arquivo:\r%1").arg(m_name));
        RaiseDamaged(ZipReasonText(code));
    }
    // The destructor does not run when the constructor throws, so the archive is discarded here
    // before any error passes on.
    try {
        const zip_int64_t count = zip_get_num_entries(m_archive, 0);
        // For example, an archive of one entry accepts only index 0.
        if (index < 0 || index >= count)
            throw Exception(QStringLiteral("Índice da lista fora dos limites (%1)").arg(index));
        const auto entry = static_cast<zip_uint64_t>(index);
        zip_stat_t stat;
        if (zip_stat_index(m_archive, entry, 0, &stat) < 0 || !(stat.valid & ZIP_STAT_SIZE))
            RaiseDamaged(ZipReasonText(zip_error_code_zip(zip_get_error(m_archive))));
        // Refused before any byte is inflated: a crafted archive cannot exhaust memory.
        if (stat.size > static_cast<zip_uint64_t>(maxSize))
            throw Exception(QStringLiteral("O conteúdo do arquivo compactado excede o tamanho máximo de %1 bytes:\r%2")
                                .arg(maxSize)
                                .arg(m_name));
        m_declared = static_cast<qint64>(stat.size);
        // Both flags count only when libzip marks the field valid; readData uses them to classify
        // failures.
        m_encrypted = (stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE;
        m_deflated = (stat.valid & ZIP_STAT_COMP_METHOD) && stat.comp_method != ZIP_CM_STORE;

        const QByteArray secret = password.toUtf8();
        // An empty password passes null, which opens the entry without one.
        m_file = zip_fopen_index_encrypted(m_archive, entry, 0, secret.isEmpty() ? nullptr : secret.constData());
        if (!m_file) {
            const int error = zip_error_code_zip(zip_get_error(m_archive));
            // A password error is reported as such only for an encrypted entry; anything else is
            // damage.
            if (m_encrypted && (error == ZIP_ER_WRONGPASSWD || error == ZIP_ER_NOPASSWD))
                RaiseZipWrongPassword(m_name);
            RaiseDamaged(ZipReasonText(error));
        }
    } catch (...) {
        zip_discard(m_archive);
        throw;
    }
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

TExZipEntry::~TExZipEntry()
{
    // The entry's file is closed before the archive that it reads from is discarded.
    if (m_file)
        zip_fclose(m_file);
    zip_discard(m_archive);
}

void TExZipEntry::RaiseDamaged(const QString &reason) const
{
    RaiseZipError(m_name, reason);
}

void TExZipEntry::Fail(std::exception_ptr error)
{
    // Only the first error is kept; later ones come from a reader that has already failed.
    if (!m_error)
        m_error = std::move(error);
    m_ended = true;
}

qint64 TExZipEntry::readData(char *data, qint64 maxSize)
{
    // After the end or an error, reads give -1 when an error is kept, else 0.
    if (m_ended || maxSize <= 0)
        return m_error ? -1 : 0;
    // For example, with a 65536-byte buffer and 0 bytes produced, 64 are asked for, so a failure
    // within the first 1024 bytes is placed within 64 bytes.
    const qint64 piece = m_produced < kNoiseBytes ? qMin(maxSize, kSmallPiece) : maxSize;
    const zip_int64_t n = zip_fread(m_file, data, static_cast<zip_uint64_t>(piece));
    try {
        if (n < 0) {
            // For example, an encrypted deflated entry that fails inflating after 300 of 5000
            // bytes counts as a wrong password, and one that produced all 500 declared bytes and
            // then fails its CRC counts as damage. An encrypted stored entry counts as a wrong
            // password on any data failure.
            const int error = zip_error_code_zip(zip_file_get_error(m_file));
            // Noise from the first bytes on (refused by the inflater, or taken for a
            // short stream that ends before its declared size and fails the CRC), or a
            // stored entry whose CRC fails: the password; data that inflated for a
            // while and then broke, or whole but for its CRC: damage.
            if (m_encrypted && IsDataFailure(error) &&
                (m_deflated ? m_produced < kNoiseBytes && (error != ZIP_ER_CRC || m_produced < m_declared) : true))
                RaiseZipWrongPassword(m_name);
            RaiseDamaged(ZipReasonText(error));
        }
        if (n == 0) {
            // The end of data must match the declared size exactly.
            if (m_produced != m_declared)
                RaiseDamaged(QStringLiteral("O conteúdo é menor que o tamanho declarado."));
            m_ended = true;
            return 0;
        }
        // Checked before counting, so m_produced never passes the declared size.
        if (m_produced + n > m_declared)
            RaiseDamaged(QStringLiteral("O conteúdo é maior que o tamanho declarado."));
    } catch (...) {
        // The error is kept for Finish, and read reports -1 to the caller.
        Fail(std::current_exception());
        return -1;
    }
    m_produced += n;
    return n;
}

void TExZipEntry::Finish()
{
    // Reads what remains so that the end-of-entry checks of size and CRC run even when the caller
    // stopped early.
    char buffer[65536];
    while (!m_ended) {
        if (read(buffer, sizeof buffer) < 0)
            break;
    }
    if (m_error)
        std::rethrow_exception(m_error);
}
