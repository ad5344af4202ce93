// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

// The store among things it does not own: other users' locks and files,
// links, pipes and devices, files left behind by killed writers.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include "AtomicFile.h"
#include "SettingsStore.h"
#include "StoreFixture.h"
#include "StoreKeys.h"

using namespace kubaro;
using test::inChild;
using test::kOtherUser;
using test::readFile;
using test::writeFile;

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
            ASSERT_EQ(::chmod(QFile::encodeName(at).constData(), 0711), 0);
    }

    static void setMode(const QString& file, mode_t mode)
    {
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), mode), 0);
    }

    WriteResult setLevel(SettingsStore& writer, const char* level)
    {
        return writer.RegSetString(Root::LocalMachine, storeKeys::kSetsKey, "Level", level);
    }
    std::string level() const
    {
        return SettingsStore(path).RegGetString(Root::LocalMachine, storeKeys::kSetsKey, "Level");
    }

    // A write in a child that a lock of any kind could hold up: it ends
    // with SIGALRM instead of waiting for ever. 0 when the write succeeded.
    int guardedWrite(const char* newLevel) const
    {
        return inChild([&] {
            alarm(10);
            SettingsStore writer(path);
            const WriteResult written = writer.RegSetString(Root::LocalMachine, storeKeys::kSetsKey, "Level", newLevel);
            return written ? 0 : 100 + written.error % 100;
        });
    }
};

} // namespace

TEST_F(StoreSafetyTest, OtherUsersLocksHoldUpNoWrite)
{
    SKIP_UNLESS_ROOT();
    ASSERT_TRUE(setLevel(store, "1"));
    openWayToOthers();
    // The store's folder open to all (0755), and the store linked into a
    // shared folder (1777): another user can lock both folders and files.
    const QString shared = dir.filePath(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkpath(shared));
    setMode(shared, 01777);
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
        setMode(folder, 0755);
        setMode(target, 0644);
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
    EXPECT_EQ(setLevel(writer, "2").error, EWOULDBLOCK);
    EXPECT_EQ(level(), "1");
    close(held);
    EXPECT_TRUE(setLevel(writer, "2"));
    EXPECT_EQ(level(), "2");
}

TEST_F(StoreSafetyTest, WhatIsFoundAtTheLocksNameIsReplacedByAFreshLock)
{
    SKIP_UNLESS_ROOT();
    ASSERT_TRUE(setLevel(store, "1"));
    openWayToOthers();
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    const QString backup = dir.filePath(QStringLiteral("backup"));
    const QByteArray lock = QFile::encodeName(lockPath);
    const auto plantFile = [&](mode_t mode, uid_t owner) {
        const int fd = open(lock.constData(), O_WRONLY | O_CREAT | O_EXCL, mode);
        return fd >= 0 && fchmod(fd, mode) == 0 && fchown(fd, owner, owner) == 0 && close(fd) == 0;
    };
    struct Case {
        const char* name;
        std::function<bool()> plant;
        bool heldByOthers; // another user holds a lock on it
    };
    const Case cases[] = {
        {"a link", [&] { return QFile::link(elsewhere + QStringLiteral("/planted"), lockPath); }, false},
        {"a pipe", [&] { return mkfifo(lock.constData(), 0666) == 0; }, false},
        {"another user's file (left by a root start)", [&] { return plantFile(0644, kOtherUser); }, false},
        {"this user's file after chmod -R go+rX", [&] { return plantFile(0644, geteuid()); }, true},
        {"this user's file with a second name from a hard-link backup",
         [&] { return plantFile(0600, geteuid()) && link(lock.constData(), QFile::encodeName(backup)) == 0; }, false},
    };
    int expected = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        unlink(lock.constData());
        QFile::remove(backup);
        ASSERT_TRUE(c.plant());
        std::optional<test::OtherUserLocks> held;
        if (c.heldByOthers)
            held.emplace(std::vector<QString>{lockPath});
        const char next[] = {static_cast<char>('0' + (++expected % 3)), '\0'};
        EXPECT_EQ(guardedWrite(next), 0); // healed, not refused and not held up
        EXPECT_EQ(level(), next);
        EXPECT_FALSE(QFileInfo::exists(elsewhere + QStringLiteral("/planted")));
        struct stat info {};
        ASSERT_EQ(lstat(lock.constData(), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode));
        EXPECT_EQ(info.st_mode & 07777, 0600u);
        EXPECT_EQ(info.st_uid, geteuid());
        EXPECT_EQ(info.st_nlink, 1u);
    }
    // The backup's copy is left as it was.
    struct stat kept {};
    ASSERT_EQ(lstat(QFile::encodeName(backup).constData(), &kept), 0);
    EXPECT_EQ(kept.st_nlink, 1u);
}

TEST_F(StoreSafetyTest, OnlyARegularFileIsEverReplaced)
{
    SKIP_UNLESS_ROOT();
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    const QString node = elsewhere + QStringLiteral("/node");
    struct Case {
        const char* name;
        mode_t kind; // 0: nothing there
        bool linked;
    };
    const Case cases[] = {
        {"a pipe", S_IFIFO, false},
        {"a link to a pipe", S_IFIFO, true},
        {"a device", S_IFCHR, false},
        {"a link to a device", S_IFCHR, true},
        {"a link to nothing in a folder that is there", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& left : {path, node, lockPath, elsewhere + QStringLiteral("/.node.lock")})
            QFile::remove(left);
        const QString at = c.linked ? node : path;
        if (c.kind != 0
            && mknod(QFile::encodeName(at).constData(), c.kind | 0644, c.kind == S_IFCHR ? makedev(1, 3) : 0) != 0) {
            ASSERT_EQ(c.kind, S_IFCHR) << "mkfifo: " << errno;
            ADD_FAILURE() << "no device node can be made here (needs CAP_MKNOD): " << errno;
            continue;
        }
        if (c.linked) {
            ASSERT_TRUE(QFile::link(node, path));
        }
        // A pipe with a writer that has left bytes in it, which are not the
        // store's to take.
        const QByteArray inPipe = "[Sets]\nLevel=1\n[unfinished";
        int pipeEnd = -1;
        if (c.kind == S_IFIFO) {
            pipeEnd = open(QFile::encodeName(at).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
            ASSERT_GE(pipeEnd, 0);
            ASSERT_EQ(write(pipeEnd, inPipe.constData(), static_cast<std::size_t>(inPipe.size())), inPipe.size());
        }
        // Neither the read nor the write may block on a pipe.
        const int status = inChild([&] {
            alarm(10);
            SettingsStore writer(path);
            if (!writer.RegGetString(Root::LocalMachine, storeKeys::kSetsKey, "Level").empty())
                return 1;
            return writer.RegSetString(Root::LocalMachine, storeKeys::kSetsKey, "Level", "2").error
                           == (c.kind == 0 ? reason::kDanglingLink : EINVAL)
                       ? 0
                       : 3;
        });
        EXPECT_EQ(status, 0);
        struct stat info {};
        if (c.kind == 0) {
            EXPECT_NE(lstat(QFile::encodeName(node).constData(), &info), 0);
        } else {
            ASSERT_EQ(lstat(QFile::encodeName(at).constData(), &info), 0);
            EXPECT_EQ(info.st_mode & S_IFMT, c.kind);
        }
        if (pipeEnd >= 0) {
            char left[100];
            EXPECT_EQ(QByteArray(left, std::max<ssize_t>(0, read(pipeEnd, left, sizeof left))), inPipe);
            close(pipeEnd);
        }
        // Nothing made beside either but the lock, beside the file itself:
        // no temporary file, no target.
        const auto entries = [](const QString& in) {
            return QDir(in).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot).size();
        };
        EXPECT_EQ(entries(elsewhere), c.kind != 0 && c.linked ? 2 : 0);
        EXPECT_EQ(entries(folder), c.linked ? 1 : 2);
    }
}

TEST_F(StoreSafetyTest, AReplaceKeepsTheOwnerOrIsRefused)
{
    SKIP_UNLESS_ROOT();
    // Root replaces another user's file, the store itself or one it links
    // to: the new file is still that user's, with its group and mode.
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere/kubaro.ini"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(elsewhere).absolutePath()));
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "linked" : "the store itself");
        QFile::remove(path);
        const QString target = linked ? elsewhere : path;
        ASSERT_TRUE(setLevel(store, "1"));
        if (linked) {
            ASSERT_TRUE(QFile::rename(path, elsewhere));
            ASSERT_TRUE(QFile::link(elsewhere, path));
        }
        const QByteArray name = QFile::encodeName(target);
        ASSERT_EQ(chown(name.constData(), kOtherUser, kOtherUser), 0);
        setMode(target, 0640);
        ASSERT_TRUE(setLevel(store, "2"));
        EXPECT_EQ(level(), "2");
        struct stat info {};
        ASSERT_EQ(lstat(name.constData(), &info), 0);
        EXPECT_EQ(info.st_uid, kOtherUser);
        EXPECT_EQ(info.st_gid, kOtherUser);
        EXPECT_EQ(info.st_mode & 07777, 0640u);
    }

    // A player cannot give a file away: root's file in the player's own
    // folder is not replaced by one of the player's.
    QFile::remove(path);
    QFile::remove(elsewhere);
    ASSERT_TRUE(setLevel(store, "1"));
    setMode(path, 0644);
    openWayToOthers();
    ASSERT_EQ(chown(QFile::encodeName(folder).constData(), kOtherUser, kOtherUser), 0);
    ASSERT_TRUE(QFile::remove(lockPath)); // root's, from the writes above
    const int status = inChild([&] {
        if (!test::becomeOtherUser())
            return 1;
        SettingsStore writer(path);
        return writer.RegSetString(Root::LocalMachine, storeKeys::kSetsKey, "Level", "2").error == EPERM ? 0 : 3;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(level(), "1");
    struct stat info {};
    ASSERT_EQ(lstat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_EQ(info.st_uid, 0u);
}

TEST_F(StoreSafetyTest, AHugeDamagedFileOfAnotherOwnerIsNeverRead)
{
    SKIP_UNLESS_ROOT();
    // Root's sparse file of 50 GiB in the store's place, where the player
    // may not make it a second name (the kernel protects hard links).
    const QString shared = dir.filePath(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkpath(shared));
    openWayToOthers();
    setMode(shared, 01777);
    ASSERT_EQ(chown(QFile::encodeName(folder).constData(), kOtherUser, kOtherUser), 0);
    struct Case {
        const char* name;
        QString file;
        bool keptAside; // else refused and left as it is
    };
    const Case cases[] = {
        {"in the player's folder: moved aside", path, true},
        {"in a shared folder that does not let it be moved: left", shared + QStringLiteral("/kubaro.ini"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray file = QFile::encodeName(c.file);
        const int fd = open(file.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(write(fd, "[garbage\n", 9), 9);
        ASSERT_EQ(ftruncate(fd, off_t(50) << 30), 0);
        close(fd);
        struct stat before {};
        ASSERT_EQ(stat(file.constData(), &before), 0);

        const int status = inChild([&] {
            if (!test::becomeOtherUser())
                return test::kSkipped;
            SettingsStore writer(c.file);
            if (!writer.RegGetString(Root::LocalMachine, storeKeys::kSetsKey, "Level").empty())
                return 1;
            const WriteResult stored = writer.RegSetString(Root::LocalMachine, storeKeys::kSetsKey, "Level", "2");
            if (static_cast<bool>(stored) != c.keptAside)
                return 2;
            if (!stored && stored.error != EPERM)
                return 3;
            return 0;
        });
        if (status == test::kSkipped)
            GTEST_SKIP() << "cannot become user " << kOtherUser;
        EXPECT_EQ(status, 0);

        // The damaged file itself, unread and unchanged, under its own name
        // or aside; no copy of it anywhere, and nothing left over.
        struct stat after {};
        const QString damaged = c.file + QStringLiteral(".damaged");
        ASSERT_EQ(stat(QFile::encodeName(c.keptAside ? damaged : c.file).constData(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_size, before.st_size);
        EXPECT_EQ(after.st_uid, 0u);
        QStringList expected{QFileInfo(c.file).fileName(), QStringLiteral(".kubaro.ini.lock")};
        if (c.keptAside) {
            expected.append(QFileInfo(damaged).fileName());
            EXPECT_EQ(level(), "2");
            struct stat fresh {};
            ASSERT_EQ(stat(file.constData(), &fresh), 0);
            EXPECT_EQ(fresh.st_uid, kOtherUser);
            EXPECT_LT(fresh.st_size, 200);
        }
        expected.sort();
        EXPECT_EQ(QDir(QFileInfo(c.file).absolutePath())
                      .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
                  expected);
    }
}

TEST_F(StoreSafetyTest, ADamagedFileIsKeptAsideOnceHoweverOftenItsReplaceFails)
{
    // How every write fails after the damaged file has been looked at: a
    // file mounted over the store cannot be replaced, nor given a second
    // name, and is to be moved aside; on a disk that takes no new bytes (a
    // file size limit of nothing, as a full disk) the damaged file has its
    // second name before the fresh file fails.
    struct Case {
        const char* name;
        bool mounted;
    };
    const Case cases[] = {
        {"kept by a second link", false},
        {"to be moved aside", true},
    };
    const QString mounted = dir.filePath(QStringLiteral("elsewhere/mounted.ini"));
    bool skipped = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path);
        for (const char* suffix : {".damaged", ".damaged.1", ".damaged.2"})
            QFile::remove(path + QLatin1String(suffix));
        const int status = inChild([&] {
            if (c.mounted
                && (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0))
                return test::kSkipped;
            SettingsStore writer(path);
            const auto setLevelTo = [&writer](const char* text) {
                return writer.RegSetString(Root::LocalMachine, storeKeys::kSetsKey, "Level", text);
            };
            // A first damaged file, kept aside by a write that succeeds.
            const QByteArray first = "[first damaged\n";
            if (!setLevelTo("1") || !writeFile(path, first) || !setLevelTo("2")
                || readFile(path + QStringLiteral(".damaged")) != first)
                return 1;
            const QByteArray second = "[second damaged\n";
            if (c.mounted) {
                if (!QDir().mkpath(QFileInfo(mounted).absolutePath()) || !writeFile(mounted, second)
                    || mount(QFile::encodeName(mounted).constData(), QFile::encodeName(path).constData(), nullptr,
                             MS_BIND, nullptr)
                           != 0)
                    return test::kSkipped;
            } else {
                if (!writeFile(path, second))
                    return 1;
                std::signal(SIGXFSZ, SIG_IGN);
                const rlimit nothing{0, 0};
                if (setrlimit(RLIMIT_FSIZE, &nothing) != 0)
                    return 1;
            }
            for (int attempt = 0; attempt < 3; ++attempt) {
                if (setLevelTo("3"))
                    return 2;
            }
            if (readFile(path) != second)
                return 5;
            // Each damaged file kept at most once: the first is still there.
            QList<QByteArray> kept;
            for (const char* suffix : {".damaged", ".damaged.1", ".damaged.2"}) {
                if (QFileInfo::exists(path + QLatin1String(suffix)))
                    kept.append(readFile(path + QLatin1String(suffix)));
            }
            if (!kept.contains(first) || kept.count(second) > 1)
                return 3;
            // And no temporary file left behind.
            const QStringList entries =
                QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
            return entries.size() == 2 + kept.size() ? 0 : 4;
        });
        if (status == test::kSkipped)
            skipped = true;
        else
            EXPECT_EQ(status, 0);
    }
    if (skipped)
        GTEST_SKIP() << "no mount namespace here (needs root) for the file mounted over the store";
}

TEST_F(StoreSafetyTest, WhatAKilledWriterLeftIsRemovedAtTheNextWrite)
{
    SKIP_UNLESS_ROOT();
    ASSERT_TRUE(setLevel(store, "1"));
    // Names that are not the writer's, and one of another user's.
    const QStringList others = {QStringLiteral(".kubaro.ini.AbCdE"), QStringLiteral(".kubaro.ini.AbCdEfG"),
                                QStringLiteral(".kubaro.ini.Ab-dEf"), QStringLiteral("kubaro.ini.AbCdEf"),
                                QStringLiteral(".kubaro.ini.Others")};
    const auto temporaries = [this, &others] {
        QStringList found = QDir(folder).entryList({QStringLiteral(".kubaro.ini.??????")}, QDir::Files | QDir::Hidden);
        for (const QString& name : others)
            found.removeOne(name);
        return found;
    };
    for (const QString& name : others)
        ASSERT_TRUE(writeFile(folder + QLatin1Char('/') + name, "x"));
    ASSERT_EQ(
        chown(QFile::encodeName(folder + QStringLiteral("/.kubaro.ini.Others")).constData(), kOtherUser, kOtherUser),
        0);

    // A writer killed between its write and its rename.
    EXPECT_EQ(inChild([&] {
                  StoreResult found;
                  const StoreFolder storeFolder = StoreFolder::find(path, found);
                  AtomicFile file(storeFolder);
                  if (file.write("killed") == 0)
                      raise(SIGKILL);
                  return 1;
              }),
              -1);
    const QStringList left = temporaries();
    ASSERT_EQ(left.size(), 1);
    // A writer at work meanwhile, between its write and its rename.
    int toLive[2];
    int fromLive[2];
    ASSERT_EQ(pipe2(toLive, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(fromLive, O_CLOEXEC), 0);
    const pid_t live = fork();
    if (live == 0) {
        close(toLive[1]);
        StoreResult found;
        const StoreFolder storeFolder = StoreFolder::find(path, found);
        AtomicFile file(storeFolder);
        char done = file.write("live") == 0 ? 'w' : 'f';
        if (write(fromLive[1], &done, 1) == 1)
            (void)read(toLive[0], &done, 1);
        _exit(0); // the file stays: this writer is killed, in effect, once released
    }
    close(toLive[0]);
    close(fromLive[1]);
    char said = 0;
    ASSERT_EQ(read(fromLive[0], &said, 1), 1);
    close(fromLive[0]);
    ASSERT_EQ(said, 'w');
    QStringList atWork = temporaries();
    atWork.removeOne(left[0]);
    ASSERT_EQ(atWork.size(), 1);

    ASSERT_TRUE(setLevel(store, "2"));
    EXPECT_FALSE(QFileInfo::exists(folder + QLatin1Char('/') + left[0]));
    EXPECT_TRUE(QFileInfo::exists(folder + QLatin1Char('/') + atWork[0]));
    for (const QString& name : others)
        EXPECT_TRUE(QFileInfo::exists(folder + QLatin1Char('/') + name)) << name.toStdString();

    // Once that writer has gone without finishing, its file goes too.
    close(toLive[1]);
    waitpid(live, nullptr, 0);
    ASSERT_TRUE(setLevel(store, "3"));
    EXPECT_FALSE(QFileInfo::exists(folder + QLatin1Char('/') + atWork[0]));
    EXPECT_EQ(level(), "3");
}
