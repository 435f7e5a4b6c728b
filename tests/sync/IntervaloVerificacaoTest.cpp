// The interval of the new-file check that the cloud service asks for.
#include "uIntervaloVerificacao.h"

#include <gtest/gtest.h>

TEST(IntervaloVerificacao, TheServicesSecondsAreUsedOnlyBetweenAMinuteAndADay)
{
    const struct
    {
        qint64 Seconds;
        int Ms;
    } cases[] = {
        {60, 60000},          {86400, 86400000},     {600, 600000},        {0, 1800000},
        {59, 1800000},        {86401, 1800000},      {-5, 1800000},
        {65536, 65536000},    // the full value, not its low 16 bits (0)
    };
    for (const auto &c : cases)
        EXPECT_EQ(IntervaloVerificacaoMs(c.Seconds), c.Ms) << c.Seconds;
}
