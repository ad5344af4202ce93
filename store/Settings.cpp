// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#include "Settings.h"

#include "StoreLayout.h"

namespace kubaro {

namespace {

std::string_view valueName(Setting setting)
{
    return setting == Setting::Level ? layout::kLevelValue : layout::kColorValue;
}

} // namespace

std::string_view DefaultText(Setting setting)
{
    return setting == Setting::Level ? "0" : "1";
}

StoredSettings LoadSettings(SettingsStore& store)
{
    StoredSettings found;
    found.level = store.RegGetString(Root::LocalMachine, layout::kSetsKey, valueName(Setting::Level));
    found.color = store.RegGetString(Root::LocalMachine, layout::kSetsKey, valueName(Setting::Color));
    SettingsStore::Values defaults;
    for (const auto& [setting, text] : {std::pair{Setting::Level, &found.level}, std::pair{Setting::Color, &found.color}}) {
        if (text->empty())
            defaults.emplace_back(valueName(setting), DefaultText(setting));
    }
    if (!defaults.empty())
        found.stored = store.RegSetStrings(Root::LocalMachine, layout::kSetsKey, defaults);
    return found;
}

bool SaveSetting(SettingsStore& store, Setting setting, std::string_view text)
{
    return store.RegSetString(Root::LocalMachine, layout::kSetsKey, valueName(setting), text);
}

} // namespace kubaro
