// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#pragma once

#include <cstdint>
#include <string>

namespace kubaro {

// The game clock: the playing time in whole seconds, and the text it shows.
// Kept by the running game and carried by a saved one.
struct Clock {
    std::uint8_t clockSec = 0;  // 0 ... 59
    std::uint8_t clockMin = 0;  // 0 ... 59 (a restored time may carry more)
    std::uint8_t clockHour = 0; // 0 ... 255, wraps to 0
    // "00:00" until the first counted second, then "h:mm:ss". The hour,
    // minute and second texts it is made of (hourText, minText, secText)
    // are made from the numbers at each counted second, not kept.
    std::string timeText = "00:00";
    bool operator==(const Clock&) const = default;
};

} // namespace kubaro
