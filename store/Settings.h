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

// The stored text of a setting, exactly as read. A setting found empty is
// written with its default, which the next load then reads; "" is returned
// for it this time. stored (when given) is false when that write failed.
std::string LoadSetting(SettingsStore& store, Setting setting, bool* stored = nullptr);

// False when the store could not keep the text.
bool SaveSetting(SettingsStore& store, Setting setting, std::string_view text);

} // namespace kubaro
