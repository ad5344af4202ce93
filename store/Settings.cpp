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

std::string LoadSetting(SettingsStore& store, Setting setting)
{
    std::string text = store.RegGetString(Root::LocalMachine, layout::kSetsKey, valueName(setting));
    if (text.empty())
        SaveSetting(store, setting, DefaultText(setting));
    return text;
}

void SaveSetting(SettingsStore& store, Setting setting, std::string_view text)
{
    store.RegSetString(Root::LocalMachine, layout::kSetsKey, valueName(setting), text);
}

} // namespace kubaro
