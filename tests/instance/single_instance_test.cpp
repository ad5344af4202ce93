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
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "SingleInstance.h"

using kubaro::ui::SingleInstance;

namespace {

class SingleInstanceTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString folder = dir.path();
    QString lock = folder + QStringLiteral("/kubaro.lock");

    // A copy in another process that takes the lock and holds it until
    // killed; returns its pid once it holds the lock.
    pid_t holdInChild()
    {
        int ready[2];
        EXPECT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        if (child == 0) {
            SingleInstance held(folder);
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
    EXPECT_FALSE(SingleInstance(folder).acquire());
    end(running);
    // Its lock file is still there, but the lock went with the process.
    EXPECT_TRUE(QFile::exists(lock));
    EXPECT_TRUE(SingleInstance(folder).acquire());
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
        SingleInstance copy(folder);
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
            SingleInstance copy(folder);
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
    SingleInstance running(folder);
    ASSERT_TRUE(running.acquire());
    int raised = 0;
    running.listen([&raised] { ++raised; });
    SingleInstance later(folder);
    later.askToRaise();
    later.askToRaise();
    for (int i = 0; i < 100 && raised == 0; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        usleep(1000);
    }
    EXPECT_GE(raised, 1);
    // Nobody listens once the running copy has gone: asking ends at once.
    SingleInstance gone(QDir::tempPath() + QStringLiteral("/no-such-kubaro-folder"));
    gone.askToRaise();
}

TEST(PrivateFolder, OnlyAFolderOfThisUserAlone)
{
    QTemporaryDir dir;
    const QString runtime = dir.filePath(QStringLiteral("runtime"));
    const QString shared = dir.filePath(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkpath(runtime));
    ASSERT_TRUE(QDir().mkpath(shared));
    chmod(QFile::encodeName(runtime).constData(), 0700);
    chmod(QFile::encodeName(shared).constData(), 0777);
    ASSERT_TRUE(QFile::link(runtime, dir.filePath(QStringLiteral("link"))));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(dir.filePath(QStringLiteral("cache"))));
    const QString cache = dir.filePath(QStringLiteral("cache/kubaro"));

    const std::pair<QString, QString> cases[] = {
        {runtime, runtime},
        {shared, cache},                            // others may write it
        {dir.filePath(QStringLiteral("link")), cache}, // a link may lead anywhere
        {QStringLiteral("relative/runtime"), cache},
        {QString(), cache},
    };
    for (const auto& [set, chosen] : cases) {
        SCOPED_TRACE(set.toStdString());
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(set));
        EXPECT_EQ(SingleInstance::PrivateFolder(), chosen);
    }
    struct stat info {};
    ASSERT_EQ(stat(QFile::encodeName(cache).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    qunsetenv("XDG_RUNTIME_DIR");
    qunsetenv("XDG_CACHE_HOME");
}
