// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

// The store's paths a player waits on, on the disk of the temporary folder
// ($TMPDIR): a records update on a full table, from the dump to the one
// write of the twenty values. Run with
//   build/bench/store_bench
#include <QTemporaryDir>

#include <chrono>
#include <thread>

#include <benchmark/benchmark.h>

#include "Records.h"
#include "SettingsStore.h"
#include "StoreKeys.h"

using namespace kubaro;

namespace {

// A store as a player has it after some games: the settings, a saved
// 21 x 21 game and a full table.
bool fillStore(SettingsStore& store)
{
    std::string board(441, '1');
    bool stored = static_cast<bool>(
        store.regSetStrings(Root::LocalMachine, storeKeys::kSetsKey, {{"Level", "2"}, {"Color", "1"}}));
    stored =
        store.RegSetString(Root::LocalMachine, storeKeys::kSaveKey, "Save", "20,20,300,12,0:03:07,2," + board + ";")
        && stored;
    SettingsStore::Values rows;
    for (int i = 0; i < 20; ++i)
        rows.emplace_back("Rec0" + std::to_string(i), "Оля,про.," + std::to_string(2000 - i) + ",1;");
    return store.regSetStrings(Root::LocalMachine, storeKeys::kRecordKey, rows) && stored;
}

void recordsUpdate(benchmark::State& state)
{
    QTemporaryDir dir;
    SettingsStore store(dir.filePath(QStringLiteral("kubaro.ini")));
    std::int32_t score = 1000;
    int asked = 0;
    for (auto _ : state) {
        RecordsUpdate update(store, dir.path());
        update.dump();
        // Every result enters the table, at the top: the name is asked.
        update.merge({std::string(), "проф.", ++score, 1}, [&asked] {
            ++asked;
            return std::string("Bench");
        });
        if (!update.writeBack())
            state.SkipWithError("the store refused the update");
    }
    if (asked != static_cast<int>(state.iterations()))
        state.SkipWithError("a result did not enter the table");
    state.counters["writes per update"] = benchmark::Counter(store.commits(), benchmark::Counter::kAvgIterations);
}
BENCHMARK(recordsUpdate)->Unit(benchmark::kMillisecond)->Iterations(50);

// A write of the level that the store holds already, as a restore of a game
// of the current level makes it, over a full store: the saved game, the
// settings and twenty records.
void unchangedWrite(benchmark::State& state)
{
    QTemporaryDir dir;
    SettingsStore store(dir.filePath(QStringLiteral("kubaro.ini")));
    if (!fillStore(store))
        state.SkipWithError("the store refused the values");
    // A player's write comes seconds after the last one: past the second in
    // which a parse of the file is not trusted.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    const int before = store.commits();
    for (auto _ : state) {
        if (!store.RegSetString(Root::LocalMachine, storeKeys::kSetsKey, "Level", "2"))
            state.SkipWithError("the store refused the write");
    }
    state.counters["files written"] = benchmark::Counter(store.commits() - before, benchmark::Counter::kAvgIterations);
}
BENCHMARK(unchangedWrite)->Unit(benchmark::kMicrosecond)->Iterations(2000);

// The same store, each write changing the level: the whole file written,
// synced and renamed into place.
void changedWrite(benchmark::State& state)
{
    QTemporaryDir dir;
    SettingsStore store(dir.filePath(QStringLiteral("kubaro.ini")));
    if (!fillStore(store))
        state.SkipWithError("the store refused the values");
    const int before = store.commits();
    int level = 0;
    for (auto _ : state) {
        level = (level + 1) % 3;
        if (!store.RegSetString(Root::LocalMachine, storeKeys::kSetsKey, "Level", std::to_string(level)))
            state.SkipWithError("the store refused the write");
    }
    state.counters["files written"] = benchmark::Counter(store.commits() - before, benchmark::Counter::kAvgIterations);
}
BENCHMARK(changedWrite)->Unit(benchmark::kMicrosecond)->Iterations(500);

} // namespace

BENCHMARK_MAIN();
