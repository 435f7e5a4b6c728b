#include "ExTextArena.h"

namespace {

// Code units of a block: 16 KB, a few hundred short texts.
constexpr qsizetype kBlockUnits = 8192;
// Longer texts get an allocation of their own, so that a block holds many texts.
constexpr qsizetype kLongestShared = 256;

}  // namespace

TExTextArena::~TExTextArena() = default;  // the block's reference goes with m_block

QString TExTextArena::Latin1(const char *data, qsizetype size)
{
    // The empty and the long texts as QString makes them (an empty one is not null).
    if (size == 0 || size > kLongestShared)
        return QString::fromLatin1(data, size);
    if (m_left < size + 1) {
        auto [header, units] = QTypedArrayData<char16_t>::allocate(kBlockUnits);
        if (!header)
            return QString::fromLatin1(data, size);
        m_block = QStringPrivate(header, units, 0);
        m_free = units;
        m_left = kBlockUnits;
    }
    char16_t *text = m_free;
    for (qsizetype i = 0; i < size; ++i)
        text[i] = static_cast<unsigned char>(data[i]);
    text[size] = u'\0';  // QString keeps its texts terminated
    m_free += size + 1;
    m_left -= size + 1;
    m_block.d_ptr()->ref();
    return QString(QStringPrivate(m_block.d_ptr(), text, size));
}
