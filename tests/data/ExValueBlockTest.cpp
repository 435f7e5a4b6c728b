#include "ExValueBlock.h"

#include <gtest/gtest.h>

TEST(ExValueBlock, SmallAndHugeBlocksStartNullAndKeepWhatIsStored)
{
    for (const size_t count : {size_t(10), size_t(200000)}) {  // below and above one huge page
        auto block = TExValueBlock::Make(count);
        TExValue *values = block->Values();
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
