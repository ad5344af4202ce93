// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

// The store's paths a player waits on, on the disk of the temporary folder
// ($TMPDIR), each beside a bare QSettings doing the same work on a file of
// the same content: "path/store" and then "path/QSettings". A table at the
// end gives each path's time with both and how many times the QSettings
// time the store takes. Run with
//   build/bench/store_bench
// (with --benchmark_repetitions=N the table takes the medians).
//
// The QSettings side does what the store's callers get from it. Like the
// store, one QSettings object lives as long as the files. Each call of the
// store sees the file as it is on disk then, so each is a sync() of it
// first, which looks at the file (and reads it again when it has changed);
// a write that would change nothing is not made, and a write is synced to
// the file before it counts as done.
#include <QSettings>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <map>
#include <optional>
#include <thread>

#include <benchmark/benchmark.h>

#include "Records.h"
#include "SavedGame.h"
#include "Settings.h"
#include "SettingsStore.h"
#include "StoreKeys.h"

using namespace kubaro;

namespace {

const std::string kSaved = "20,20,300,12,0:03:07,2," + std::string(441, '1') + ";";

// A store as a player has it after some games: the settings, a saved
// 21 x 21 game and a full table.
bool fillStore(SettingsStore& store)
{
    bool stored = static_cast<bool>(
        store.regSetStrings(Root::LocalMachine, storeKeys::kSetsKey, {{"Level", "2"}, {"Color", "1"}}));
    stored = store.RegSetString(Root::LocalMachine, storeKeys::kSaveKey, "Save", kSaved) && stored;
    SettingsStore::Values rows;
    for (int i = 0; i < kRecordRows; ++i)
        rows.emplace_back(recordValueName(i), "Оля,про.," + std::to_string(2000 - i) + ",1;");
    return store.regSetStrings(Root::LocalMachine, storeKeys::kRecordKey, rows) && stored;
}

// A key path of the store as QSettings names its group.
QString groupOf(std::string_view keyPath)
{
    QString group = QStringLiteral("HKEY_LOCAL_MACHINE/")
                    + QString::fromUtf8(keyPath.data(), static_cast<qsizetype>(keyPath.size()));
    return group.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

// The store file and the QSettings file, of the same content, in a fresh
// temporary folder, last written more than a second ago: a player's next
// step comes seconds after the last write.
struct Files {
    QTemporaryDir dir;
    QString storePath = dir.filePath(QStringLiteral("kubaro.ini"));
    QString qtPath = dir.filePath(QStringLiteral("qt/kubaro.ini"));
    SettingsStore store{storePath};
    std::optional<QSettings> qt;

    bool fill(bool wait = true)
    {
        if (!fillStore(store))
            return false;
        QFile in(storePath);
        if (!in.open(QIODevice::ReadOnly) || !QDir().mkpath(dir.filePath(QStringLiteral("qt"))))
            return false;
        QFile out(qtPath);
        if (!out.open(QIODevice::WriteOnly) || out.write(in.readAll()) != in.size())
            return false;
        out.close();
        qt.emplace(qtPath, QSettings::IniFormat);
        if (wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(1100));
        return true;
    }
};

// The twenty values of the table as the records window reads them.
std::vector<std::string> qtRecordValues(Files& files)
{
    QSettings& settings = *files.qt;
    settings.sync();
    settings.beginGroup(groupOf(storeKeys::kRecordKey));
    std::vector<std::string> values;
    values.reserve(kRecordRows);
    for (int i = 0; i < kRecordRows; ++i) {
        const QString name = QString::fromStdString(recordValueName(i));
        std::string value = settings.value(name).toString().toStdString();
        if (value.empty()) {
            value = kDefaultRecordValue;
            settings.setValue(name, QString::fromStdString(value));
        }
        values.push_back(std::move(value));
    }
    settings.endGroup();
    settings.sync();
    return values;
}

void recordsWindowStore(benchmark::State& state)
{
    Files files;
    if (!files.fill())
        state.SkipWithError("the store refused the values");
    for (auto _ : state) {
        const RecordValues read = readRecordValues(files.store);
        if (read.values.front() == kDefaultRecordValue)
            state.SkipWithError("the table was not read");
        benchmark::DoNotOptimize(read);
    }
}

void recordsWindowQt(benchmark::State& state)
{
    Files files;
    if (!files.fill())
        state.SkipWithError("the file was not made");
    for (auto _ : state) {
        const std::vector<std::string> values = qtRecordValues(files);
        if (values.front() == kDefaultRecordValue)
            state.SkipWithError("the table was not read");
        benchmark::DoNotOptimize(values);
    }
}

// The records window opened just after a write of the store (the level
// chosen a moment before, say), when file times cannot yet tell whether the
// file has changed since: the write is not timed, the read is.
void windowAfterWriteStore(benchmark::State& state)
{
    Files files;
    if (!files.fill(false))
        state.SkipWithError("the store refused the values");
    int level = 0;
    for (auto _ : state) {
        state.PauseTiming();
        level = (level + 1) % 3;
        if (!saveSetting(files.store, Setting::Level, std::to_string(level)))
            state.SkipWithError("the store refused the write");
        state.ResumeTiming();
        const RecordValues read = readRecordValues(files.store);
        if (read.values.front() == kDefaultRecordValue)
            state.SkipWithError("the table was not read");
        benchmark::DoNotOptimize(read);
    }
}

void windowAfterWriteQt(benchmark::State& state)
{
    Files files;
    if (!files.fill(false))
        state.SkipWithError("the file was not made");
    const QString levelKey = groupOf(storeKeys::kSetsKey) + QStringLiteral("/Level");
    int level = 0;
    for (auto _ : state) {
        state.PauseTiming();
        level = (level + 1) % 3;
        files.qt->sync();
        files.qt->setValue(levelKey, QString::number(level));
        files.qt->sync();
        if (files.qt->status() != QSettings::NoError)
            state.SkipWithError("QSettings refused the write");
        state.ResumeTiming();
        const std::vector<std::string> values = qtRecordValues(files);
        if (values.front() == kDefaultRecordValue)
            state.SkipWithError("the table was not read");
        benchmark::DoNotOptimize(values);
    }
}

// A records update on a full table, its store part: the table read at the
// dump, read again at the write-back to see whether another copy changed
// it, and the twenty values written. The program folder is one that cannot
// hold the work files, so that the update is the store's part alone. Each
// update follows the one before at once.
void recordsUpdateStore(benchmark::State& state)
{
    Files files;
    if (!files.fill())
        state.SkipWithError("the store refused the values");
    const QString noFolder = files.dir.filePath(QStringLiteral("absent/"));
    std::int32_t score = 3000;
    const int before = files.store.commits();
    for (auto _ : state) {
        RecordsUpdate update(files.store, noFolder);
        update.dump();
        // Every result enters the table, at the top: the name is asked.
        update.merge({std::string(), "проф.", ++score, 1}, [] { return std::string("Bench"); });
        if (!update.writeBack())
            state.SkipWithError("the store refused the update");
    }
    if (files.store.commits() - before != static_cast<int>(state.iterations()))
        state.SkipWithError("an update was not one write");
}

void recordsUpdateQt(benchmark::State& state)
{
    Files files;
    if (!files.fill())
        state.SkipWithError("the file was not made");
    std::int32_t score = 3000;
    for (auto _ : state) {
        const std::vector<std::string> dumped = qtRecordValues(files);
        RecordTable table;
        for (int i = 0; i < kRecordRows; ++i)
            table[static_cast<std::size_t>(i)] = rowFromValue(dumped[static_cast<std::size_t>(i)]);
        const RecordRow entry{recordName("Bench"), "проф.", ++score, 1};
        table = insertRow(table, placeFor(table, entry.score), entry);

        QSettings& settings = *files.qt;
        settings.sync();
        settings.beginGroup(groupOf(storeKeys::kRecordKey));
        std::vector<std::string> now;
        now.reserve(kRecordRows);
        for (int i = 0; i < kRecordRows; ++i)
            now.push_back(settings.value(QString::fromStdString(recordValueName(i))).toString().toStdString());
        if (now != dumped)
            state.SkipWithError("the table changed meanwhile");
        for (int i = 0; i < kRecordRows; ++i)
            settings.setValue(QString::fromStdString(recordValueName(i)),
                              QString::fromStdString(recordValue(table[static_cast<std::size_t>(i)])));
        settings.endGroup();
        settings.sync();
        if (settings.status() != QSettings::NoError)
            state.SkipWithError("QSettings refused the update");
    }
}

// A write of the level that the file holds already, as a restore of a game
// of the current level makes it, over a full store.
void unchangedWriteStore(benchmark::State& state)
{
    Files files;
    if (!files.fill())
        state.SkipWithError("the store refused the values");
    const int before = files.store.commits();
    for (auto _ : state) {
        if (!saveSetting(files.store, Setting::Level, "2"))
            state.SkipWithError("the store refused the write");
    }
    if (files.store.commits() != before)
        state.SkipWithError("an unchanged write wrote the file");
}

void unchangedWriteQt(benchmark::State& state)
{
    Files files;
    if (!files.fill())
        state.SkipWithError("the file was not made");
    const QString level = groupOf(storeKeys::kSetsKey) + QStringLiteral("/Level");
    for (auto _ : state) {
        QSettings& settings = *files.qt;
        settings.sync();
        if (settings.value(level).toString() != QLatin1String("2")) {
            settings.setValue(level, QStringLiteral("2"));
            settings.sync();
            state.SkipWithError("the level was not there");
        }
    }
}

// The same files, each write changing the level: the whole file written,
// synced and renamed into place.
void changedWriteStore(benchmark::State& state)
{
    Files files;
    if (!files.fill(false))
        state.SkipWithError("the store refused the values");
    const int before = files.store.commits();
    int level = 0;
    for (auto _ : state) {
        level = (level + 1) % 3;
        if (!saveSetting(files.store, Setting::Level, std::to_string(level)))
            state.SkipWithError("the store refused the write");
    }
    if (files.store.commits() - before != static_cast<int>(state.iterations()))
        state.SkipWithError("a write did not write the file");
}

void changedWriteQt(benchmark::State& state)
{
    Files files;
    if (!files.fill(false))
        state.SkipWithError("the file was not made");
    const QString level = groupOf(storeKeys::kSetsKey) + QStringLiteral("/Level");
    int next = 0;
    for (auto _ : state) {
        next = (next + 1) % 3;
        QSettings& settings = *files.qt;
        settings.sync();
        settings.setValue(level, QString::number(next));
        settings.sync();
        if (settings.status() != QSettings::NoError)
            state.SkipWithError("QSettings refused the write");
    }
}

// The store part of a restore of a saved game of the current level: the
// saved game read, its level written (the file holds it already), the
// settings read, and no default missing.
void restoreStore(benchmark::State& state)
{
    Files files;
    if (!files.fill())
        state.SkipWithError("the store refused the values");
    const int before = files.store.commits();
    for (auto _ : state) {
        if (readSavedGame(files.store) != kSaved)
            state.SkipWithError("the saved game was not read");
        if (!saveSetting(files.store, Setting::Level, "2"))
            state.SkipWithError("the store refused the level");
        const StoredSettings settings = readSettings(files.store);
        if (!storeMissingDefaults(files.store, settings))
            state.SkipWithError("the store refused the defaults");
        benchmark::DoNotOptimize(settings);
    }
    if (files.store.commits() != before)
        state.SkipWithError("a restore wrote the file");
}

void restoreQt(benchmark::State& state)
{
    Files files;
    if (!files.fill())
        state.SkipWithError("the file was not made");
    const QString sets = groupOf(storeKeys::kSetsKey);
    const QString level = sets + QStringLiteral("/Level");
    const QString color = sets + QStringLiteral("/Color");
    const QString save = groupOf(storeKeys::kSaveKey) + QStringLiteral("/Save");
    QSettings& settings = *files.qt;
    for (auto _ : state) {
        settings.sync();
        if (settings.value(save).toString().toStdString() != kSaved)
            state.SkipWithError("the saved game was not read");
        settings.sync();
        if (settings.value(level).toString() != QLatin1String("2")) {
            settings.setValue(level, QStringLiteral("2"));
            settings.sync();
        }
        settings.sync();
        const StoredSettings read{settings.value(level).toString().toStdString(),
                                  settings.value(color).toString().toStdString()};
        if (read.level.empty() || read.color.empty())
            state.SkipWithError("a setting was missing");
        benchmark::DoNotOptimize(read);
    }
}

// The console's report, and then the table of the pairs.
class PairReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const std::string& name = run.run_name.function_name;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.error_occurred || run.iterations == 0 || (run.run_type == Run::RT_Aggregate && !median))
                continue;
            if (median || !m_median[name])
                m_seconds[name] = run.real_accumulated_time / static_cast<double>(run.iterations);
            m_median[name] = m_median[name] || median;
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\n%-16s %14s %14s %8s\n", "path", "store", "QSettings", "ratio");
        for (const std::string& path : m_paths) {
            const auto store = m_seconds.find(path + "/store");
            const auto qt = m_seconds.find(path + "/QSettings");
            if (store == m_seconds.end() || qt == m_seconds.end())
                continue;
            std::printf("%-16s %11.1f us %11.1f us %7.2fx\n", path.c_str(), store->second * 1e6, qt->second * 1e6,
                        store->second / qt->second);
        }
    }
    void addPath(const std::string& path) { m_paths.push_back(path); }

private:
    std::vector<std::string> m_paths;
    std::map<std::string, double> m_seconds;
    std::map<std::string, bool> m_median;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    PairReporter reporter;
    const auto pair = [&reporter](const std::string& path, void (*store)(benchmark::State&),
                                  void (*qt)(benchmark::State&), int iterations) {
        reporter.addPath(path);
        for (auto [side, run] : {std::pair{"/store", store}, std::pair{"/QSettings", qt}}) {
            benchmark::internal::Benchmark* bench = benchmark::RegisterBenchmark((path + side).c_str(), run);
            bench->Unit(benchmark::kMicrosecond)->UseRealTime();
            if (iterations > 0)
                bench->Iterations(iterations);
        }
    };
    pair("recordsWindow", recordsWindowStore, recordsWindowQt, 0);
    pair("windowAfterWrite", windowAfterWriteStore, windowAfterWriteQt, 300);
    pair("recordsUpdate", recordsUpdateStore, recordsUpdateQt, 200);
    pair("unchangedWrite", unchangedWriteStore, unchangedWriteQt, 0);
    pair("changedWrite", changedWriteStore, changedWriteQt, 300);
    pair("restore", restoreStore, restoreQt, 0);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
