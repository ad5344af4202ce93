// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#pragma once

#include <functional>

namespace kubaro {

// Where the game clock reads the time of day. Only the second of the minute
// (0 ... 59) is used; tests substitute their own source.
using SecondOfMinute = std::function<int()>;

// The second of the minute of the local time of day.
int localSecondOfMinute();

} // namespace kubaro
