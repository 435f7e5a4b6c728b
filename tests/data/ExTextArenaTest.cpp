#include "ExTextArena.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

QByteArray Bytes(int size, char first)
{
    QByteArray bytes;
    for (int i = 0; i < size; ++i)
        bytes += static_cast<char>(first + i % 26);
    return bytes;
}

}  // namespace

// Each text is the one QString::fromLatin1 makes: empty (not null), short, with bytes
// above 127, and longer than a shared text may be.
TEST(ExTextArena, TextsAreTheOnesQStringMakes)
{
    TExTextArena arena;
    const QByteArray cases[] = {QByteArray(""),
                                QByteArray("A"),
                                QByteArray("PRODUTO NUMERO 12 DA LISTA"),
                                QByteArray("S\xC3O JOS\xC9"),
                                Bytes(256, 'a'),
                                Bytes(257, 'A'),
                                Bytes(5000, 'k')};
    for (const QByteArray &bytes : cases) {
        const QString text = arena.Latin1(bytes.constData(), bytes.size());
        const QString expected = QString::fromLatin1(bytes.constData(), bytes.size());
        EXPECT_EQ(text, expected) << bytes.constData();
        EXPECT_EQ(text.isNull(), expected.isNull()) << bytes.size();
        EXPECT_EQ(text.utf16()[text.size()], 0) << "terminated";
    }
}

// Texts outlive their arena and its blocks; one that changes gets its own copy and
// leaves the others as they were, also once it is the last one of its block.
TEST(ExTextArena, TextsOutliveTheArenaAndChangeAlone)
{
    std::vector<QString> texts;
    {
        TExTextArena arena;
        for (int i = 0; i < 5000; ++i) {
            const QByteArray bytes = "TEXTO " + QByteArray::number(i);
            texts.push_back(arena.Latin1(bytes.constData(), bytes.size()));
        }
    }
    for (int i = 0; i < 5000; ++i)
        ASSERT_EQ(texts[static_cast<size_t>(i)], QStringLiteral("TEXTO %1").arg(i));

    texts[10] += QStringLiteral(" MAIS");
    texts[11].replace(0, 1, QStringLiteral("X"));
    EXPECT_EQ(texts[10], QStringLiteral("TEXTO 10 MAIS"));
    EXPECT_EQ(texts[11], QStringLiteral("XEXTO 11"));
    EXPECT_EQ(texts[12], QStringLiteral("TEXTO 12"));
    EXPECT_EQ(texts[9], QStringLiteral("TEXTO 9"));

    // The last text of the first block grows where its block has room.
    QString last = texts[0];
    texts.clear();
    EXPECT_EQ(last, QStringLiteral("TEXTO 0"));
    last.append(QStringLiteral(" E O RESTO"));
    last.prepend(QStringLiteral(">"));
    EXPECT_EQ(last, QStringLiteral(">TEXTO 0 E O RESTO"));
    last.squeeze();
    EXPECT_EQ(last, QStringLiteral(">TEXTO 0 E O RESTO"));
}
