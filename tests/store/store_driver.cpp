// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

// Runs one of the program's writes of the store, as the game makes it, and
// says on standard output whether the store reported it done: "ok" or
// "failed N" (its errno). The fault sweep runs it under strace with a fault
// injected at each I/O call.
//   store_driver PATH STORE_FILE PROGRAM_FOLDER
// PATH: first-start, setting, save, load, records, records-window, or noop.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <grp.h>
#include <unistd.h>

#include <QString>

#include "Records.h"
#include "SavedGame.h"
#include "Settings.h"
#include "SettingsStore.h"

using namespace kubaro;

namespace {

WriteResult run(const std::string& path, SettingsStore& store, const QString& programFolder)
{
    if (path == "first-start")
        return storeMissingDefaults(store, readSettings(store));
    if (path == "setting")
        return saveSetting(store, Setting::Color, "2");
    if (path == "save")
        return writeSavedGame(store, "0,1,2,3;10,20,30;1,1,1;00:01:02");
    if (path == "save-earlier") // a game saved before, for the sweep's stores
        return writeSavedGame(store, "0,1,2,3;10,20,30;1,1,1;00:00:05");
    if (path == "load") {
        // A restore reads the saved game and writes its level.
        if (readSavedGame(store).empty())
            return {ENOENT, {}};
        return saveSetting(store, Setting::Level, "1");
    }
    if (path == "records") {
        RecordsUpdate records(store, programFolder);
        records.dump();
        records.merge({"", "нач.", 450, 1}, [] { return std::string("Вася"); });
        return records.writeBack();
    }
    if (path == "records-window") {
        return readRecordValues(store).defaults;
    }
    std::fprintf(stderr, "store_driver: no such path: %s\n", path.c_str());
    std::exit(2);
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: store_driver PATH STORE_FILE PROGRAM_FOLDER\n");
        return 2;
    }
    // STORE_DRIVER_USER=UID runs the driver as that user, with that group
    // and no others (set by root, for a store among other users' files).
    if (const char* user = std::getenv("STORE_DRIVER_USER"); user && *user) {
        const auto id = static_cast<uid_t>(std::strtoul(user, nullptr, 10));
        if (setgroups(0, nullptr) != 0 || setresgid(id, id, id) != 0 || setresuid(id, id, id) != 0) {
            std::fprintf(stderr, "store_driver: cannot become user %s\n", user);
            return 2;
        }
    }
    // "noop" does nothing: its I/O calls are the start of every run, before
    // the store is touched.
    if (std::strcmp(argv[1], "noop") == 0)
        return 0;
    SettingsStore store(QString::fromLocal8Bit(argv[2]));
    const WriteResult done = run(argv[1], store, QString::fromLocal8Bit(argv[3]) + QLatin1Char('/'));
    if (done)
        std::printf("ok\n");
    else
        std::printf("failed %d\n", done.error);
    return 0;
}
