// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#include "Settings.h"

#include "Levels.h"
#include "NumberText.h"
#include "Palette.h"
#include "StoreLayout.h"

namespace kubaro {

namespace {

std::string_view valueName(Setting setting)
{
    return setting == Setting::Level ? layout::kLevelValue : layout::kColorValue;
}

} // namespace

std::string DefaultText(Setting setting)
{
    return FormatNumber(setting == Setting::Level ? kDefaultLevel : kDefaultColorScheme);
}

StoredSettings ReadSettings(const SettingsStore& store)
{
    return {store.RegGetString(Root::LocalMachine, layout::kSetsKey, valueName(Setting::Level)),
            store.RegGetString(Root::LocalMachine, layout::kSetsKey, valueName(Setting::Color))};
}

WriteResult StoreMissingDefaults(SettingsStore& store, const StoredSettings& found)
{
    SettingsStore::Values defaults;
    if (found.level.empty())
        defaults.emplace_back(valueName(Setting::Level), DefaultText(Setting::Level));
    if (found.color.empty())
        defaults.emplace_back(valueName(Setting::Color), DefaultText(Setting::Color));
    if (defaults.empty())
        return {};
    return store.RegSetMissingStrings(Root::LocalMachine, layout::kSetsKey, defaults);
}

WriteResult SaveSetting(SettingsStore& store, Setting setting, std::string_view text)
{
    return store.RegSetString(Root::LocalMachine, layout::kSetsKey, valueName(setting), text);
}

} // namespace kubaro
