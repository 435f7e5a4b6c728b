#pragma once

#include <QIODevice>
#include <QString>
#include <exception>

struct zip;
struct zip_file;

// The plain content of one entry of a ZIP archive read as a sequential device, inflated
// piece by piece as it is read: the content is never held whole, whatever its size.
// Errors are raised in Portuguese and name DisplayName (the file the user knows; the
// archive's own name when empty):
// - opening: a missing file, a damaged archive, an index out of range, an entry larger
//   than MaxSize (refused before any byte is inflated) or a wrong password;
// - reading: a read that fails returns -1 and keeps its error, which Finish raises.
class TExZipEntry : public QIODevice
{
public:
    TExZipEntry(const QString &fileName, const QString &password, int index, qint64 maxSize,
                const QString &displayName = QString());
    ~TExZipEntry() override;
    TExZipEntry(const TExZipEntry &) = delete;
    TExZipEntry &operator=(const TExZipEntry &) = delete;

    bool isSequential() const override { return true; }
    // The uncompressed size the archive declares.
    qint64 DeclaredSize() const { return m_declared; }
    // Reads what is left (discarding it), so that the size and the CRC are checked at
    // the end, and raises the first error of the entry: a wrong password that passed
    // the one-byte check, damaged data, or a size other than the declared one.
    void Finish();

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    [[noreturn]] void RaiseDamaged(const QString &reason) const;
    // Keeps the error of a failed read (the first one wins).
    void Fail(std::exception_ptr error);

    QString m_name;
    zip *m_archive = nullptr;
    zip_file *m_file = nullptr;
    qint64 m_declared = 0;
    qint64 m_produced = 0;
    bool m_encrypted = false;
    bool m_deflated = false;
    bool m_ended = false;
    std::exception_ptr m_error;
};

// The Portuguese reason of a libzip error code; libzip's own text for a rare one.
QString ZipReasonText(int code);
[[noreturn]] void RaiseZipError(const QString &fileName, const QString &detail);
[[noreturn]] void RaiseZipWrongPassword(const QString &fileName);
