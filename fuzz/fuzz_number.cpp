// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

// Reading numbers from arbitrary text.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "NumberText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const double value = kubaro::readNumber(text);
    if (std::isnan(value))
        std::abort();

    const auto whole = kubaro::readWhole<std::int32_t>(text);
    const auto cubes = kubaro::readWhole<std::int16_t>(text);
    const auto part = kubaro::readWhole<std::uint8_t>(text);
    // The narrow readings are the wide one clamped.
    if (cubes != std::clamp<std::int32_t>(whole, INT16_MIN, INT16_MAX)
        || part != std::clamp<std::int32_t>(whole, 0, 255))
        std::abort();
    // What is written reads back as itself.
    if (kubaro::readWhole<std::int32_t>(kubaro::formatNumber(whole)) != whole)
        std::abort();
    (void)kubaro::saturatingAdd(whole, static_cast<std::int64_t>(cubes) * 10);
    return 0;
}
