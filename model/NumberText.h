// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#pragma once

// How the program writes numbers as text and reads them back.
//
// Writing: plain decimal, a leading "-" when negative, no leading zeros or
// blanks.
//
// Reading: leading blanks are skipped, then the longest leading decimal
// number is taken: an optional sign, digits, and an optional fraction
// ("12", "-3", "+4.5", ".5", "7."). Anything after it is ignored; an empty or
// non-numeric text reads as 0. Where a whole number is needed the value is
// rounded to the nearest integer, a half going to the even neighbour, and a
// value that does not fit the target width is clamped to the nearest value
// that does (so "99999999999" read as a 32-bit number gives 2147483647 and
// "300" read as a byte gives 255).

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace kubaro {

// A blank in the program's texts: a space or a tab.
inline bool isBlank(char ch)
{
    return ch == ' ' || ch == '\t';
}

std::string formatNumber(long long value);

// The value of the longest leading decimal number of text, 0 when there is
// none. Never NaN; an overlong number gives +/- infinity.
double readNumber(std::string_view text);

// value rounded half to even and clamped to [lo, hi].
long long roundClamped(double value, long long lo, long long hi);

template <typename Int>
Int readWhole(std::string_view text)
{
    static_assert(std::numeric_limits<Int>::is_integer && sizeof(Int) <= 4);
    return static_cast<Int>(
        roundClamped(readNumber(text), std::numeric_limits<Int>::min(), std::numeric_limits<Int>::max()));
}

// a + b for 32-bit counters, clamped instead of overflowing.
std::int32_t saturatingAdd(std::int32_t a, std::int64_t b);

} // namespace kubaro
