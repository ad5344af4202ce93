// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#include "NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace kubaro {

std::string formatNumber(long long value)
{
    return std::to_string(value);
}

namespace {

bool isDigit(char ch)
{
    return ch >= '0' && ch <= '9';
}

} // namespace

double readNumber(std::string_view text)
{
    std::size_t pos = 0;
    while (pos < text.size() && isBlank(text[pos]))
        ++pos;

    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }

    // The number proper: digits, optionally a point and more digits.
    const std::size_t begin = pos;
    std::size_t digits = 0;
    while (pos < text.size() && isDigit(text[pos])) {
        ++pos;
        ++digits;
    }
    if (pos < text.size() && text[pos] == '.') {
        std::size_t afterPoint = pos + 1;
        std::size_t fraction = 0;
        while (afterPoint < text.size() && isDigit(text[afterPoint])) {
            ++afterPoint;
            ++fraction;
        }
        if (digits + fraction > 0) {
            pos = afterPoint;
            digits += fraction;
        }
    }
    if (digits == 0)
        return 0.0;

    // from_chars wants at least one digit before a point; "5." and ".5" both
    // have one somewhere, so give it a leading zero and drop a bare point.
    std::string number = "0";
    number.append(text.substr(begin, pos - begin));
    if (number.back() == '.')
        number.pop_back();

    double value = 0.0;
    const auto [end, error] =
        std::from_chars(number.data(), number.data() + number.size(), value, std::chars_format::fixed);
    (void)end;
    if (error == std::errc::result_out_of_range) {
        // Either far too large or a fraction too small for a double.
        const std::string_view whole = std::string_view(number).substr(0, number.find('.'));
        value = whole.find_first_not_of('0') == std::string_view::npos ? 0.0 : HUGE_VAL;
    }
    return negative ? -value : value;
}

long long roundClamped(double value, long long lo, long long hi)
{
    if (std::isnan(value))
        return 0;
    // nearbyint rounds in the default mode, which is half to even.
    const double rounded = std::nearbyint(value);
    if (rounded <= static_cast<double>(lo))
        return lo;
    if (rounded >= static_cast<double>(hi))
        return hi;
    return static_cast<long long>(rounded);
}

std::int32_t saturatingAdd(std::int32_t a, std::int64_t b)
{
    std::int64_t sum = 0;
    if (__builtin_add_overflow(static_cast<std::int64_t>(a), b, &sum))
        sum = b < 0 ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

} // namespace kubaro
