// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

// The store's paths a player waits on, on the disk of the temporary folder
// ($TMPDIR): a records update on a full table, from the dump to the one
// write of the twenty values. Run with
//   build/bench/store_bench
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "Records.h"
#include "SettingsStore.h"

using namespace kubaro;

namespace {

void BM_RecordsUpdate(benchmark::State& state)
{
    QTemporaryDir dir;
    SettingsStore store(dir.filePath(QStringLiteral("kubaro.ini")));
    std::int32_t score = 1000;
    int asked = 0;
    for (auto _ : state) {
        RecordsUpdate update(store, dir.path());
        update.Dump();
        // Every result enters the table, at the top: the name is asked.
        update.Merge({std::string(), "проф.", ++score, 1}, [&asked] {
            ++asked;
            return std::string("Bench");
        });
        update.WriteBack();
        if (!update.stored())
            state.SkipWithError("the store refused the update");
    }
    if (asked != static_cast<int>(state.iterations()))
        state.SkipWithError("a result did not enter the table");
    state.counters["writes per update"] =
        benchmark::Counter(store.commits(), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RecordsUpdate)->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace

BENCHMARK_MAIN();
