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

std::string LoadSetting(SettingsStore& store, Setting setting, bool* stored)
{
    std::string text = store.RegGetString(Root::LocalMachine, layout::kSetsKey, valueName(setting));
    const bool written = !text.empty() || SaveSetting(store, setting, DefaultText(setting));
    if (stored)
        *stored = written;
    return text;
}

bool SaveSetting(SettingsStore& store, Setting setting, std::string_view text)
{
    return store.RegSetString(Root::LocalMachine, layout::kSetsKey, valueName(setting), text);
}

} // namespace kubaro
