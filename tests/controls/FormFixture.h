#pragma once

#include "ExDateText.h"
#include "SeamOverrides.h"

#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

// A shown, active window for the controls under test.
class FormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        form.resize(500, 300);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }

    QWidget form;
};

// The day the short date entries take as today.
using TodayOverride = SeamOverride<TExTodayFunc, ExSetTodaySeam>;
