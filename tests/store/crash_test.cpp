// A program killed at any moment while it writes the store leaves a file
// that loads, in which each value is either its old or its new text.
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
std::string Generation(int g, int i)
{
    return "gen" + FormatNumber(g) + "-" + FormatNumber(i) + ",нач.," + FormatNumber(g) + ",0;" + std::string(200, 'x');
}

// Writes generation after generation of the twenty records and the save,
// in a fixed order, until it is killed.
[[noreturn]] void WriteForever(const QString& path, bool records)
{
    SettingsStore store(path);
    for (int g = 1;; ++g) {
        if (records) {
            for (int i = 0; i < kRecordRows; ++i)
                store.RegSetString(Root::LocalMachine, layout::kRecordKey, RecordValueName(i), Generation(g, i));
        }
        WriteSavedGame(store, Generation(g, 99));
    }
}

int GenerationOf(const std::string& value)
{
    if (value.rfind("gen", 0) != 0)
        return -1;
    return ReadWhole<std::int32_t>(value.substr(3));
}

class CrashTest : public test::StoreFixture {
protected:
    // Start a writer, let it run for a while, kill it.
    void writeAndKill(bool records, int microseconds)
    {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            WriteForever(store.filePath(), records);
        usleep(static_cast<useconds_t>(microseconds));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
    }
};

} // namespace

TEST_F(CrashTest, EveryValueIsItsOldOrItsNewText)
{
    std::mt19937 random(7);
    int roundsWritten = 0;
    for (int round = 0; round < 25; ++round) {
        SCOPED_TRACE(round);
        writeAndKill(true, 2000 + static_cast<int>(random() % 40000));
        // Each value is whole: exactly the text of one generation. Values
        // are written in the order Rec00 ... Rec019, then Save, so along
        // that order the generations fall by one at one place at most.
        std::vector<int> generations;
        for (int i = 0; i < kRecordRows; ++i) {
            const std::string value = get(layout::kRecordKey, RecordValueName(i));
            const int g = value.empty() ? 0 : GenerationOf(value);
            if (!value.empty()) {
                ASSERT_EQ(value, Generation(g, i));
            }
            generations.push_back(g);
        }
        const std::string save = ReadSavedGame(store);
        const int g = save.empty() ? 0 : GenerationOf(save);
        if (!save.empty()) {
            ASSERT_EQ(save, Generation(g, 99));
        }
        generations.push_back(g);

        int drops = 0;
        for (std::size_t i = 1; i < generations.size(); ++i) {
            ASSERT_GE(generations[i - 1], generations[i]);
            ASSERT_LE(generations[i - 1] - generations[i], 1);
            drops += generations[i - 1] != generations[i];
        }
        EXPECT_LE(drops, 1);
        roundsWritten += generations.front() > 0;
    }
    EXPECT_GT(roundsWritten, 0); // the writers got to write
}

TEST_F(CrashTest, RecordsWrittenBeforeACrashSurviveIt)
{
    {
        RecordsUpdate update(store, programDir);
        update.Dump();
        update.Merge({"", "про.", 3840, 1}, [] { return QStringLiteral("Победитель"); });
        update.WriteBack();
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
