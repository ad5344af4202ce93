// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

// The store as two running copies and a player without root's rights meet
// it: writers in processes of their own, and a store the player cannot read.
#include <string>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "SettingsStore.h"
#include "StoreFixture.h"
#include "StoreKeys.h"

using namespace kubaro;
using test::inChild;
using test::kOtherUser;

namespace {

class StoreProcessesTest : public test::StoreFixture {
protected:
    QString folder = QFileInfo(path).absolutePath();

    void SetUp() override
    {
        StoreFixture::SetUp();
        ASSERT_TRUE(QDir().mkpath(folder));
    }

    static QByteArray readBytes(const QString& file)
    {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<missing>");
    }
};

// Starts a writer of count values named after who, each its own write of
// the store, in a child; its pid.
pid_t startWriter(const QString& path, char who, int count)
{
    const pid_t child = fork();
    if (child != 0)
        return child;
    alarm(60); // a writer stuck on a lock ends instead of holding the test up
    SettingsStore writer(path);
    int failed = 0;
    for (int i = 0; i < count; ++i)
        failed += !writer.RegSetString(Root::LocalMachine, storeKeys::kSetsKey, std::string(1, who) + std::to_string(i),
                                       std::to_string(i));
    _exit(failed == 0 ? 0 : 1);
}

int exitOf(pid_t child)
{
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST_F(StoreProcessesTest, TwoRunningCopiesNeverLoseEachOthersValues)
{
    ASSERT_TRUE(store.RegSetString(Root::LocalMachine, storeKeys::kSetsKey, "Level", "1"));
    constexpr int kEach = 150;
    const pid_t first = startWriter(path, 'a', kEach);
    const pid_t second = startWriter(path, 'b', kEach);
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    EXPECT_EQ(exitOf(first), 0);
    EXPECT_EQ(exitOf(second), 0);

    const SettingsStore reader(path);
    int lost = 0;
    for (const char who : {'a', 'b'})
        for (int i = 0; i < kEach; ++i)
            lost +=
                reader.RegGetString(Root::LocalMachine, storeKeys::kSetsKey, std::string(1, who) + std::to_string(i))
                != std::to_string(i);
    EXPECT_EQ(lost, 0) << "of " << 2 * kEach << " values";
    EXPECT_EQ(reader.RegGetString(Root::LocalMachine, storeKeys::kSetsKey, "Level"), "1");
}

TEST_F(StoreProcessesTest, AStoreThePlayerCannotReadIsNeverReplaced)
{
    // Root's file in the player's own folder, what a game once run with
    // sudo leaves; and the player's own file that the player may not read.
    // The player could rename a new file over either, but must not.
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to leave a file the player cannot read";
    for (QString at = folder; at.startsWith(dir.path()); at = QFileInfo(at).absolutePath())
        ASSERT_EQ(chmod(QFile::encodeName(at).constData(), 0711), 0);
    struct Case {
        const char* what;
        uid_t owner;
        mode_t mode;
    };
    for (const Case& c : {Case{"root's, 0600", 0, 0600}, Case{"the player's, 0200", kOtherUser, 0200}}) {
        SCOPED_TRACE(c.what);
        QFile::remove(path);
        QFile::remove(folder + QStringLiteral("/.kubaro.ini.lock")); // the player's, from the case before
        ASSERT_TRUE(store.RegSetString(Root::LocalMachine, storeKeys::kSetsKey, "Level", "2"));
        ASSERT_TRUE(store.RegSetString(Root::LocalMachine, storeKeys::kSaveKey, storeKeys::kSaveValue, "a saved game"));
        QFile::remove(folder + QStringLiteral("/.kubaro.ini.lock")); // root's, from the writes above
        const QByteArray name = QFile::encodeName(path);
        ASSERT_EQ(chown(name.constData(), c.owner, c.owner), 0);
        ASSERT_EQ(chmod(name.constData(), c.mode), 0);
        ASSERT_EQ(chown(QFile::encodeName(folder).constData(), kOtherUser, kOtherUser), 0);
        const QByteArray before = readBytes(path);

        const int status = inChild([&] {
            if (!test::becomeOtherUser())
                return test::kSkipped;
            if (access(name.constData(), R_OK) == 0)
                return 10; // the file can be read after all: nothing is tested
            SettingsStore player(path);
            if (player.RegSetString(Root::LocalMachine, storeKeys::kSetsKey, "Level", "0").error != EACCES)
                return 2;
            if (player.RegSetString(Root::LocalMachine, storeKeys::kSaveKey, storeKeys::kSaveValue, ""))
                return 3;
            return 0;
        });
        if (status == test::kSkipped)
            GTEST_SKIP() << "cannot become user " << kOtherUser;
        EXPECT_EQ(status, 0);
        EXPECT_EQ(readBytes(path), before);
        struct stat info {};
        ASSERT_EQ(stat(name.constData(), &info), 0);
        EXPECT_EQ(info.st_uid, c.owner);
        EXPECT_EQ(info.st_mode & 07777, c.mode);
        ASSERT_EQ(chown(QFile::encodeName(folder).constData(), 0, 0), 0);
    }
}
