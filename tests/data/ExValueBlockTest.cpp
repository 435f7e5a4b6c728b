#include "ExValueBlock.h"

#include <gtest/gtest.h>

TEST(ExValueBlock, SmallAndHugeBlocksHandOutNullSlotsInOrderAndKeepWhatIsStored)
{
    for (const size_t count : {size_t(10), size_t(200000)}) {  // below and above one huge page
        auto block = TExValueBlock::Make(count);
        // Slots are handed out in order, as rows take them.
        TExValue *values = block->Take(count / 2);
        EXPECT_EQ(block->Left(), count - count / 2);
        EXPECT_EQ(block->Take(count - count / 2), values + count / 2);
        EXPECT_EQ(block->Left(), 0u);
        EXPECT_TRUE(values[0].IsNull());
        EXPECT_TRUE(values[count - 1].IsNull());
        for (size_t i = 0; i < count; i += 7)
            values[i] = TExValue(QStringLiteral("valor %1").arg(i));
        EXPECT_EQ(values[7].AsString(), QStringLiteral("valor 7"));
        EXPECT_TRUE(values[8].IsNull());
        if (count > 10) {
            EXPECT_EQ(values[count / 7 * 7].AsString(), QStringLiteral("valor %1").arg(count / 7 * 7));
            EXPECT_EQ(reinterpret_cast<quintptr>(values) % (2 * 1024 * 1024), 0u);
        }
    }  // destroying frees every string
}
