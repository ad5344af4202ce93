// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

// A read takes its values from the last read only while a change since
// would show. A change made by another process (a hand edit in place, a
// second copy of the game) of the same size, in the same second as the
// game's own write and read, is never missed: on a file system whose times
// have nanoseconds and on those that keep whole seconds, or two.
#include <cstdlib>

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "SettingsStore.h"
#include "StoreFixture.h"
#include "StoreKeys.h"

using namespace kubaro;
using test::inChild;
using test::kSkipped;

namespace {

struct FileSystem {
    const char* name;
    // Shell commands; the image file is $1, the folder it is mounted on $2.
    const char* mount;
    const char* unmount;
    bool wholeSeconds;
};

const FileSystem kFileSystems[] = {
    {"tmpfs", R"sh(mount -t tmpfs -o size=8m tmpfs "$2")sh", R"sh(umount "$2")sh", false},
    // ext4 with small inodes keeps whole seconds.
    {"ext4WholeSeconds", R"sh(truncate -s 8M "$1" && mkfs.ext4 -q -F -I 128 "$1" && mount -o loop "$1" "$2")sh",
     R"sh(umount "$2")sh", true},
    // FAT keeps the time of a change in steps of two seconds.
    {"vfat", R"sh(truncate -s 8M "$1" && mkfs.vfat "$1" && mount -t vfat -o loop "$1" "$2")sh", R"sh(umount "$2")sh",
     true},
    // exFAT through FUSE, as a desktop mounts a memory card.
    {"exfatFuse",
     R"sh(truncate -s 8M "$1" && mkfs.exfat "$1" && device=$(losetup -f --show "$1") && echo "$device" >"$1.device")sh"
     R"sh( && mount.exfat-fuse -o uid=0 "$device" "$2")sh",
     R"sh(umount "$2"; losetup -d "$(cat "$1.device")")sh", true},
};

std::ostream& operator<<(std::ostream& out, const FileSystem& fileSystem)
{
    return out << fileSystem.name;
}

int runShell(const char* command, const QString& image, const QString& folder)
{
    const QByteArray line = "( " + QByteArray(command) + " ) >/dev/null 2>&1";
    const pid_t child = fork();
    if (child == 0) {
        execlp("sh", "sh", "-c", line.constData(), "sh", QFile::encodeName(image).constData(),
               QFile::encodeName(folder).constData(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct stat statOf(const QString& file)
{
    struct stat info {};
    stat(QFile::encodeName(file).constData(), &info);
    return info;
}

// Whether both looks at the file show the same size and the same times to
// the second: a change between them that a look by seconds cannot tell.
bool sameSecond(const struct stat& before, const struct stat& after)
{
    return before.st_size == after.st_size && before.st_mtim.tv_sec == after.st_mtim.tv_sec
           && before.st_ctim.tv_sec == after.st_ctim.tv_sec;
}

std::string level(const SettingsStore& store)
{
    return store.RegGetString(Root::LocalMachine, storeKeys::kSetsKey, storeKeys::kLevelValue);
}

// The game writes the level and reads it; then, in the same second, the
// player's editor changes it in place, and a second copy of the game
// stores another of the same length, each seen at the game's next read;
// and the game's next write keeps the second copy's level. 0 when all of
// it held in one second; a number for what went wrong.
int changesInOneSecond(const QString& storeFile, bool wholeSeconds)
{
    SettingsStore game(storeFile);
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (!game.RegSetString(Root::LocalMachine, storeKeys::kSetsKey, storeKeys::kLevelValue, "1"))
            return 10;
        const struct stat written = statOf(storeFile);
        if (wholeSeconds && (written.st_mtim.tv_nsec != 0 || written.st_ctim.tv_nsec != 0))
            return 11; // not a file system of whole seconds after all
        // The read comes a few ticks of the kernel's clock later, where a
        // file system of nanoseconds would show any change since.
        usleep(30'000);
        if (level(game) != "1")
            return 12;

        QFile edit(storeFile);
        if (!edit.open(QIODevice::ReadWrite))
            return 13;
        const qsizetype at = edit.readAll().indexOf("Level=1");
        if (at < 0 || !edit.seek(at + 6) || edit.write("2") != 1)
            return 14;
        edit.close();
        const struct stat edited = statOf(storeFile);
        if (edited.st_ino != written.st_ino || !sameSecond(written, edited))
            continue; // a new second began in between: the edit shows anyway
        if (level(game) != "2")
            return 1;

        const int copy = inChild([&storeFile] {
            SettingsStore second(storeFile);
            return second.RegSetString(Root::LocalMachine, storeKeys::kSetsKey, storeKeys::kLevelValue, "3") ? 0 : 1;
        });
        if (copy != 0)
            return 15;
        if (!sameSecond(written, statOf(storeFile)))
            continue;
        if (level(game) != "3")
            return 2;

        if (!game.RegSetString(Root::LocalMachine, storeKeys::kSetsKey, storeKeys::kColorValue, "4"))
            return 16;
        if (SettingsStore(storeFile).RegGetString(Root::LocalMachine, storeKeys::kSetsKey, storeKeys::kLevelValue)
            != "3")
            return 3;
        return 0;
    }
    return 17; // never all in one second
}

class StoreCacheTest : public test::StoreFixture, public ::testing::WithParamInterface<FileSystem> {};

TEST_P(StoreCacheTest, AChangeOfTheSameSizeInTheSameSecondIsSeen)
{
    // Needs root, a mount namespace, and the file system (a loop device,
    // FUSE) where it is not tmpfs.
    const FileSystem& fileSystem = GetParam();
    const QString image = dir.filePath(QStringLiteral("disk.img"));
    const QString mounted = dir.filePath(QStringLiteral("disk"));
    const int status = inChild([&] {
        if (geteuid() != 0 || unshare(CLONE_NEWNS) != 0
            || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 || !QDir().mkpath(mounted))
            return kSkipped;
        if (runShell(fileSystem.mount, image, mounted) != 0)
            return kSkipped;
        const int result = changesInOneSecond(mounted + QStringLiteral("/kubaro/kubaro.ini"), fileSystem.wholeSeconds);
        // A FUSE file system's own process ends with the unmount.
        (void)runShell(fileSystem.unmount, image, mounted);
        return result;
    });
    if (status == kSkipped)
        GTEST_SKIP() << fileSystem.name << " cannot be mounted here (needs root and a mount namespace)";
    EXPECT_EQ(status, 0) << fileSystem.name;
}

INSTANTIATE_TEST_SUITE_P(FileSystems, StoreCacheTest, ::testing::ValuesIn(kFileSystems),
                         [](const ::testing::TestParamInfo<FileSystem>& each) { return each.param.name; });

} // namespace
