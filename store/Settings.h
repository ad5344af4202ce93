// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#pragma once

#include <string>
#include <string_view>

#include "SettingsStore.h"

namespace kubaro {

// The two settings chosen in the menus.
enum class Setting {
    Level, // "0", "1" or "2"
    Color, // "0" ... "3"
};

// The text a setting is stored with when it is found empty: the model's
// default level and color scheme.
std::string defaultText(Setting setting);

// Both settings' stored texts, exactly as read; "" for one not stored.
struct StoredSettings {
    std::string level;
    std::string color;
};
StoredSettings readSettings(const SettingsStore& store);

// Writes the default of each setting that a read found empty, all in one
// change, so that the next read finds it. A success when none was missing.
WriteResult storeMissingDefaults(SettingsStore& store, const StoredSettings& found);

WriteResult saveSetting(SettingsStore& store, Setting setting, std::string_view text);

} // namespace kubaro
