#pragma once

#include <QByteArray>
#include <QIODevice>

#include <memory>

struct z_stream_s;

// A write-only device that deflates what is written to it as it comes (raw deflate at
// the maximum level, as the archives' entries are packed) and holds only the deflated
// bytes, their CRC and size: an archive's entry made without holding its plain
// content, however large. The plain bytes are kept as well while they are few, so that
// a small entry that deflating does not make smaller can still be stored.
class TExZipDeflate : public QIODevice
{
public:
    // Plain bytes kept beside the deflated ones; past this an entry is text that
    // deflating always makes smaller.
    static constexpr qsizetype kPlainKept = 64 * 1024;

    TExZipDeflate();
    ~TExZipDeflate() override;

    bool isSequential() const override { return true; }
    // Ends the deflated stream; raises an error when deflating failed. Nothing can be
    // written after it.
    void Finish();

    const QByteArray &Deflated() const { return m_deflated; }
    quint32 Crc() const { return m_crc; }
    qint64 Size() const { return m_size; }
    // The plain content when it was kept whole (Size() <= kPlainKept).
    bool HasPlain() const { return m_size <= kPlainKept; }
    const QByteArray &Plain() const { return m_plain; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 len) override;

private:
    // Deflates the pending bytes (with Finish, to the stream's end); false when zlib
    // failed.
    bool Deflate(bool finish);

    std::unique_ptr<z_stream_s> m_z;
    QByteArray m_pending;  // written, not deflated yet: zlib takes them in large pieces
    QByteArray m_deflated;
    QByteArray m_plain;
    quint32 m_crc = 0;
    qint64 m_size = 0;
    bool m_finished = false;
    bool m_failed = false;
};
