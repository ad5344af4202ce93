// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

// The store as players' machines have it: dotfile links made again while a
// write waits, linked configuration folders, two links to one file, a root
// start on a player's folder, a store near the size a read accepts, a
// damaged file the game leaves midway, a read-only disk.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "Records.h"
#include "SavedGame.h"
#include "Settings.h"
#include "SettingsStore.h"
#include "StoreFixture.h"
#include "StoreKeys.h"

using namespace kubaro;
using test::inChild;
using test::kOtherUser;
using test::readFile;
using test::writeFile;

namespace {

class StoreSetupsTest : public test::StoreFixture {
protected:
    // A store that holds a bit of everything: settings, a saved game, a record.
    static QByteArray fullStore()
    {
        return "[HKEY_LOCAL_MACHINE]\n"
               "Software\\Orvel%20Studio\\Dudod%20Kubaro\\Record\\Rec00=\"Вася,нач.,450,1;\"\n"
               "Software\\Orvel%20Studio\\Dudod%20Kubaro\\Save\\Save=\"0,1,2,3;10,20,30;1,1,1;00:01:02\"\n"
               "Software\\Orvel%20Studio\\Dudod%20Kubaro\\Sets\\Color=2\n"
               "Software\\Orvel%20Studio\\Dudod%20Kubaro\\Sets\\Level=1\n";
    }
    static std::string value(const SettingsStore& from, std::string_view key, std::string_view name)
    {
        return from.RegGetString(Root::LocalMachine, key, name);
    }
    static QStringList entries(const QString& folder)
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                                      QDir::Name);
    }
    static void link(const QString& target, const QString& at)
    {
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(at).constData()), 0);
    }
    // Holds the store's write lock, as a writer in another process would.
    static int holdLock(const QString& lockFile)
    {
        const int fd = ::open(QFile::encodeName(lockFile).constData(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(::flock(fd, LOCK_EX), 0);
        return fd;
    }
};

} // namespace

TEST_F(StoreSetupsTest, ALinkMadeAgainWhileAWriteWaitsLosesNothing)
{
    // A dotfile manager re-makes the store's link (rm, ln -s) while a write
    // waits for the lock: the write goes into the file it found, whole.
    const QString dotfiles = dir.filePath(QStringLiteral("dotfiles"));
    const QString real = dotfiles + QStringLiteral("/kubaro.ini");
    ASSERT_TRUE(QDir().mkpath(dotfiles));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    ASSERT_TRUE(writeFile(real, fullStore()));
    link(real, path);
    const QString lockFile = dotfiles + QStringLiteral("/.kubaro.ini.lock");
    const int held = holdLock(lockFile);
    WriteResult written;
    std::thread writer([&] { written = saveSetting(store, Setting::Color, "3"); });
    // The writer has found the store once it has the lock file open too.
    const auto opensOfLock = [&lockFile] {
        int opens = 0;
        for (const QFileInfo& fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files))
            opens += fd.symLinkTarget() == QFileInfo(lockFile).canonicalFilePath();
        return opens;
    };
    for (int wait = 0; wait < 1000 && opensOfLock() < 2; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(opensOfLock(), 2) << "the writer does not wait for the lock";
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(::unlink(QFile::encodeName(path).constData()), 0);
        link(real, path);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::close(held);
    writer.join();
    EXPECT_TRUE(written) << written.error;
    const SettingsStore reader(path);
    EXPECT_EQ(value(reader, storeKeys::kSetsKey, storeKeys::kColorValue), "3");
    EXPECT_EQ(value(reader, storeKeys::kSetsKey, storeKeys::kLevelValue), "1");
    EXPECT_EQ(value(reader, storeKeys::kSaveKey, storeKeys::kSaveValue), "0,1,2,3;10,20,30;1,1,1;00:01:02");
    EXPECT_EQ(value(reader, storeKeys::kRecordKey, "Rec00"), "Вася,нач.,450,1;");
    EXPECT_TRUE(QFileInfo(path).isSymLink());
}

TEST_F(StoreSetupsTest, ARelativeLinkOutOfALinkedConfigFolderLeadsWhereTheKernelGoes)
{
    // ~/.config is a link into a dotfiles folder, and kubaro.ini a relative
    // link out of it. The text of the path would lead to a decoy beside the
    // home folder; the kernel leads to the real file inside the dotfiles.
    const QString home = dir.filePath(QStringLiteral("home"));
    const QString dotfiles = dir.filePath(QStringLiteral("dotfiles"));
    ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/kubaro-store")));
    ASSERT_TRUE(QDir().mkpath(dotfiles + QStringLiteral("/config/kubaro")));
    ASSERT_TRUE(QDir().mkpath(dotfiles + QStringLiteral("/kubaro-store")));
    link(dotfiles + QStringLiteral("/config"), home + QStringLiteral("/.config"));
    link(QStringLiteral("../../kubaro-store/kubaro.ini"), dotfiles + QStringLiteral("/config/kubaro/kubaro.ini"));
    const QString real = dotfiles + QStringLiteral("/kubaro-store/kubaro.ini");
    const QString decoy = home + QStringLiteral("/kubaro-store/kubaro.ini");
    ASSERT_TRUE(writeFile(real, fullStore()));
    ASSERT_TRUE(writeFile(decoy, "[HKEY_LOCAL_MACHINE]\nSoftware\\Orvel%20Studio\\Dudod%20Kubaro\\Sets\\Level=2\n"));
    const QByteArray decoyBytes = readFile(decoy);

    SettingsStore linked(home + QStringLiteral("/.config/kubaro/kubaro.ini"));
    EXPECT_EQ(linked.realFilePath(), QFileInfo(real).canonicalFilePath());
    EXPECT_EQ(value(linked, storeKeys::kSetsKey, storeKeys::kLevelValue), "1");
    EXPECT_EQ(value(linked, storeKeys::kRecordKey, "Rec00"), "Вася,нач.,450,1;");
    ASSERT_TRUE(saveSetting(linked, Setting::Level, "0"));
    EXPECT_EQ(value(SettingsStore(real), storeKeys::kSetsKey, storeKeys::kLevelValue), "0");
    EXPECT_EQ(readFile(decoy), decoyBytes);
    // Nothing beside the links: the lock lies beside the file itself.
    EXPECT_EQ(entries(dotfiles + QStringLiteral("/config/kubaro")), QStringList{QStringLiteral("kubaro.ini")});
    EXPECT_EQ(entries(dotfiles + QStringLiteral("/kubaro-store")),
              QStringList({QStringLiteral(".kubaro.ini.lock"), QStringLiteral("kubaro.ini")}));
}

TEST_F(StoreSetupsTest, TwoLinksToOneFileTakeTurns)
{
    const QString shared = dir.filePath(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkpath(shared));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    const QString real = shared + QStringLiteral("/kubaro.ini");
    ASSERT_TRUE(writeFile(real, fullStore()));
    link(real, path);
    const QString second = dir.filePath(QStringLiteral("kubaro.ini"));
    link(real, second);
    // A write through the first link holds the lock: one through the
    // second waits for it, and fails when it is not let go.
    const int held = holdLock(shared + QStringLiteral("/.kubaro.ini.lock"));
    SettingsStore other(second);
    EXPECT_EQ(saveSetting(other, Setting::Color, "0").error, EWOULDBLOCK);
    ::close(held);
    EXPECT_EQ(value(SettingsStore(real), storeKeys::kSetsKey, storeKeys::kColorValue), "2");
}

TEST_F(StoreSetupsTest, AWriteThatWouldOutgrowTheReadFailsAndChangesNothing)
{
    // A store just under the size a read accepts, with a long saved game.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QByteArray bytes = fullStore();
    const QByteArray filler = "Software\\Orvel%20Studio\\Dudod%20Kubaro\\Notes\\Note=";
    bytes += filler + QByteArray(SettingsStore::kLargestFile - bytes.size() - filler.size() - 30, 'x') + '\n';
    ASSERT_TRUE(writeFile(path, bytes));
    ASSERT_LE(bytes.size(), SettingsStore::kLargestFile);
    EXPECT_EQ(value(store, storeKeys::kSetsKey, storeKeys::kLevelValue), "1");

    const WriteResult written = writeSavedGame(store, std::string(100, '7'));
    EXPECT_EQ(written.error, reason::kTooLarge);
    EXPECT_EQ(readFile(path), bytes);
    // What is there is still read, and a write that fits still succeeds.
    EXPECT_EQ(value(SettingsStore(path), storeKeys::kRecordKey, "Rec00"), "Вася,нач.,450,1;");
    EXPECT_TRUE(saveSetting(store, Setting::Level, "2"));
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".damaged")));
}

TEST_F(StoreSetupsTest, ADamagedFileLeftMidwayIsKeptAsideAtTheNextWrite)
{
    // A writer that swapped a damaged file out and was killed before it gave
    // it its kept name left it under the name of the move.
    const QString folder = QFileInfo(path).absolutePath();
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(writeFile(path, fullStore()));
    const QByteArray damaged = "damaged \x01 bytes\n[[[\n";
    ASSERT_TRUE(writeFile(folder + QStringLiteral("/.kubaro.ini.aside"), damaged));
    ASSERT_TRUE(saveSetting(store, Setting::Color, "1"));
    EXPECT_EQ(readFile(path + QStringLiteral(".damaged")), damaged);
    EXPECT_EQ(entries(folder), QStringList({QStringLiteral(".kubaro.ini.lock"), QStringLiteral("kubaro.ini"),
                                            QStringLiteral("kubaro.ini.damaged")}));
}

TEST_F(StoreSetupsTest, AWriteThatChangesNothingNeedsNoLockOnAReadOnlyDisk)
{
    SKIP_UNLESS_ROOT();
    const QString folder = QFileInfo(path).absolutePath();
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(writeFile(path, fullStore())); // and no lock file yet
    const int status = inChild([&] {
        const QByteArray at = QFile::encodeName(folder);
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || mount(at.constData(), at.constData(), nullptr, MS_BIND, nullptr) != 0
            || mount(nullptr, at.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            return test::kSkipped;
        SettingsStore readOnly(path);
        if (!saveSetting(readOnly, Setting::Level, "1")) // as stored already
            return 1;
        return saveSetting(readOnly, Setting::Level, "2").error == EROFS ? 0 : 2;
    });
    if (status == test::kSkipped)
        GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(status, 0);
}

TEST_F(StoreSetupsTest, RunAsRootOnAPlayersFolderTheGameWritesNothingThere)
{
    SKIP_UNLESS_ROOT();
    // The player's folders (the player is the other user here), as sudo -E
    // or a root shell that keeps the player's HOME leaves them.
    const QString config = dir.filePath(QStringLiteral("config"));
    const QString folder = QFileInfo(path).absolutePath();
    const QString rootOnly = dir.filePath(QStringLiteral("root-only"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QDir().mkpath(rootOnly));
    ASSERT_EQ(::chmod(QFile::encodeName(rootOnly).constData(), 0700), 0);
    const QString rootFile = rootOnly + QStringLiteral("/secret");
    ASSERT_TRUE(writeFile(rootFile, "not an INI file [\n"));
    const auto chownPlayer = [](const QString& at) {
        ASSERT_EQ(::lchown(QFile::encodeName(at).constData(), kOtherUser, kOtherUser), 0);
    };

    struct Case {
        const char* name;
        std::function<void()> setUp;
        int error;
    };
    const Case cases[] = {
        {"the player's store is a link to a root-only file",
         [&] {
             link(rootFile, path);
             chownPlayer(path);
         },
         reason::kOthersLink},
        {"the player's store is damaged",
         [&] {
             ASSERT_TRUE(writeFile(path, "damaged [\n"));
             chownPlayer(path);
         },
         reason::kOthersFolder},
        {"the player's store folder is not there yet", [&] { ASSERT_TRUE(QDir(folder).removeRecursively()); },
         reason::kOthersFolder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QDir(folder).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(folder));
        chownPlayer(config);
        chownPlayer(folder);
        c.setUp();
        const QStringList before = entries(folder);
        const QByteArray rootBytes = readFile(rootFile);

        SettingsStore asRoot(path);
        EXPECT_EQ(value(asRoot, storeKeys::kSetsKey, storeKeys::kLevelValue), "");
        EXPECT_EQ(saveSetting(asRoot, Setting::Level, "2").error, c.error);
        RecordsUpdate records(asRoot, programDir);
        records.dump();
        records.merge({"", "нач.", 450, 1}, [] { return std::string("root"); });
        EXPECT_EQ(records.writeBack().error, c.error);

        EXPECT_EQ(entries(folder), before);
        EXPECT_EQ(readFile(rootFile), rootBytes);
        EXPECT_EQ(entries(rootOnly), QStringList{QStringLiteral("secret")});
        struct stat info {};
        if (::stat(QFile::encodeName(folder).constData(), &info) == 0) {
            EXPECT_EQ(info.st_uid, kOtherUser);
        }
    }
}

TEST_F(StoreSetupsTest, AFileSystemThatForcesModesStillSavesAndKeepsADamagedFileAside)
{
    // exFAT through FUSE, as a desktop mounts a memory card: every file
    // shows the same mode, and there are neither hard links nor a swap of
    // two names. Needs root, a mount namespace, a loop device and FUSE.
    const QString image = dir.filePath(QStringLiteral("exfat.img"));
    const QString mounted = dir.filePath(QStringLiteral("exfat"));
    const QString storeFile = mounted + QStringLiteral("/kubaro/kubaro.ini");
    const QByteArray damaged =
        "[HKEY_LOCAL_MACHINE]\ndamaged [\nSoftware\\Orvel%20Studio\\Dudod%20Kubaro\\Sets\\Color=3\n";
    const auto onTheCard = [&] {
        SettingsStore writer(storeFile);
        if (!saveSetting(writer, Setting::Level, "1") || !saveSetting(writer, Setting::Color, "3"))
            return 11;
        struct stat lock {};
        if (stat(QFile::encodeName(mounted + QStringLiteral("/kubaro/.kubaro.ini.lock")).constData(), &lock) != 0
            || (lock.st_mode & 077) == 0)
            return 12; // the modes were not forced after all
        if (!writeFile(storeFile, damaged) || !saveSetting(writer, Setting::Level, "2"))
            return 13;
        const SettingsStore reader(storeFile);
        if (value(reader, storeKeys::kSetsKey, storeKeys::kLevelValue) != "2"
            || value(reader, storeKeys::kSetsKey, storeKeys::kColorValue) != "3")
            return 14;
        if (readFile(storeFile + QStringLiteral(".damaged")) != damaged)
            return 15;
        const QStringList left = entries(mounted + QStringLiteral("/kubaro"));
        return left
                       == QStringList({QStringLiteral(".kubaro.ini.lock"), QStringLiteral("kubaro.ini"),
                                       QStringLiteral("kubaro.ini.damaged")})
                   ? 0
                   : 16;
    };
    const int status = inChild([&] {
        if (geteuid() != 0 || unshare(CLONE_NEWNS) != 0
            || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return test::kSkipped;
        QFile file(image);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(8 << 20) || !QDir().mkpath(mounted))
            return 10;
        file.close();
        const QByteArray at = QFile::encodeName(mounted);
        const QByteArray make = "mkfs.exfat '" + QFile::encodeName(image)
                                + "' >/dev/null 2>&1 && device=$(losetup -f --show '" + QFile::encodeName(image)
                                + "' 2>/dev/null) && echo \"$device\" >'" + at + ".device' && mount.exfat-fuse -o uid="
                                + QByteArray::number(geteuid()) + ",umask=022 \"$device\" '" + at + "' >/dev/null 2>&1";
        const bool made = std::system(make.constData()) == 0;
        const int result = made ? onTheCard() : test::kSkipped;
        // The file system's own process ends with the unmount.
        const QByteArray unmake = "umount '" + at + "' 2>/dev/null; [ -s '" + at + ".device' ] && losetup -d \"$(cat '"
                                  + at + ".device')\" 2>/dev/null";
        (void)std::system(unmake.constData());
        return result;
    });
    if (status == test::kSkipped)
        GTEST_SKIP() << "no exFAT through FUSE here";
    EXPECT_EQ(status, 0);
}

TEST_F(StoreSetupsTest, ALockThatCanBeNeitherUsedNorReplacedIsNamed)
{
    // A folder at the lock's name (a backup tool's, say): the write fails,
    // and names the lock file, not the store.
    const QString folder = QFileInfo(path).absolutePath();
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/.kubaro.ini.lock/inside")));
    ASSERT_TRUE(writeFile(path, fullStore()));
    const WriteResult written = saveSetting(store, Setting::Level, "2");
    EXPECT_EQ(written.error, reason::kSideFile);
    EXPECT_EQ(written.file, QFileInfo(folder).canonicalFilePath() + QStringLiteral("/.kubaro.ini.lock"));
    EXPECT_EQ(readFile(path), fullStore());
}
