// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#pragma once

#include <string>
#include <string_view>

#include "SettingsStore.h"

namespace kubaro {

// The two settings chosen in the menus.
enum class Setting {
    Level, // "0", "1" or "2"; default "0"
    Color, // "0" ... "3"; default "1"
};

std::string_view DefaultText(Setting setting);

// Both settings' stored texts, exactly as read.
struct StoredSettings {
    std::string level;
    std::string color;
    bool stored = true; // false when the defaults could not be written
};

// Reads both settings. Those found empty are written with their defaults,
// in one change, which the next load then reads; "" is returned for them
// this time.
StoredSettings LoadSettings(SettingsStore& store);

// False when the store could not keep the text.
bool SaveSetting(SettingsStore& store, Setting setting, std::string_view text);

} // namespace kubaro
