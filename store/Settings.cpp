// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#include "Settings.h"

#include "Levels.h"
#include "NumberText.h"
#include "Palette.h"
#include "StoreKeys.h"

namespace kubaro {

namespace {

// Keeps the level and the color scheme as two text values under one key path of the store. What
// readSettings finds is handed to storeMissingDefaults, which fills the gaps; saveSetting stores a
// text as given, with no range check.
std::string_view valueName(Setting setting)
{
    return setting == Setting::Level ? storeKeys::kLevelValue : storeKeys::kColorValue;
}

} // namespace

std::string defaultText(Setting setting)
{
    return formatNumber(setting == Setting::Level ? kDefaultLevel : kDefaultColorScheme);
}

StoredSettings readSettings(const SettingsStore& store)
{
    std::vector<std::string> texts =
        store
            .regGetStrings(Root::LocalMachine, storeKeys::kSetsKey,
                           {std::string(valueName(Setting::Level)), std::string(valueName(Setting::Color))})
            .texts;
    // The store gives one text per name, in the order asked, even when the read fails, so both
    // indexes exist; a failed read looks like two empty settings.
    return {std::move(texts[0]), std::move(texts[1])};
}

WriteResult storeMissingDefaults(SettingsStore& store, const StoredSettings& found)
{
    SettingsStore::Values defaults;
    if (found.level.empty())
        defaults.emplace_back(valueName(Setting::Level), defaultText(Setting::Level));
    if (found.color.empty())
        defaults.emplace_back(valueName(Setting::Color), defaultText(Setting::Color));
    if (defaults.empty())
        return {};
    // An empty text may come from a failed read or be outdated by now, so the store checks again
    // under its lock and leaves any non-empty value alone.
    return store.regSetMissingStrings(Root::LocalMachine, storeKeys::kSetsKey, defaults);
}

WriteResult saveSetting(SettingsStore& store, Setting setting, std::string_view text)
{
    return store.RegSetString(Root::LocalMachine, storeKeys::kSetsKey, valueName(setting), text);
}

} // namespace kubaro
