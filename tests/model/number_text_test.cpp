// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#include <cmath>
#include <cstdint>

#include <gtest/gtest.h>

#include "NumberText.h"

using namespace kubaro;

// Checks the conversions between text and numbers: reading the decimal number a text begins with,
// rounding it into an integer type, writing an integer back, and adding without overflow. Reading
// never fails; a text that begins with no number gives 0.
TEST(NumberText, ReadsTheLongestLeadingDecimalNumber)
{
    // Blanks before the number are skipped, but one after the sign ends it, so "- 5" gives 0. A
    // comma is no decimal point, and an exponent is not read: "1e3" gives 1.
    struct Row {
        const char* text;
        double value;
    };
    // clang-format off
    const Row rows[] = {
        {"", 0},       {"abc", 0},          {"-", 0},      {".", 0},       {"+", 0},
        {"0", 0},      {"7", 7},            {"  12", 12},  {"\t 3", 3},    {"-3", -3},
        {"+4.5", 4.5}, {".5", 0.5},         {"7.", 7},     {"1.0", 1},     {"007", 7},
        {"12abc", 12}, {"3;", 3},           {"2,5", 2},    {"1.2.3", 1.2}, {"- 5", 0},
        {"1e3", 1},    {"  -0.25x", -0.25}, {"5 6", 5},    {"нач.", 0},
    };
    // clang-format on
    for (const Row& row : rows)
        EXPECT_DOUBLE_EQ(readNumber(row.text), row.value) << '"' << row.text << '"';
}

TEST(NumberText, OverlongNumbersStayFinite)
{
    // 400 nines are beyond the largest double, about 1.8e308, so the value becomes infinite. The
    // whole-number reads below must clamp before they convert, since converting infinity to an
    // integer is undefined.
    const std::string huge(400, '9');
    EXPECT_TRUE(std::isinf(readNumber(huge)));
    EXPECT_TRUE(std::isinf(readNumber("-" + huge)));
    // A 1 in the 401st decimal place is smaller than the smallest double, so it becomes zero.
    EXPECT_EQ(readNumber("0." + std::string(400, '0') + "1"), 0.0);
    EXPECT_EQ(readWhole<std::int32_t>(huge), INT32_MAX);
    EXPECT_EQ(readWhole<std::int32_t>("-" + huge), INT32_MIN);
}

TEST(NumberText, WholeNumbersRoundHalfToEvenAndClampToTheirWidth)
{
    struct Row {
        const char* text;
        long long int32, int16, uint8;
    };
    // Rounding comes before clamping, and each width clamps by itself: 40000 fits 32 bits, but
    // gives 32767 in 16 and 255 in 8. Out of range means the nearest limit and not a wrap, so 256
    // gives 255 rather than 0.
    const Row rows[] = {
        {"2.5", 2, 2, 2},
        {"3.5", 4, 4, 4},
        {"-2.5", -2, -2, 0},
        {"0.5", 0, 0, 0},
        {"1.5", 2, 2, 2},
        {"2.4999", 2, 2, 2},
        {"255", 255, 255, 255},
        {"256", 256, 256, 255},
        {"40000", 40000, 32767, 255},
        {"-40000", -40000, -32768, 0},
        {"2147483647.4", 2147483647, 32767, 255},
        {"2147483648", 2147483647, 32767, 255},
        {"-2147483649", -2147483648LL, -32768, 0},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(readWhole<std::int32_t>(row.text), row.int32) << row.text;
        EXPECT_EQ(readWhole<std::int16_t>(row.text), row.int16) << row.text;
        EXPECT_EQ(readWhole<std::uint8_t>(row.text), row.uint8) << row.text;
    }
}

TEST(NumberText, WritesPlainDecimal)
{
    EXPECT_EQ(formatNumber(0), "0");
    EXPECT_EQ(formatNumber(300), "300");
    EXPECT_EQ(formatNumber(-40), "-40");
    // This value has no positive counterpart in 32 bits, so it cannot be written by negating it
    // first.
    EXPECT_EQ(formatNumber(INT32_MIN), "-2147483648");
}

TEST(NumberText, SaturatingAddNeverOverflows)
{
    EXPECT_EQ(saturatingAdd(5, -3), 2);
    EXPECT_EQ(saturatingAdd(INT32_MAX, 10), INT32_MAX);
    EXPECT_EQ(saturatingAdd(INT32_MIN, -3760), INT32_MIN);
    // This sum does not even fit 64 bits, so adding in the wider type and clamping afterwards
    // would not be enough.
    EXPECT_EQ(saturatingAdd(INT32_MIN, INT64_MIN), INT32_MIN);
}
