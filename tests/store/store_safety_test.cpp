// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

// The store among things it does not own: other users' locks and files,
// links, pipes and devices, files left behind by killed writers.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "SettingsStore.h"
#include "StoreFixture.h"
#include "StoreLayout.h"

using namespace kubaro;
using test::InChild;
using test::kOtherUser;

namespace {

class StoreSafetyTest : public test::StoreFixture {
protected:
    QString folder = QFileInfo(path).absolutePath();
    QString lockPath = folder + QStringLiteral("/.kubaro.ini.lock");

    void SetUp() override
    {
        StoreFixture::SetUp();
        ASSERT_TRUE(QDir().mkpath(folder));
    }

    // Lets the other user reach into the temporary folder, as far as the store's.
    void openWayToOthers() const
    {
        for (QString at = folder; at.startsWith(dir.path()); at = QFileInfo(at).absolutePath())
            ASSERT_EQ(chmod(QFile::encodeName(at).constData(), 0711), 0);
    }

    static void Chmod(const QString& file, mode_t mode) { ASSERT_EQ(chmod(QFile::encodeName(file).constData(), mode), 0); }

    bool setLevel(SettingsStore& writer, const char* level)
    {
        return writer.RegSetString(Root::LocalMachine, layout::kSetsKey, "Level", level);
    }
    std::string level() const { return SettingsStore(path).RegGetString(Root::LocalMachine, layout::kSetsKey, "Level"); }

    // A write in a child that a lock of any kind could hold up: it ends
    // with SIGALRM instead of waiting for ever. 0 when the write succeeded.
    int guardedWrite(const char* newLevel) const
    {
        return InChild([&] {
            alarm(10);
            SettingsStore writer(path);
            return writer.RegSetString(Root::LocalMachine, layout::kSetsKey, "Level", newLevel) ? 0 : 100 + writer.lastError() % 100;
        });
    }
};

} // namespace

TEST_F(StoreSafetyTest, OtherUsersLocksHoldUpNoWrite)
{
    ASSERT_TRUE(setLevel(store, "1"));
    openWayToOthers();
    // The store's folder open to all (0755), and the store linked into a
    // shared folder (1777): another user can lock both folders and files.
    const QString shared = dir.filePath(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkpath(shared));
    Chmod(shared, 01777);
    const QString sharedFile = shared + QStringLiteral("/kubaro.ini");
    ASSERT_TRUE(QFile::copy(path, sharedFile));
    struct Case {
        const char* name;
        bool linked;
    };
    for (const Case& c : {Case{"own folder", false}, Case{"linked into a shared folder", true}}) {
        SCOPED_TRACE(c.name);
        if (c.linked) {
            ASSERT_TRUE(QFile::remove(path));
            ASSERT_TRUE(QFile::link(sharedFile, path));
        }
        const QString target = c.linked ? sharedFile : path;
        Chmod(folder, 0755);
        Chmod(target, 0644);
        const test::OtherUserLocks locks({folder, path, QFileInfo(target).absolutePath(), target});
        ASSERT_TRUE(locks.held);
        EXPECT_EQ(guardedWrite(c.linked ? "3" : "2"), 0);
        EXPECT_EQ(level(), c.linked ? "3" : "2");
    }
    // The lock the writers take is one that only this user can open.
    struct stat info {};
    ASSERT_EQ(lstat(QFile::encodeName(lockPath).constData(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_EQ(info.st_uid, geteuid());
}

TEST_F(StoreSafetyTest, AWriterThatKeepsTheLockFailsTheWriteInsteadOfWaiting)
{
    ASSERT_TRUE(setLevel(store, "1"));
    const int held = open(QFile::encodeName(lockPath).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    SettingsStore writer(path);
    EXPECT_FALSE(setLevel(writer, "2"));
    EXPECT_EQ(writer.lastError(), EWOULDBLOCK);
    EXPECT_EQ(level(), "1");
    close(held);
    EXPECT_TRUE(setLevel(writer, "2"));
    EXPECT_EQ(level(), "2");
}

TEST_F(StoreSafetyTest, WhatIsPlantedAtTheLocksNameIsNotUsed)
{
    ASSERT_TRUE(setLevel(store, "1"));
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    const QByteArray lock = QFile::encodeName(lockPath);
    struct Case {
        const char* name;
        std::function<bool()> plant;
    };
    const Case cases[] = {
        {"a link", [&] { return QFile::link(elsewhere + QStringLiteral("/planted"), lockPath); }},
        {"a pipe", [&] { return mkfifo(lock.constData(), 0666) == 0; }},
        {"another user's file", [&] {
             const int fd = open(lock.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
             return fd >= 0 && fchown(fd, kOtherUser, kOtherUser) == 0 && close(fd) == 0;
         }},
        {"a file others can open", [&] {
             const int fd = open(lock.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
             return fd >= 0 && fchmod(fd, 0644) == 0 && close(fd) == 0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        unlink(lock.constData());
        ASSERT_TRUE(c.plant());
        const int status = guardedWrite("2");
        EXPECT_GE(status, 100); // refused, not held up
        EXPECT_EQ(level(), "1");
        EXPECT_FALSE(QFileInfo::exists(elsewhere + QStringLiteral("/planted")));
    }
}
