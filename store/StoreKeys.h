// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#pragma once

// Where each kept value lives: a root, a key path with "\" between its levels,
// and a value name. These names are the stored format; do not change them.

#include <string_view>

namespace kubaro::storeKeys {

inline constexpr std::string_view kSetsKey = "Software\\Orvel Studio\\Dudod Kubaro\\Sets";
inline constexpr std::string_view kSaveKey = "Software\\Orvel Studio\\Dudod Kubaro\\Save";
inline constexpr std::string_view kRecordKey = "Software\\Orvel Studio\\Dudod Kubaro\\Record";

inline constexpr std::string_view kLevelValue = "Level";
inline constexpr std::string_view kColorValue = "Color";
inline constexpr std::string_view kSaveValue = "Save";
// A record's value name is this prefix followed by the row index 0 ... 19.
inline constexpr std::string_view kRecordValuePrefix = "Rec0";

} // namespace kubaro::storeKeys
