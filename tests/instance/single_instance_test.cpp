// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

// The running-copy check: one copy at a time, a later copy raises the
// running one, and nothing but a running copy of the player's own that
// answers can keep the program from starting.
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <future>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "SettingsStore.h"
#include "SingleInstance.h"
#include "StoreFixture.h"

// Ids as text in the tests' messages.
namespace kubaro::ui {
std::ostream& operator<<(std::ostream& out, const LaunchIds& launch)
{
    return out << "{startup \"" << launch.startupId.toStdString() << "\", token \""
               << launch.activationToken.toStdString() << "\"}";
}
} // namespace kubaro::ui

using kubaro::app::SingleInstance;
using kubaro::ui::LaunchIds;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

// Long enough for anything the tests wait on, on a busy machine.
constexpr auto kPatience = 10s;

void say(int fd, const QByteArray& line)
{
    const QByteArray bytes = line + '\n';
    [[maybe_unused]] const ssize_t written = write(fd, bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// The address of a socket name in the abstract namespace.
struct Address {
    sockaddr_un address{};
    socklen_t length = 0;
    explicit Address(const QByteArray& name)
    {
        address.sun_family = AF_UNIX;
        const auto size = static_cast<std::size_t>(name.size());
        memcpy(address.sun_path + 1, name.constData(), size);
        length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + size);
    }
    const sockaddr* get() const { return reinterpret_cast<const sockaddr*>(&address); }
};

// Handles Qt's events, when there is an application, until done() or
// kPatience has gone by.
void spinUntil(const std::function<bool()>& done)
{
    const Clock::time_point end = Clock::now() + kPatience;
    while (!done() && Clock::now() < end) {
        if (QCoreApplication::instance() != nullptr)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        usleep(1000);
    }
}

// Runs work on a thread of its own while this one handles Qt's events, as a
// process beside the running copy would.
template <typename Work>
auto beside(Work work)
{
    std::future<decltype(work())> result = std::async(std::launch::async, work);
    spinUntil([&result] { return result.wait_for(0s) == std::future_status::ready; });
    return result.get();
}

// A process that runs body and reports lines on a pipe; killed at the end of
// the scope.
class Child {
public:
    explicit Child(const std::function<int(int report)>& body)
    {
        int fds[2];
        EXPECT_EQ(pipe2(fds, O_CLOEXEC), 0);
        m_pid = fork();
        if (m_pid == 0) {
            close(fds[0]);
            _exit(body(fds[1]));
        }
        close(fds[1]);
        m_report = fds[0];
    }
    ~Child()
    {
        end();
        close(m_report);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // The next line the child reports, without its newline; "" when it
    // ends or says nothing within kPatience. Qt's events are handled
    // meanwhile.
    std::string line()
    {
        std::string got;
        const Clock::time_point end = Clock::now() + kPatience;
        while (Clock::now() < end) {
            pollfd readable{m_report, POLLIN, 0};
            if (poll(&readable, 1, 0) == 1) {
                char c = 0;
                if (read(m_report, &c, 1) != 1)
                    return {};
                if (c == '\n')
                    return got;
                got += c;
                continue;
            }
            if (QCoreApplication::instance() != nullptr)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            usleep(1000);
        }
        return {};
    }
    void end()
    {
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        m_pid = 0;
    }

private:
    pid_t m_pid = 0;
    int m_report = -1;
};

// A running copy in a process of its own: it reports "running" once it
// listens, and the ids of each request that raises it, as the line a later
// copy sends.
int runCopy(const QString& store, int report)
{
    SingleInstance copy(store);
    if (!copy.acquire({})) {
        say(report, "raised another");
        return 1;
    }
    int argc = 1;
    char name[] = "running_copy";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    copy.listen([report](const LaunchIds& launch) { say(report, SingleInstance::raiseMessage(launch).chopped(1)); });
    say(report, "running");
    return QCoreApplication::exec();
}

class SingleInstanceTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString store = dir.filePath(QStringLiteral("kubaro.ini"));
};

} // namespace

TEST_F(SingleInstanceTest, ALaterCopyRaisesTheRunningOneWithItsIdsAndEnds)
{
    Child running([this](int report) { return runCopy(store, report); });
    ASSERT_EQ(running.line(), "running");
    const LaunchIds launch{"xfce4-panel/|usr|games|kubaro/1234-0-host_TIME98765", "a1b2c3d4e5f6-token"};
    EXPECT_FALSE(SingleInstance(store).acquire(launch));
    EXPECT_EQ(running.line(), SingleInstance::raiseMessage(launch).chopped(1).toStdString());
    EXPECT_FALSE(SingleInstance(store).acquire({}));
    EXPECT_EQ(running.line(), "raise");

    // A copy that was killed leaves nothing behind that keeps the next out,
    // and no file beside the store.
    running.end();
    SingleInstance next(store);
    EXPECT_TRUE(next.acquire({}));
    EXPECT_TRUE(QDir(dir.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
}

TEST_F(SingleInstanceTest, AStoreOfItsOwnIsAnotherGame)
{
    Child running([this](int report) { return runCopy(store, report); });
    ASSERT_EQ(running.line(), "running");
    const QString own = dir.filePath(QStringLiteral("own.ini"));
    EXPECT_NE(SingleInstance::socketName(own), SingleInstance::socketName(store));
    EXPECT_TRUE(SingleInstance(own).acquire({}));
    EXPECT_FALSE(SingleInstance(store).acquire({}));
}

TEST_F(SingleInstanceTest, TheCheckWorksWhereNoFileCanBeMade)
{
    const QString file = dir.filePath(QStringLiteral("a file"));
    {
        QFile plain(file);
        ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    }
    const QString readOnly = dir.filePath(QStringLiteral("read-only"));
    ASSERT_TRUE(QDir().mkpath(readOnly));
    ASSERT_EQ(chmod(QFile::encodeName(readOnly).constData(), 0555), 0);
    const struct {
        const char* what;
        QString store;
    } cases[] = {
        {"no folder yet", dir.filePath(QStringLiteral("config/kubaro/kubaro.ini"))},
        {"below a plain file", file + QStringLiteral("/kubaro.ini")},
        {"in a read-only folder", readOnly + QStringLiteral("/kubaro.ini")},
        {"where no folder can be",
         QStringLiteral("/proc/") + QDir(dir.path()).dirName() + QStringLiteral("/kubaro.ini")},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        const QString storePath = each.store;
        Child running([&storePath](int report) { return runCopy(storePath, report); });
        ASSERT_EQ(running.line(), "running");
        EXPECT_FALSE(SingleInstance(storePath).acquire({}));
        EXPECT_EQ(running.line(), "raise");
        running.end();
        EXPECT_TRUE(SingleInstance(storePath).acquire({}));
    }
    // Nothing was made anywhere.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("a file"), QStringLiteral("read-only")}));
    EXPECT_TRUE(QDir(readOnly).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
}

TEST_F(SingleInstanceTest, OfCopiesStartedTogetherExactlyOneRuns)
{
    constexpr int kCopies = 8;
    int go[2];
    ASSERT_EQ(pipe2(go, O_CLOEXEC), 0);
    std::vector<std::unique_ptr<Child>> copies;
    copies.reserve(kCopies);
    for (int i = 0; i < kCopies; ++i) {
        copies.push_back(std::make_unique<Child>([this, &go](int report) {
            close(go[1]);
            char start = 0;
            [[maybe_unused]] const ssize_t got = read(go[0], &start, 1); // all wait for the same moment
            return runCopy(store, report);
        }));
    }
    close(go[0]);
    close(go[1]); // every copy's read returns now
    int running = 0;
    int raisedAnother = 0;
    for (const std::unique_ptr<Child>& copy : copies) {
        const std::string said = copy->line();
        running += said == "running";
        raisedAnother += said == "raised another";
    }
    EXPECT_EQ(running, 1);
    EXPECT_EQ(raisedAnother, kCopies - 1);
}

namespace {

// What a process at the copies' name does that is no running copy, or not
// one that answers.
enum class Peer {
    BoundOnly,
    NeverAccepts,
    NeverReads,
    ClosesAtOnce,
    AnswersOtherwise,
    AnswersOkFirst,
    ListensLate,
    EndsSoon
};

const char* describe(Peer peer)
{
    switch (peer) {
    case Peer::BoundOnly: return "holds the name without listening";
    case Peer::NeverAccepts: return "listens and never accepts";
    case Peer::NeverReads: return "accepts and never reads or answers";
    case Peer::ClosesAtOnce: return "accepts and closes at once";
    case Peer::AnswersOtherwise: return "answers something else";
    case Peer::AnswersOkFirst: return "answers ok before anything is asked";
    case Peer::ListensLate: return "listens a moment after it bound the name, then answers";
    case Peer::EndsSoon: return "ends a moment after it bound the name";
    }
    return "";
}

// Such a process, in the child: it reports "ready" once it holds the name,
// and, when it reads, the number of bytes it was sent before the other end
// closed.
int runPeer(const QByteArray& name, Peer peer, int report)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const Address address(name);
    if (fd < 0 || bind(fd, address.get(), address.length) != 0)
        return 1;
    if (peer == Peer::ListensLate || peer == Peer::EndsSoon) {
        say(report, "ready");
        usleep(300 * 1000);
        if (peer == Peer::EndsSoon) {
            close(fd);
            say(report, "ended");
            pause();
        }
    }
    if (peer != Peer::BoundOnly && ::listen(fd, 16) != 0)
        return 1;
    if (peer != Peer::ListensLate)
        say(report, "ready");
    if (peer == Peer::BoundOnly || peer == Peer::NeverAccepts)
        pause();
    for (;;) {
        const int asker = accept(fd, nullptr, nullptr);
        if (asker < 0)
            return 1;
        if (peer == Peer::ClosesAtOnce) {
            close(asker);
            continue;
        }
        if (peer == Peer::NeverReads)
            continue; // kept open
        if (peer == Peer::AnswersOkFirst || peer == Peer::ListensLate) {
            [[maybe_unused]] const ssize_t sent = send(asker, "ok\n", 3, MSG_NOSIGNAL);
        }
        qsizetype heard = 0;
        char bytes[256];
        ssize_t got = 0;
        while ((got = read(asker, bytes, sizeof bytes)) > 0) {
            heard += got;
            if (peer == Peer::AnswersOtherwise && memchr(bytes, '\n', static_cast<std::size_t>(got)) != nullptr) {
                [[maybe_unused]] const ssize_t sent = send(asker, "no\n", 3, MSG_NOSIGNAL);
            }
        }
        close(asker);
        say(report, "heard " + QByteArray::number(heard));
    }
}

} // namespace

TEST_F(SingleInstanceTest, APeerThatDoesNotAnswerCannotKeepACopyOut)
{
    for (const Peer peer :
         {Peer::BoundOnly, Peer::NeverAccepts, Peer::NeverReads, Peer::ClosesAtOnce, Peer::AnswersOtherwise}) {
        SCOPED_TRACE(describe(peer));
        const QByteArray name = SingleInstance::socketName(store);
        Child holder([&name, peer](int report) { return runPeer(name, peer, report); });
        ASSERT_EQ(holder.line(), "ready");
        const Clock::time_point began = Clock::now();
        EXPECT_TRUE(SingleInstance(store).acquire({"id_TIME1", {}}));
        // Within the bound, not after however long the peer would keep it.
        EXPECT_LT(Clock::now() - began, SingleInstance::kAnswerWait + 5s);
    }
}

TEST_F(SingleInstanceTest, ACopyThatIsAboutToListenOrHasEndedIsSeenAsSuch)
{
    // The name is held as a later copy tries to bind it, and refused as it
    // connects: it tries again.
    const QByteArray name = SingleInstance::socketName(store);
    {
        SCOPED_TRACE(describe(Peer::ListensLate));
        Child holder([&name](int report) { return runPeer(name, Peer::ListensLate, report); });
        ASSERT_EQ(holder.line(), "ready");
        EXPECT_FALSE(SingleInstance(store).acquire({"late_TIME1", {}}));
    }
    {
        SCOPED_TRACE(describe(Peer::EndsSoon));
        Child holder([&name](int report) { return runPeer(name, Peer::EndsSoon, report); });
        ASSERT_EQ(holder.line(), "ready");
        SingleInstance copy(store);
        EXPECT_TRUE(copy.acquire({}));
        ASSERT_EQ(holder.line(), "ended");
        // The copy holds the name now.
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const Address address(name);
        EXPECT_NE(bind(fd, address.get(), address.length), 0);
        EXPECT_EQ(errno, EADDRINUSE);
        close(fd);
    }
}

TEST_F(SingleInstanceTest, AnotherUsersProcessAtTheNameNeitherKeepsACopyOutNorHearsIt)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    for (const Peer peer : {Peer::BoundOnly, Peer::NeverAccepts, Peer::AnswersOkFirst}) {
        SCOPED_TRACE(describe(peer));
        const QByteArray name = SingleInstance::socketName(store);
        Child squatter([&name, peer](int report) {
            if (!kubaro::test::becomeOtherUser())
                return 1;
            return runPeer(name, peer, report);
        });
        ASSERT_EQ(squatter.line(), "ready");
        EXPECT_TRUE(SingleInstance(store).acquire({"secret_TIME1", "secret-token"}));
        if (peer == Peer::AnswersOkFirst) {
            EXPECT_EQ(squatter.line(), "heard 0");
        }
    }
}

TEST_F(SingleInstanceTest, AnotherUsersCopyOnTheSameStoreIsAnotherGame)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    // As after "sudo -E": the same store's path, another user. Each user's
    // copy runs, and answers that user's later copies.
    const auto asOtherUser = [](const std::function<int(int)>& body) {
        return [body](int report) { return kubaro::test::becomeOtherUser() ? body(report) : 1; };
    };
    Child running([this](int report) { return runCopy(store, report); });
    ASSERT_EQ(running.line(), "running");
    Child theirs(asOtherUser([this](int report) { return runCopy(store, report); }));
    ASSERT_EQ(theirs.line(), "running");
    Child theirLater(asOtherUser([this](int report) {
        say(report, SingleInstance(store).acquire({"theirs_TIME1", {}}) ? "runs" : "ends");
        return 0;
    }));
    EXPECT_EQ(theirLater.line(), "ends");
    EXPECT_EQ(theirs.line(), "raise startup=theirs_TIME1");
    EXPECT_FALSE(SingleInstance(store).acquire({"own_TIME2", {}}));
    EXPECT_EQ(running.line(), "raise startup=own_TIME2");
}

namespace {

// A running copy in this process that records what later copies ask for.
class RaiseTest : public ::testing::Test {
protected:
    int argc = 1;
    char name[21] = "single_instance_test";
    char* argv[2] = {name, nullptr};
    QCoreApplication app{argc, argv};
    QTemporaryDir dir;
    QString store = dir.filePath(QStringLiteral("kubaro.ini"));
    SingleInstance running{store};
    std::vector<LaunchIds> asked;

    void SetUp() override
    {
        ASSERT_TRUE(running.acquire({}));
        running.listen([this](const LaunchIds& launch) { asked.push_back(launch); });
    }
    // A later copy, beside the running one.
    bool later(const LaunchIds& launch) const
    {
        return beside([this, launch] { return SingleInstance(store).acquire(launch); });
    }

    // What the running copy sends back to anything of this user that
    // connects and sends bytes (closing its side when endWrite), and
    // whether it closed the connection.
    struct Reply {
        QByteArray bytes;
        bool closed = false;
    };
    Reply exchange(const QByteArray& bytes, bool endWrite) const
    {
        const QByteArray socketName = SingleInstance::socketName(store);
        return beside([socketName, bytes, endWrite] {
            Reply reply;
            const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            const Address address(socketName);
            if (fd < 0 || connect(fd, address.get(), address.length) != 0)
                return reply;
            if (!bytes.isEmpty()) {
                EXPECT_EQ(send(fd, bytes.constData(), static_cast<std::size_t>(bytes.size()), MSG_NOSIGNAL),
                          bytes.size());
            }
            if (endWrite)
                shutdown(fd, SHUT_WR);
            pollfd readable{fd, POLLIN, 0};
            const auto wait = std::chrono::milliseconds(SingleInstance::kRequestWait + 5s).count();
            while (poll(&readable, 1, static_cast<int>(wait)) == 1) {
                char chunk[64];
                const ssize_t got = recv(fd, chunk, sizeof chunk, 0);
                if (got <= 0) {
                    reply.closed = true;
                    break;
                }
                reply.bytes.append(chunk, got);
            }
            close(fd);
            return reply;
        });
    }
};

} // namespace

TEST_F(RaiseTest, ALaterCopyHandsOverTheIdsOfItsLaunch)
{
    const QByteArray id = "xfce4-panel/|usr|games|kubaro/1234-0-host_TIME98765";
    const QByteArray token = "a1b2c3d4e5f6-token";
    const struct {
        LaunchIds launch;
        LaunchIds handedOver;
    } cases[] = {
        {{id, token}, {id, token}},
        {{id, {}}, {id, {}}},
        {{{}, token}, {{}, token}},
        {{}, {}},
        // Ids that are not acceptable are left out; the request still raises.
        {{"with space_TIME1", "quo\"ted"}, {}},
        {{id, "back\\slash"}, {id, {}}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(SingleInstance::raiseMessage(each.launch).toStdString());
        asked.clear();
        EXPECT_FALSE(later(each.launch));
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0], each.handedOver);
    }
}

// The program itself as a later copy: it finds the running copy before it
// looks for a display, so it raises it and ends quietly with none at all, or
// with one that cannot be reached.
TEST_F(RaiseTest, TheProgramAsALaterCopyNeedsNoDisplay)
{
    const QTemporaryDir config;
    ASSERT_TRUE(QDir(config.path()).mkpath(QStringLiteral("kubaro")));
    const QString programStore =
        kubaro::SettingsStore(config.filePath(QStringLiteral("kubaro/kubaro.ini"))).realFilePath();
    SingleInstance runningThere(programStore);
    ASSERT_TRUE(runningThere.acquire({}));
    runningThere.listen([this](const LaunchIds& launch) { asked.push_back(launch); });

    const QByteArray id = "kubaro-test/kubaro/1-0-host_TIME5";
    const QByteArray home = "HOME=" + QFile::encodeName(config.path());
    const QByteArray configHome = "XDG_CONFIG_HOME=" + QFile::encodeName(config.path());
    const QByteArray startup = "DESKTOP_STARTUP_ID=" + id;
    const QByteArray output = QFile::encodeName(config.filePath(QStringLiteral("output")));
    for (const char* display : {"", "DISPLAY=:4095", "WAYLAND_DISPLAY=no-such-compositor"}) {
        SCOPED_TRACE(display);
        asked.clear();
        const int status = beside([&] {
            const pid_t pid = fork();
            if (pid == 0) {
                const int fd = open(output.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
                dup2(fd, STDOUT_FILENO);
                dup2(fd, STDERR_FILENO);
                std::vector<const char*> environment{home.constData(), configHome.constData(), startup.constData()};
                if (*display != '\0')
                    environment.push_back(display);
                environment.push_back(nullptr);
                const char* const arguments[] = {KUBARO_PROGRAM, nullptr};
                execve(KUBARO_PROGRAM, const_cast<char* const*>(arguments),
                       const_cast<char* const*>(environment.data()));
                _exit(127);
            }
            int ended = -1;
            waitpid(pid, &ended, 0);
            return ended;
        });
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        QFile printed(QFile::decodeName(output));
        ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
        EXPECT_EQ(printed.readAll().toStdString(), "");
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0], (LaunchIds{id, {}}));
    }
}

TEST_F(RaiseTest, WhatCannotBeReadStillRaisesWithoutIds)
{
    const QByteArray tooLongId(kubaro::app::kMaxLaunchIdLength + 1, 'b');
    const struct {
        const char* what;
        QByteArray bytes;
        LaunchIds raised;
    } cases[] = {
        {"too long as a whole", "raise startup=" + QByteArray(3000, 'a') + " token=fine\n", {}},
        {"not printable", QByteArray("raise startup=bad\x01id token=bad\x7fone\n"), {}},
        {"not a request", "hello world\n", {}},
        {"an id too long, a token that fits", "raise startup=" + tooLongId + " token=kept\n", {{}, "kept"}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        asked.clear();
        const Reply reply = exchange(each.bytes, false);
        EXPECT_TRUE(reply.bytes.startsWith("ok\n"));
        EXPECT_TRUE(reply.closed);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0], each.raised);
    }
}

TEST_F(RaiseTest, AConnectionWithoutALineIsDroppedUnanswered)
{
    const struct {
        const char* what;
        QByteArray bytes;
        bool endWrite;
    } cases[] = {
        {"sends nothing", {}, false},
        {"sends half a line and waits", "raise startup=x_TIME1", false},
        {"ends before its line does", "raise startup=x_TIME1", true},
        {"ends at once", {}, true},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        const Reply reply = exchange(each.bytes, each.endWrite);
        EXPECT_EQ(reply.bytes.toStdString(), "");
        EXPECT_TRUE(reply.closed);
    }
    EXPECT_TRUE(asked.empty());
    // And the running copy still answers a later copy.
    EXPECT_FALSE(later({"after_TIME7", {}}));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], (LaunchIds{"after_TIME7", {}}));
}

namespace {

// The processor time this process has used so far, user and system, in
// seconds, as the kernel counts it.
double cpuSeconds()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // After the name in parentheses: state is the third field, utime the
    // fourteenth and stime the fifteenth.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    return (fields[11].toDouble() + fields[12].toDouble()) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

} // namespace

TEST_F(RaiseTest, TheRunningCopyIdlesAfterRaisesAndDroppedConnections)
{
    EXPECT_FALSE(later({"first_TIME1", {}}));
    EXPECT_TRUE(exchange("hello world\n", false).closed);
    EXPECT_TRUE(exchange("raise startup=x_TIME1", true).closed);
    EXPECT_TRUE(exchange({}, true).closed);
    ASSERT_EQ(asked.size(), 2u);
    // A second of the event loop with nothing to do: a connection still
    // watched after it ended would wake it without end, a whole core's worth.
    const double before = cpuSeconds();
    ASSERT_GE(before, 0);
    QEventLoop idle;
    QTimer::singleShot(1500, &idle, &QEventLoop::quit);
    idle.exec();
    EXPECT_LT(cpuSeconds() - before, 0.3);
    // And the running copy still answers.
    EXPECT_FALSE(later({"after_TIME2", {}}));
    EXPECT_EQ(asked.size(), 3u);
}

TEST_F(RaiseTest, ACopyOfAnotherUserIsNotAnswered)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    const QByteArray socketName = SingleInstance::socketName(store);
    Child theirs([&socketName](int report) {
        if (!kubaro::test::becomeOtherUser())
            return 1;
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const Address address(socketName);
        if (fd < 0 || connect(fd, address.get(), address.length) != 0) {
            say(report, "no connection");
            return 1;
        }
        const QByteArray request = SingleInstance::raiseMessage({"theirs_TIME1", {}});
        [[maybe_unused]] const ssize_t sent =
            send(fd, request.constData(), static_cast<std::size_t>(request.size()), MSG_NOSIGNAL);
        QByteArray reply;
        char chunk[64];
        ssize_t got = 0;
        while ((got = read(fd, chunk, sizeof chunk)) > 0)
            reply.append(chunk, got);
        say(report, "reply [" + reply.trimmed() + "]");
        return 0;
    });
    EXPECT_EQ(theirs.line(), "reply []");
    EXPECT_TRUE(asked.empty());
    // The player's own later copy is answered.
    EXPECT_FALSE(later({}));
    EXPECT_EQ(asked.size(), 1u);
}

TEST(RunningCopy, TakesTheNameOnceItIsFree)
{
    int argc = 1;
    char name[] = "single_instance_test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString store = dir.filePath(QStringLiteral("kubaro.ini"));
    const QByteArray socketName = SingleInstance::socketName(store);
    // Something that hangs holds the name as this copy starts: it runs
    // without it.
    Child hung([&socketName](int report) { return runPeer(socketName, Peer::NeverAccepts, report); });
    ASSERT_EQ(hung.line(), "ready");
    SingleInstance copy(store);
    ASSERT_TRUE(copy.acquire({}));
    int raised = 0;
    copy.listen([&raised](const LaunchIds&) { ++raised; });
    hung.end();
    // Within a try or two it holds the name and answers.
    const bool answered = beside([&store] {
        const Clock::time_point end = Clock::now() + 3 * SingleInstance::kRetryInterval + 5s;
        while (Clock::now() < end) {
            if (!SingleInstance(store).acquire({}))
                return true;
            usleep(100 * 1000);
        }
        return false;
    });
    EXPECT_TRUE(answered);
    EXPECT_EQ(raised, 1);
}

TEST(RaiseMessage, CarriesOnlyAcceptableIdsWithinTheBound)
{
    EXPECT_EQ(SingleInstance::raiseMessage({}), "raise\n");
    EXPECT_EQ(SingleInstance::raiseMessage({"id_TIME1", "tok"}), "raise startup=id_TIME1 token=tok\n");
    EXPECT_EQ(SingleInstance::raiseMessage({"with space", "new\nline"}), "raise\n");
    const QByteArray longest(kubaro::app::kMaxLaunchIdLength, 'x');
    const QByteArray message = SingleInstance::raiseMessage({longest, longest});
    EXPECT_LE(message.size(), SingleInstance::kMaxMessageLength + 1);
    EXPECT_EQ(SingleInstance::readRequest(QByteArrayView(message).chopped(1)), (LaunchIds{longest, longest}));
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
    ASSERT_TRUE(running.acquire({}));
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

TEST(LaunchIds, ThoseThatAreNotPassedOnLeaveTheEnvironmentBeforeQtStarts)
{
    const struct {
        QByteArray value;
        bool kept;
    } cases[] = {
        {"xfce4-panel/|usr|games|kubaro/1234-0-host_TIME98765", true},
        {"a1b2c3d4e5f6-token", true},
        {"", false},
        {"with space_TIME1", false},
        {"tab\tinside", false},
        {"quo\"ted_TIME1", false},
        {"back\\slash", false},
        {"non-ascii-\xc3\xa9", false},
        {QByteArray(kubaro::app::kMaxLaunchIdLength, 'x'), true},
        {QByteArray(kubaro::app::kMaxLaunchIdLength + 1, 'x'), false},
    };
    for (const char* variable : {"DESKTOP_STARTUP_ID", "XDG_ACTIVATION_TOKEN"}) {
        for (const auto& each : cases) {
            SCOPED_TRACE(std::string(variable) + "=" + each.value.toStdString());
            qputenv(variable, each.value);
            kubaro::app::forgetUnacceptableLaunchIdsInEnvironment();
            EXPECT_EQ(qEnvironmentVariableIsSet(variable), each.kept);
            if (each.kept) {
                EXPECT_EQ(qgetenv(variable), each.value);
            }
        }
    }
}
