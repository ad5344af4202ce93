// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

// The running-copy check: one copy at a time, and nothing but a live copy
// can keep the program from starting.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "SingleInstance.h"

using kubaro::app::SingleInstance;
using kubaro::ui::LaunchIds;

namespace {

class SingleInstanceTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString folder = dir.path();
    QString store = folder + QStringLiteral("/kubaro.ini");
    QString lock = folder + QStringLiteral("/.kubaro.ini.running");

    // A copy in another process that takes the lock and holds it until
    // killed; returns its pid once it holds the lock.
    pid_t holdInChild()
    {
        int ready[2];
        EXPECT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        if (child == 0) {
            SingleInstance held(store);
            const char ok = held.acquire() ? 'y' : 'n';
            [[maybe_unused]] const ssize_t written = write(ready[1], &ok, 1);
            pause();
            _exit(0);
        }
        char ok = 0;
        EXPECT_EQ(read(ready[0], &ok, 1), 1);
        EXPECT_EQ(ok, 'y');
        close(ready[0]);
        close(ready[1]);
        return child;
    }
    static void end(pid_t child)
    {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
};

} // namespace

TEST_F(SingleInstanceTest, ALiveCopyKeepsTheNextOneOut)
{
    const pid_t running = holdInChild();
    EXPECT_FALSE(SingleInstance(store).acquire());
    end(running);
    // Its lock file is still there, but the lock went with the process.
    EXPECT_TRUE(QFile::exists(lock));
    EXPECT_TRUE(SingleInstance(store).acquire());
}

TEST_F(SingleInstanceTest, CopiesOnOneStoreSeeEachOther)
{
    // Another configuration folder whose store is a link to this one: the
    // same store, whatever else differs between the two copies.
    QTemporaryDir other;
    const QString linked = other.filePath(QStringLiteral("kubaro.ini"));
    ASSERT_TRUE(QFile::link(store, linked));
    EXPECT_EQ(SingleInstance::lockPath(linked), lock);
    const pid_t running = holdInChild();
    EXPECT_FALSE(SingleInstance(linked).acquire());
    // A store of its own is another game.
    EXPECT_TRUE(SingleInstance(other.filePath(QStringLiteral("own.ini"))).acquire());
    end(running);
}

TEST_F(SingleInstanceTest, AnotherUsersLockIsNoLock)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    // The store's folder is one that others may write, and another user has
    // planted a lock file at the name and holds it.
    chmod(QFile::encodeName(folder).constData(), 01777);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t planter = fork();
    if (planter == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(1);
        const int fd = open(QFile::encodeName(lock).constData(), O_RDWR | O_CREAT, 0666);
        const char ok = fd >= 0 && flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
        [[maybe_unused]] const ssize_t written = write(ready[1], &ok, 1);
        pause();
        _exit(0);
    }
    char ok = 0;
    ASSERT_EQ(read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, 'y');
    EXPECT_TRUE(SingleInstance(store).acquire());
    // Nor does a pipe of theirs get this user's requests.
    ASSERT_EQ(mkfifo(QFile::encodeName(folder + QStringLiteral("/.kubaro.ini.raise")).constData(), 0666), 0);
    ASSERT_EQ(chown(QFile::encodeName(folder + QStringLiteral("/.kubaro.ini.raise")).constData(), 65534, 65534), 0);
    const int theirs =
        open(QFile::encodeName(folder + QStringLiteral("/.kubaro.ini.raise")).constData(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(theirs, 0);
    SingleInstance(store).askToRaise({"secret_TIME1", {}});
    char byte = 0;
    EXPECT_EQ(read(theirs, &byte, 1), -1);
    close(theirs);
    end(planter);
    close(ready[0]);
    close(ready[1]);
}

TEST_F(SingleInstanceTest, NothingButALiveCopyBlocksAStart)
{
    const auto plant = [this](const char* what) {
        QFile::remove(lock);
        QDir(lock).removeRecursively();
        const QString kind = QString::fromLatin1(what);
        if (kind == QLatin1String("empty file")) {
            QFile file(lock);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        } else if (kind == QLatin1String("file naming this process")) {
            QFile file(lock);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QByteArray::number(getpid()) + "\nkubaro\n");
        } else if (kind == QLatin1String("folder")) {
            ASSERT_TRUE(QDir().mkpath(lock));
        } else if (kind == QLatin1String("link")) {
            ASSERT_TRUE(QFile::link(QStringLiteral("/nonexistent/kubaro.lock"), lock));
        }
    };
    for (const char* what : {"empty file", "file naming this process", "folder", "link"}) {
        SCOPED_TRACE(what);
        plant(what);
        SingleInstance copy(store);
        EXPECT_TRUE(copy.acquire());
    }
}

TEST_F(SingleInstanceTest, OfCopiesStartedTogetherExactlyOneRuns)
{
    constexpr int kCopies = 8;
    int results[2];
    ASSERT_EQ(pipe(results), 0);
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < kCopies; ++i) {
        const pid_t child = fork();
        if (child == 0) {
            close(go[1]);
            char start = 0;
            [[maybe_unused]] const ssize_t got = read(go[0], &start, 1); // all wait for the same moment
            SingleInstance copy(store);
            const char ran = copy.acquire() ? 'y' : 'n';
            [[maybe_unused]] const ssize_t written = write(results[1], &ran, 1);
            pause();
            _exit(0);
        }
        children.push_back(child);
    }
    close(go[0]);
    close(go[1]); // every child's read returns now
    int running = 0;
    for (int i = 0; i < kCopies; ++i) {
        char ran = 0;
        ASSERT_EQ(read(results[0], &ran, 1), 1);
        running += ran == 'y';
    }
    for (const pid_t child : children)
        end(child);
    EXPECT_EQ(running, 1);
}

TEST_F(SingleInstanceTest, ALaterCopyRaisesTheRunningOne)
{
    int argc = 1;
    char name[] = "single_instance_test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    SingleInstance running(store);
    ASSERT_TRUE(running.acquire());
    int raised = 0;
    running.listen([&raised](const LaunchIds&) { ++raised; });
    SingleInstance later(store);
    later.askToRaise();
    later.askToRaise();
    for (int i = 0; i < 100 && raised == 0; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        usleep(1000);
    }
    EXPECT_GE(raised, 1);
}

namespace {

// A running copy that records what later copies ask for.
class RaiseTest : public ::testing::Test {
protected:
    int argc = 1;
    char name[21] = "single_instance_test";
    char* argv[2] = {name, nullptr};
    QCoreApplication app{argc, argv};
    QTemporaryDir dir;
    SingleInstance running{dir.filePath(QStringLiteral("kubaro.ini"))};
    std::vector<LaunchIds> asked;

    void SetUp() override
    {
        ASSERT_TRUE(running.acquire());
        running.listen([this](const LaunchIds& launch) { asked.push_back(launch); });
    }
    // Writes bytes to the pipe as anything of this user could.
    void writeRaw(const QByteArray& bytes) const
    {
        const int fd = ::open(QFile::encodeName(dir.filePath(QStringLiteral(".kubaro.ini.raise"))).constData(),
                              O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(::write(fd, bytes.constData(), static_cast<size_t>(bytes.size())), bytes.size());
        ::close(fd);
    }
    // Lets the running copy read until it has had `count` requests, or a
    // while has gone by.
    void waitFor(std::size_t count)
    {
        for (int i = 0; i < 500 && asked.size() < count; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            usleep(1000);
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
};

} // namespace

TEST_F(RaiseTest, ALaterCopyHandsOverTheIdsOfItsLaunch)
{
    const LaunchIds launch{"xfce4-panel/|usr|games|kubaro/1234-0-host_TIME98765", "a1b2c3d4e5f6-token"};
    SingleInstance(dir.filePath(QStringLiteral("kubaro.ini"))).askToRaise(launch);
    waitFor(1);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], launch);

    // One of the two, and neither: each raises, with what it had.
    SingleInstance(dir.filePath(QStringLiteral("kubaro.ini"))).askToRaise({"only-x_TIME5", {}});
    SingleInstance(dir.filePath(QStringLiteral("kubaro.ini"))).askToRaise({});
    waitFor(3);
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[1], (LaunchIds{"only-x_TIME5", {}}));
    EXPECT_EQ(asked[2], LaunchIds{});
}

TEST_F(RaiseTest, WhatCannotBeReadStillRaisesWithoutIds)
{
    writeRaw("raise startup=" + QByteArray(3000, 'a') + " token=fine\n"); // too long as a whole
    writeRaw(QByteArray("raise startup=bad\x01id token=bad\x7fone\n"));   // not printable
    writeRaw("hello world\n");                                            // not a request
    writeRaw("raise startup=" + QByteArray(kubaro::app::kMaxLaunchIdLength + 1, 'b') + " token=kept\n");
    waitFor(4);
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_EQ(asked[0], LaunchIds{});
    EXPECT_EQ(asked[1], LaunchIds{});
    EXPECT_EQ(asked[2], LaunchIds{});
    EXPECT_EQ(asked[3], (LaunchIds{{}, "kept"})); // the id too long, the token taken

    // An unfinished rest (one byte, as an earlier version wrote) raises too.
    asked.clear();
    writeRaw("r");
    waitFor(1);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], LaunchIds{});

    // A flood is read in bounded pieces, each raising a bounded number of
    // times, without ids.
    asked.clear();
    writeRaw(QByteArray(60000, '\n'));
    waitFor(1000);
    EXPECT_GE(asked.size(), 1u);
    EXPECT_LE(asked.size(),
              60000 / (16 * PIPE_BUF) * SingleInstance::kMaxRequestsAtOnce + SingleInstance::kMaxRequestsAtOnce);
    for (const LaunchIds& launch : asked)
        EXPECT_TRUE(launch.empty());

    // And the pipe still answers a proper request afterwards.
    asked.clear();
    SingleInstance(dir.filePath(QStringLiteral("kubaro.ini"))).askToRaise({"after_TIME7", {}});
    waitFor(1);
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back(), (LaunchIds{"after_TIME7", {}}));
}

TEST(RaiseMessage, CarriesOnlyAcceptableIdsInOnePieceOfPipe)
{
    EXPECT_EQ(SingleInstance::raiseMessage({}), "raise\n");
    EXPECT_EQ(SingleInstance::raiseMessage({"id_TIME1", "tok"}), "raise startup=id_TIME1 token=tok\n");
    EXPECT_EQ(SingleInstance::raiseMessage({"with space", "new\nline"}), "raise\n");
    const QByteArray longest(kubaro::app::kMaxLaunchIdLength, 'x');
    const QByteArray message = SingleInstance::raiseMessage({longest, longest});
    EXPECT_LE(message.size(), SingleInstance::kMaxMessageLength + 1);
    EXPECT_LT(message.size(), PIPE_BUF);
    EXPECT_EQ(SingleInstance::readRequests(message), (std::vector<LaunchIds>{{longest, longest}}));
}

TEST(LaunchIds, LeaveTheEnvironmentOnceTheFirstWindowIsExposed)
{
    int argc = 1;
    char name[] = "single_instance_test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    qputenv("DESKTOP_STARTUP_ID", "own_TIME1");
    qputenv("XDG_ACTIVATION_TOKEN", "own-token");
    QTemporaryDir dir;
    SingleInstance running(dir.filePath(QStringLiteral("kubaro.ini")));
    ASSERT_TRUE(running.acquire());
    running.listen([](const LaunchIds&) {});
    QCoreApplication::processEvents();
    // Qt's Wayland platform reads its token when the window is exposed.
    EXPECT_EQ(qgetenv("XDG_ACTIVATION_TOKEN"), "own-token");
    QObject window;
    QEvent expose(QEvent::Expose);
    QCoreApplication::sendEvent(&window, &expose);
    QCoreApplication::processEvents();
    EXPECT_FALSE(qEnvironmentVariableIsSet("DESKTOP_STARTUP_ID"));
    EXPECT_FALSE(qEnvironmentVariableIsSet("XDG_ACTIVATION_TOKEN"));
}
