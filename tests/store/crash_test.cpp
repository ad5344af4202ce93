// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

// A program killed at any moment while it writes the store leaves a file
// that loads, in which each value is either its old or its new text.
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "NumberText.h"
#include "Records.h"
#include "SavedGame.h"
#include "StoreFixture.h"
#include "StoreLayout.h"

using namespace kubaro;

namespace {

// The text a writer gives value i in generation g.
std::string generation(int g, int i)
{
    return "gen" + formatNumber(g) + "-" + formatNumber(i) + ",нач.," + formatNumber(g) + ",0;" + std::string(200, 'x');
}

// Runs records update after records update, the k-th with score k, each
// followed by a save, until it is killed.
[[noreturn]] void writeForever(const QString& path, const QString& programDir, bool records)
{
    SettingsStore store(path);
    for (int g = 1;; ++g) {
        if (records) {
            RecordsUpdate update(store, programDir);
            update.dump();
            update.merge({"", "про.", g, 0}, [g] { return "Игрок " + formatNumber(g); });
            if (!update.writeBack() || !writeSavedGame(store, generation(g, 99)))
                std::abort();
        }
    }
}

// The table after the first k updates of writeForever: the newest first.
std::vector<std::string> tableAfter(int k)
{
    std::vector<std::string> table;
    for (int i = 0; i < kRecordRows; ++i) {
        const int score = k - i;
        table.push_back(score > 0 ? "Игрок " + formatNumber(score) + ",про.," + formatNumber(score) + ",0;"
                                  : std::string(kDefaultRecordValue));
    }
    return table;
}

int generationOf(const std::string& value)
{
    if (value.rfind("gen", 0) != 0)
        return -1;
    return readWhole<std::int32_t>(value.substr(3));
}

class CrashTest : public test::StoreFixture {
protected:
    // Start a writer, let it run for a while, kill it.
    void writeAndKill(bool records, int microseconds)
    {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            writeForever(store.filePath(), programDir, records);
        usleep(static_cast<useconds_t>(microseconds));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
    }
};

} // namespace

TEST_F(CrashTest, TheTableIsEntirelyOldOrEntirelyNew)
{
    std::mt19937 random(7);
    int most = 0;
    for (int round = 0; round < 25; ++round) {
        SCOPED_TRACE(round);
        writeAndKill(true, 2000 + static_cast<int>(random() % 40000));
        std::vector<std::string> table;
        table.reserve(kRecordRows);
        for (int i = 0; i < kRecordRows; ++i)
            table.push_back(get(layout::kRecordKey, recordValueName(i)));
        if (table[0].empty()) {
            // Killed before its first update stored anything: nothing at all.
            ASSERT_EQ(table, std::vector<std::string>(kRecordRows));
            continue;
        }
        // Each kill leaves the table of one whole update: row 1 tells which,
        // and every other row must be that table's.
        const int k = readWhole<std::int32_t>(SplitRecordValue(table[0]).at(2));
        ASSERT_EQ(table, tableAfter(k));
        // The save comes after its update and is whole.
        const std::string save = readSavedGame(store);
        const int g = save.empty() ? 0 : generationOf(save);
        ASSERT_TRUE(g == k || g == k - 1) << "save " << g << " after table " << k;
        if (!save.empty()) {
            ASSERT_EQ(save, generation(g, 99));
        }
        most = std::max(most, k);
        // The next writer starts from this store again, as the next run of
        // the program does.
        QFile::remove(store.filePath());
    }
    EXPECT_GE(most, 1); // the writers got to write
}

TEST_F(CrashTest, RecordsWrittenBeforeACrashSurviveIt)
{
    {
        RecordsUpdate update(store, programDir);
        update.dump();
        update.merge({"", "про.", 3840, 1}, [] { return std::string("Победитель"); });
        if (!update.writeBack())
            std::abort();
    }
    std::mt19937 random(11);
    for (int round = 0; round < 10; ++round) {
        writeAndKill(false, 1000 + static_cast<int>(random() % 20000));
        ASSERT_EQ(get(layout::kRecordKey, "Rec00"), "Победитель,про.,3840,1;");
        ASSERT_EQ(get(layout::kRecordKey, "Rec019"), std::string(kDefaultRecordValue));
    }
    // And the store takes new writes after the crashes.
    set(layout::kSetsKey, "Level", "2");
    EXPECT_EQ(SettingsStore(store.filePath()).RegGetString(Root::LocalMachine, layout::kSetsKey, "Level"), "2");
}
