// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#include "TimeOfDay.h"

#include <ctime>

namespace kubaro {

int localSecondOfMinute()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr)
        return 0;
    // tm_sec may be 60 in a leap second; keep to 0 ... 59.
    return local.tm_sec > 59 ? 59 : local.tm_sec;
}

} // namespace kubaro
