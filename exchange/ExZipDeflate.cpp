#include "ExZipDeflate.h"

#include "ExException.h"

#include <algorithm>

#include <zlib.h>

namespace {

// The pieces handed to zlib (a document is written a few bytes at a time): large, so
// that the writing and the deflating each keep the processor's caches for a long
// stretch; an export deflated in pieces of 256 KB took 15% longer than in these.
constexpr qsizetype kPiece = 16 * 1024 * 1024;

} // namespace

TExZipDeflate::TExZipDeflate() : m_z(std::make_unique<z_stream_s>())
{
    *m_z = {};
    // Raw deflate (no zlib header), as an archive's entry holds it; the level and
    // memory of the archives' own deflating.
    if (deflateInit2(m_z.get(), Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, MAX_MEM_LEVEL, Z_DEFAULT_STRATEGY) != Z_OK)
        throw Exception(QStringLiteral("Erro ao compactar: memória insuficiente."));
    m_crc = static_cast<quint32>(crc32(0, nullptr, 0));
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

TExZipDeflate::~TExZipDeflate()
{
    deflateEnd(m_z.get());
}

qint64 TExZipDeflate::writeData(const char *data, qint64 len)
{
    if (m_finished || m_failed)
        return -1;
    if (m_size + len <= kPlainKept)
        m_plain.append(data, static_cast<qsizetype>(len));
    else
        m_plain.clear();
    m_size += len;
    if (m_pending.capacity() < kPiece)
        m_pending.reserve(kPiece);
    m_pending.append(data, static_cast<qsizetype>(len));
    if (m_pending.size() >= kPiece && !Deflate(false))
        return -1;  // the writer reports it
    return len;
}

void TExZipDeflate::Finish()
{
    if (m_finished)
        return;
    m_finished = true;
    close();
    if (m_failed || !Deflate(true))
        throw Exception(QStringLiteral("Erro ao compactar os dados."));
}

bool TExZipDeflate::Deflate(bool finish)
{
    m_crc = static_cast<quint32>(
        crc32(m_crc, reinterpret_cast<const Bytef *>(m_pending.constData()), static_cast<uInt>(m_pending.size())));
    m_z->next_in = reinterpret_cast<Bytef *>(m_pending.data());
    m_z->avail_in = static_cast<uInt>(m_pending.size());
    int result = Z_OK;
    do {
        if (m_deflated.capacity() - m_deflated.size() < 64 * 1024)
            m_deflated.reserve(m_deflated.size() + std::max<qsizetype>(m_deflated.size(), 256 * 1024));
        const qsizetype before = m_deflated.size();
        const qsizetype room = m_deflated.capacity() - before;
        m_deflated.resize(m_deflated.capacity());
        m_z->next_out = reinterpret_cast<Bytef *>(m_deflated.data() + before);
        m_z->avail_out = static_cast<uInt>(room);
        result = deflate(m_z.get(), finish ? Z_FINISH : Z_NO_FLUSH);
        m_deflated.resize(before + room - static_cast<qsizetype>(m_z->avail_out));
        if (result == Z_STREAM_ERROR) {
            m_failed = true;
            return false;
        }
    } while (finish ? result != Z_STREAM_END : m_z->avail_in > 0);
    m_pending.resize(0);  // the capacity stays for the next piece
    return true;
}
