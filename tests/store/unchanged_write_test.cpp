// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

// A write that leaves every value as it reads already touches no file; any
// other write, and any write over a damaged file, replaces it as before.
#include <QFileInfo>

#include <sys/stat.h>

#include "StoreFixture.h"
#include "StoreKeys.h"

namespace kubaro::test {
namespace {

class UnchangedWriteTest : public StoreFixture {
protected:
    // The file's inode: an atomic replace puts a new one in its place.
    ino_t inode() const
    {
        struct stat info {};
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
    }
    QByteArray bytes() const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(UnchangedWriteTest, TheSameTextAgainWritesNothing)
{
    ASSERT_TRUE(store.regSetStrings(Root::LocalMachine, storeKeys::kSetsKey, {{"Level", "2"}, {"Color", "1"}}));
    ASSERT_TRUE(store.RegSetString(Root::LocalMachine, storeKeys::kRecordKey, "Rec00", "Оля,нач.,300,1;"));
    const int commits = store.commits();
    const ino_t before = inode();
    const QByteArray text = bytes();
    ASSERT_NE(before, 0u);

    EXPECT_TRUE(store.RegSetString(Root::LocalMachine, storeKeys::kSetsKey, "Level", "2"));
    EXPECT_TRUE(store.regSetStrings(Root::LocalMachine, storeKeys::kSetsKey, {{"Color", "1"}, {"Level", "2"}}));
    EXPECT_EQ(store.RegSetString(Root::LocalMachine, storeKeys::kRecordKey, "Rec00", "Оля,нач.,300,1;").error, 0);
    EXPECT_EQ(store.commits(), commits);
    EXPECT_EQ(inode(), before);
    EXPECT_EQ(bytes(), text);
    // Another store of the same file reads what it read before.
    EXPECT_EQ(SettingsStore(path).RegGetString(Root::LocalMachine, storeKeys::kRecordKey, "Rec00"), "Оля,нач.,300,1;");
}

TEST_F(UnchangedWriteTest, TheSameTextAgainTakesNoLockAndLooksIntoNoFolder)
{
    ASSERT_TRUE(store.regSetStrings(Root::LocalMachine, storeKeys::kSetsKey, {{"Level", "2"}, {"Color", "1"}}));
    // A write that takes the lock makes its file anew, and clears the
    // folder of what looks like a killed writer's temporary file.
    const QString folder = QFileInfo(path).absolutePath();
    const QString lock = folder + QStringLiteral("/.kubaro.ini.lock");
    const QString leftover = folder + QStringLiteral("/.kubaro.ini.Ab12Cd");
    ASSERT_TRUE(QFile::remove(lock));
    ASSERT_TRUE(test::writeFile(leftover, "left by a killed writer"));
    const SettingsStore::Update same = [](const std::vector<std::string>& texts) {
        return SettingsStore::Values{{"Level", texts.at(0)}};
    };
    EXPECT_TRUE(store.RegSetString(Root::LocalMachine, storeKeys::kSetsKey, "Level", "2"));
    EXPECT_TRUE(store.regSetMissingStrings(Root::LocalMachine, storeKeys::kSetsKey, {{"Color", "3"}}));
    EXPECT_TRUE(store.regUpdateStrings(Root::LocalMachine, storeKeys::kSetsKey, {"Level"}, same));
    EXPECT_FALSE(QFile::exists(lock));
    EXPECT_TRUE(QFile::exists(leftover));
    // The first change takes both steps.
    EXPECT_TRUE(store.RegSetString(Root::LocalMachine, storeKeys::kSetsKey, "Level", "1"));
    EXPECT_TRUE(QFile::exists(lock));
    EXPECT_FALSE(QFile::exists(leftover));
}

TEST_F(UnchangedWriteTest, AnUpdateIsMadeFromTheFileAsItIsUnderTheLock)
{
    set(storeKeys::kRecordKey, "Rec00", "a");
    EXPECT_EQ(get(storeKeys::kRecordKey, "Rec00"), "a");
    // Another writer stores its text after this store looked at the file,
    // before it takes the lock (make is called first with the last read,
    // before the lock): the update is made from that text.
    SettingsStore other(path);
    int calls = 0;
    const WriteResult written = store.regUpdateStrings(
        Root::LocalMachine, storeKeys::kRecordKey, {"Rec00"}, [&](const std::vector<std::string>& texts) {
            if (++calls == 1) {
                EXPECT_TRUE(other.RegSetString(Root::LocalMachine, storeKeys::kRecordKey, "Rec00", "b"));
            }
            return SettingsStore::Values{{"Rec00", texts.at(0) + "+"}};
        });
    EXPECT_TRUE(written);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(SettingsStore(path).RegGetString(Root::LocalMachine, storeKeys::kRecordKey, "Rec00"), "b+");
    // Made from texts that read as given already, it writes nothing.
    const int commits = store.commits();
    EXPECT_TRUE(store.regUpdateStrings(Root::LocalMachine, storeKeys::kRecordKey, {"Rec00"},
                                       [](const std::vector<std::string>& texts) {
                                           return SettingsStore::Values{{"Rec00", texts.at(0)}};
                                       }));
    EXPECT_EQ(store.commits(), commits);
}

TEST_F(UnchangedWriteTest, OneChangedValueAmongTheSameWritesTheFileOnce)
{
    ASSERT_TRUE(store.regSetStrings(Root::LocalMachine, storeKeys::kSetsKey, {{"Level", "2"}, {"Color", "1"}}));
    const int commits = store.commits();
    const ino_t before = inode();
    EXPECT_TRUE(store.regSetStrings(Root::LocalMachine, storeKeys::kSetsKey, {{"Level", "2"}, {"Color", "3"}}));
    EXPECT_EQ(store.commits(), commits + 1);
    EXPECT_NE(inode(), before);
    SettingsStore other(path);
    EXPECT_EQ(other.RegGetString(Root::LocalMachine, storeKeys::kSetsKey, "Level"), "2");
    EXPECT_EQ(other.RegGetString(Root::LocalMachine, storeKeys::kSetsKey, "Color"), "3");
    // An empty text where there is no value yet is a change too.
    EXPECT_TRUE(store.RegSetString(Root::LocalMachine, storeKeys::kSaveKey, "Save", ""));
    EXPECT_EQ(store.commits(), commits + 2);
    EXPECT_TRUE(bytes().contains("Save="));
}

TEST_F(UnchangedWriteTest, WhatAnotherWriterStoredMeanwhileIsWrittenOver)
{
    ASSERT_TRUE(store.RegSetString(Root::LocalMachine, storeKeys::kSetsKey, "Level", "1"));
    EXPECT_EQ(get(storeKeys::kSetsKey, "Level"), "1");
    SettingsStore other(path);
    ASSERT_TRUE(other.RegSetString(Root::LocalMachine, storeKeys::kSetsKey, "Level", "2"));
    // This store last saw "1"; the file holds "2", so "1" is a change.
    EXPECT_TRUE(store.RegSetString(Root::LocalMachine, storeKeys::kSetsKey, "Level", "1"));
    EXPECT_EQ(SettingsStore(path).RegGetString(Root::LocalMachine, storeKeys::kSetsKey, "Level"), "1");
}

TEST_F(UnchangedWriteTest, ADamagedFileIsReplacedEvenWhenItsValuesAreTheSame)
{
    ASSERT_TRUE(store.regSetStrings(Root::LocalMachine, storeKeys::kSetsKey, {{"Level", "2"}, {"Color", "1"}}));
    QByteArray damaged = bytes() + "\n[broken\n";
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(damaged);
    }
    EXPECT_EQ(get(storeKeys::kSetsKey, "Level"), "2"); // still readable
    const int commits = store.commits();
    EXPECT_TRUE(store.RegSetString(Root::LocalMachine, storeKeys::kSetsKey, "Level", "2"));
    EXPECT_EQ(store.commits(), commits + 1);
    EXPECT_FALSE(bytes().contains("broken"));
    QFile aside(path + QStringLiteral(".damaged"));
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), damaged);
    // The defaults, both there, also repair it: the same rule for every write.
    damaged = bytes() + "\n[broken again\n";
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(damaged);
    }
    EXPECT_TRUE(store.regSetMissingStrings(Root::LocalMachine, storeKeys::kSetsKey, {{"Level", "0"}, {"Color", "1"}}));
    EXPECT_EQ(store.commits(), commits + 2);
    EXPECT_FALSE(bytes().contains("broken"));
    EXPECT_EQ(get(storeKeys::kSetsKey, "Level"), "2");
}

} // namespace
} // namespace kubaro::test
