// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

// A program killed at any moment while it writes the store leaves a file
// that loads, in which each value is either its old or its new text.
#include <random>
#include <string>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "NumberText.h"
#include "Records.h"
#include "SavedGame.h"
#include "StoreFixture.h"
#include "StoreKeys.h"

using namespace kubaro;

namespace {

// The text a writer gives value i in generation g.
std::string generation(int g, int i)
{
    return "gen" + formatNumber(g) + "-" + formatNumber(i) + ",нач.," + formatNumber(g) + ",0;" + std::string(200, 'x');
}

// Runs records update after records update, the k-th with score k, each
// followed by a save, until it is killed; without records, saves alone.
// After each generation it writes one byte to done, so that the test knows
// how far it has come.
[[noreturn]] void writeForever(const QString& path, const QString& programDir, bool records, int done)
{
    SettingsStore store(path);
    for (int g = 1;; ++g) {
        if (records) {
            RecordsUpdate update(store, programDir);
            update.dump();
            update.merge({"", "про.", g, 0}, [g] { return "Игрок " + formatNumber(g); });
            if (!update.writeBack())
                std::abort();
        }
        if (!writeSavedGame(store, generation(g, 99)))
            std::abort();
        if (write(done, "+", 1) != 1)
            std::abort();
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

// Where a writer is killed: once it has said that `generations` whole
// generations are done, and `microseconds` after that, which lands the kill
// somewhere within one of the next writes, or between two.
struct KillPoint {
    int generations;
    int microseconds;
};

// The kill points of a test: one to three generations done, then a delay
// from none to well past one generation's writes.
std::vector<KillPoint> killPoints(unsigned seed, int count)
{
    std::mt19937 random(seed);
    std::vector<KillPoint> points;
    points.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        points.push_back({1 + static_cast<int>(random() % 3), static_cast<int>(random() % 8000)});
    return points;
}

class CrashTest : public test::StoreFixture {
protected:
    // Starts a writer, waits until it has done point.generations
    // generations, lets it run point.microseconds more, and kills it.
    void writeAndKill(bool records, KillPoint point)
    {
        int done[2];
        ASSERT_EQ(pipe2(done, O_CLOEXEC), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(done[0]);
            writeForever(store.filePath(), programDir, records, done[1]);
        }
        close(done[1]);
        int reported = 0;
        char byte = 0;
        while (reported < point.generations && read(done[0], &byte, 1) == 1)
            ++reported;
        if (reported == point.generations)
            usleep(static_cast<useconds_t>(point.microseconds));
        kill(child, SIGKILL);
        close(done[0]);
        int status = 0;
        waitpid(child, &status, 0);
        // A writer that ended before it was killed failed a write.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended with " << status << " after " << reported;
        ASSERT_EQ(reported, point.generations);
    }
};

} // namespace

TEST_F(CrashTest, TheTableIsEntirelyOldOrEntirelyNew)
{
    for (const KillPoint& point : killPoints(7, 25)) {
        SCOPED_TRACE(testing::Message() << point.generations << " generations + " << point.microseconds << " us");
        writeAndKill(true, point);
        std::vector<std::string> table;
        table.reserve(kRecordRows);
        for (int i = 0; i < kRecordRows; ++i)
            table.push_back(get(storeKeys::kRecordKey, recordValueName(i)));
        // Each kill leaves the table of one whole update, at least as new as
        // the updates the writer said were done: row 1 tells which, and every
        // other row must be that table's.
        const int k = readWhole<std::int32_t>(SplitRecordValue(table[0]).at(2));
        ASSERT_GE(k, point.generations);
        ASSERT_EQ(table, tableAfter(k));
        // The save comes after its update and is whole.
        const std::string save = readSavedGame(store);
        const int g = generationOf(save);
        ASSERT_TRUE(g == k || g == k - 1) << "save " << g << " after table " << k;
        ASSERT_EQ(save, generation(g, 99));
        // The next writer starts from this store again, as the next run of
        // the program does.
        QFile::remove(store.filePath());
    }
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
    for (const KillPoint& point : killPoints(11, 10)) {
        SCOPED_TRACE(testing::Message() << point.generations << " generations + " << point.microseconds << " us");
        writeAndKill(false, point);
        ASSERT_EQ(get(storeKeys::kRecordKey, "Rec00"), "Победитель,про.,3840,1;");
        ASSERT_EQ(get(storeKeys::kRecordKey, "Rec019"), std::string(kDefaultRecordValue));
        const std::string save = readSavedGame(store);
        ASSERT_GE(generationOf(save), point.generations);
        ASSERT_EQ(save, generation(generationOf(save), 99));
    }
    // And the store takes new writes after the crashes.
    set(storeKeys::kSetsKey, "Level", "2");
    EXPECT_EQ(SettingsStore(store.filePath()).RegGetString(Root::LocalMachine, storeKeys::kSetsKey, "Level"), "2");
}
