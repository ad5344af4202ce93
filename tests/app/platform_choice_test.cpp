// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

// The choice of Qt's platform, against compositors of the tests' own made
// with libwayland-server: native Wayland where the compositor frames the
// windows, XWayland where it leaves that to the programs or does not answer,
// and the player's own choice left alone, without asking anything.
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <wayland-server.h>

#include "PlatformChoice.h"

using kubaro::app::askWaylandCompositor;
using kubaro::app::choosePlatform;
using kubaro::app::PlatformChoice;
using kubaro::app::WaylandFrames;
using namespace std::chrono_literals;

namespace {

// Interfaces by name only: the programs under test list the globals and
// bind none.
const wl_interface decorationManagerInterface{"zxdg_decoration_manager_v1", 1, 0, nullptr, 0, nullptr};
const wl_interface compositorInterface{"wl_compositor", 4, 0, nullptr, 0, nullptr};
const wl_interface shellInterface{"xdg_wm_base", 3, 0, nullptr, 0, nullptr};

void bindNothing(wl_client* /*client*/, void* /*data*/, uint32_t /*version*/, uint32_t /*id*/) {}

// Counts the programs that connect, on the compositor's thread.
struct ConnectionCounter {
    wl_listener listener{};
    std::atomic<int> count{0};
};

void onClientCreated(wl_listener* listener, void* /*client*/)
{
    // The listener is the counter's first member.
    ++reinterpret_cast<ConnectionCounter*>(listener)->count;
}

// A compositor on a socket of XDG_RUNTIME_DIR, answering on a thread of its
// own, with a compositor's and a shell's globals and, when it frames windows,
// the decoration manager. Counts the programs that connect.
class Compositor {
public:
    Compositor(const char* socketName, bool framesWindows)
        : m_display(wl_display_create())
    {
        wl_global_create(m_display, &compositorInterface, 4, nullptr, bindNothing);
        if (framesWindows)
            wl_global_create(m_display, &decorationManagerInterface, 1, nullptr, bindNothing);
        wl_global_create(m_display, &shellInterface, 3, nullptr, bindNothing);
        m_connections.listener.notify = onClientCreated;
        wl_display_add_client_created_listener(m_display, &m_connections.listener);
        m_listening = wl_display_add_socket(m_display, socketName) == 0;
        // Its own loop rather than wl_display_run, which would miss an end
        // asked for before it begins.
        m_thread = std::thread([this] {
            wl_event_loop* loop = wl_display_get_event_loop(m_display);
            while (!m_ending.load()) {
                wl_display_flush_clients(m_display);
                wl_event_loop_dispatch(loop, 10);
            }
        });
    }
    ~Compositor()
    {
        m_ending = true;
        m_thread.join();
        wl_display_destroy(m_display);
    }
    Compositor(const Compositor&) = delete;
    Compositor& operator=(const Compositor&) = delete;

    bool listening() const { return m_listening; }
    int connections() const { return m_connections.count.load(); }

private:
    wl_display* m_display;
    ConnectionCounter m_connections;
    std::atomic<bool> m_ending{false};
    bool m_listening = false;
    std::thread m_thread;
};

// A socket that a hung compositor leaves behind: it listens, but accepts
// and answers nothing. With a backlog of none, the kernel queues one
// connection and turns later ones away.
class SilentSocket {
public:
    SilentSocket(const std::string& path, int backlog)
        : m_fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path.copy(address.sun_path, sizeof(address.sun_path) - 1);
        m_listening =
            bind(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 && listen(m_fd, backlog) == 0;
    }
    ~SilentSocket() { close(m_fd); }
    SilentSocket(const SilentSocket&) = delete;
    SilentSocket& operator=(const SilentSocket&) = delete;

    bool listening() const { return m_listening; }

private:
    int m_fd;
    bool m_listening = false;
};

// What the process writes on its error output while `work` runs.
template <typename Work>
std::string errorOutputOf(Work work)
{
    std::fflush(stderr);
    std::FILE* file = std::tmpfile();
    const int saved = dup(STDERR_FILENO);
    dup2(fileno(file), STDERR_FILENO);
    work();
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    std::rewind(file);
    std::string text;
    char buffer[256];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
        text.append(buffer, got);
    std::fclose(file);
    return text;
}

const char* const kVariables[] = {"QT_QPA_PLATFORM",  "WAYLAND_DISPLAY", "WAYLAND_SOCKET",
                                  "XDG_SESSION_TYPE", "DISPLAY",         "XDG_RUNTIME_DIR"};

// Each test starts with no session at all but a runtime folder of its own,
// and gives the environment back as it found it.
class PlatformChoiceTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_runtime.isValid());
        for (const char* name : kVariables) {
            m_saved.push_back({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
            qunsetenv(name);
        }
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    }
    void TearDown() override
    {
        for (const Saved& saved : m_saved) {
            if (saved.set)
                qputenv(saved.name, saved.value);
            else
                qunsetenv(saved.name);
        }
    }

    std::string socketPath(const char* name) const
    {
        return QFile::encodeName(m_runtime.filePath(QString::fromLatin1(name))).toStdString();
    }

    static const char* choice(std::vector<const char*> arguments = {"kubaro"})
    {
        return choosePlatform(static_cast<int>(arguments.size()), arguments.data());
    }

private:
    struct Saved {
        const char* name;
        bool set;
        QByteArray value;
    };
    QTemporaryDir m_runtime;
    std::vector<Saved> m_saved;
};

TEST_F(PlatformChoiceTest, CompositorThatFramesWindowsKeepsWayland)
{
    const Compositor compositor("framing", true);
    ASSERT_TRUE(compositor.listening());
    qputenv("WAYLAND_DISPLAY", "framing");
    qputenv("DISPLAY", ":1");
    EXPECT_EQ(askWaylandCompositor(5s), WaylandFrames::DrawnByCompositor);
    // Asked, and Qt's own order, Wayland first, is left as it is.
    EXPECT_EQ(choice(), nullptr);
    EXPECT_EQ(compositor.connections(), 2);
}

TEST_F(PlatformChoiceTest, CompositorThatLeavesFramesToProgramsGetsXWayland)
{
    const Compositor compositor("plain", false);
    ASSERT_TRUE(compositor.listening());
    qputenv("WAYLAND_DISPLAY", "plain");
    EXPECT_EQ(askWaylandCompositor(5s), WaylandFrames::LeftToPrograms);
    qputenv("DISPLAY", ":1");
    EXPECT_STREQ(choice(), "xcb;wayland");
    // Without an X display there is nothing better than Qt's own choice.
    qunsetenv("DISPLAY");
    EXPECT_EQ(choice(), nullptr);
    EXPECT_EQ(compositor.connections(), 3);
}

TEST_F(PlatformChoiceTest, CompositorIsFoundWhereQtFindsIt)
{
    // A session that names no socket: Qt connects to wayland-0.
    const Compositor usual("wayland-0", true);
    ASSERT_TRUE(usual.listening());
    qputenv("XDG_SESSION_TYPE", "wayland");
    qputenv("DISPLAY", ":1");
    EXPECT_EQ(choice(), nullptr);
    EXPECT_EQ(usual.connections(), 1);
    // A socket named by its whole path needs no runtime folder.
    const Compositor plain("plain", false);
    ASSERT_TRUE(plain.listening());
    qputenv("WAYLAND_DISPLAY", QByteArray::fromStdString(socketPath("plain")));
    qunsetenv("XDG_RUNTIME_DIR");
    EXPECT_STREQ(choice(), "xcb;wayland");
    EXPECT_EQ(plain.connections(), 1);
    EXPECT_EQ(usual.connections(), 1);
}

TEST_F(PlatformChoiceTest, PlayersOwnChoiceAsksNothing)
{
    const Compositor compositor("plain", false);
    ASSERT_TRUE(compositor.listening());
    qputenv("WAYLAND_DISPLAY", "plain");
    qputenv("DISPLAY", ":1");
    qputenv("QT_QPA_PLATFORM", "wayland");
    EXPECT_EQ(choice(), nullptr);
    qunsetenv("QT_QPA_PLATFORM");
    EXPECT_EQ(choice({"kubaro", "-platform", "wayland"}), nullptr);
    EXPECT_EQ(choice({"kubaro", "-style", "Fusion", "--platform", "wayland"}), nullptr);
    // A connection handed over by the compositor is Qt's to use.
    qputenv("WAYLAND_SOCKET", "3");
    EXPECT_EQ(choice(), nullptr);
    EXPECT_EQ(compositor.connections(), 0);
    // An empty QT_QPA_PLATFORM names nothing, to Qt as here; nor does an
    // option without its value.
    qunsetenv("WAYLAND_SOCKET");
    qputenv("QT_QPA_PLATFORM", "");
    EXPECT_STREQ(choice({"kubaro", "-platform"}), "xcb;wayland");
    EXPECT_EQ(compositor.connections(), 1);
}

TEST_F(PlatformChoiceTest, OutsideWaylandNothingIsAsked)
{
    const Compositor compositor("wayland-0", false);
    ASSERT_TRUE(compositor.listening());
    qputenv("DISPLAY", ":1");
    EXPECT_EQ(choice(), nullptr);
    qputenv("XDG_SESSION_TYPE", "x11");
    EXPECT_EQ(choice(), nullptr);
    EXPECT_EQ(compositor.connections(), 0);
}

TEST_F(PlatformChoiceTest, CompositorThatDoesNotAnswerDoesNotHoldTheStart)
{
    // Connected, but never answered: the limit ends the wait.
    const SilentSocket hung(socketPath("hung"), 4);
    ASSERT_TRUE(hung.listening());
    qputenv("WAYLAND_DISPLAY", "hung");
    EXPECT_EQ(askWaylandCompositor(100ms), WaylandFrames::NoAnswer);
    qputenv("DISPLAY", ":1");
    EXPECT_STREQ(choice(), "xcb;wayland");
    qunsetenv("DISPLAY");
    EXPECT_EQ(choice(), nullptr);

    // A full queue of connections, which would hold a waiting connect for
    // good: turned away at once.
    const SilentSocket full(socketPath("full"), 0);
    ASSERT_TRUE(full.listening());
    std::vector<int> queued;
    for (int i = 0; i < 8; ++i) {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        socketPath("full").copy(address.sun_path, sizeof(address.sun_path) - 1);
        const bool queuedOne = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
        queued.push_back(fd);
        if (!queuedOne)
            break;
    }
    qputenv("WAYLAND_DISPLAY", "full");
    EXPECT_EQ(askWaylandCompositor(24h), WaylandFrames::NoAnswer);
    for (const int fd : queued)
        close(fd);

    // Nothing at the name at all.
    qputenv("WAYLAND_DISPLAY", "gone");
    EXPECT_EQ(askWaylandCompositor(24h), WaylandFrames::NoAnswer);
}

TEST_F(PlatformChoiceTest, AskingPrintsNothing)
{
    const Compositor compositor("plain", false);
    ASSERT_TRUE(compositor.listening());
    const std::string said = errorOutputOf([] {
        qputenv("WAYLAND_DISPLAY", "plain");
        EXPECT_EQ(askWaylandCompositor(5s), WaylandFrames::LeftToPrograms);
        qputenv("WAYLAND_DISPLAY", "gone");
        EXPECT_EQ(askWaylandCompositor(5s), WaylandFrames::NoAnswer);
        // libwayland's own connect would complain of this one.
        qunsetenv("XDG_RUNTIME_DIR");
        EXPECT_EQ(askWaylandCompositor(5s), WaylandFrames::NoAnswer);
    });
    EXPECT_EQ(said, "");
}

TEST_F(PlatformChoiceTest, ChoiceIsNamedToQtAlone)
{
    const Compositor compositor("plain", false);
    ASSERT_TRUE(compositor.listening());
    qputenv("WAYLAND_DISPLAY", "plain");
    qputenv("DISPLAY", ":1");
    const char* const arguments[] = {"kubaro"};
    {
        const PlatformChoice platform(1, arguments);
        EXPECT_STREQ(platform.named(), "xcb;wayland");
        EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), QByteArray("xcb;wayland"));
    }
    EXPECT_FALSE(qEnvironmentVariableIsSet("QT_QPA_PLATFORM"));
    // An empty one is put back as it was.
    qputenv("QT_QPA_PLATFORM", "");
    {
        const PlatformChoice platform(1, arguments);
        EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), QByteArray("xcb;wayland"));
    }
    EXPECT_TRUE(qEnvironmentVariableIsSet("QT_QPA_PLATFORM"));
    EXPECT_TRUE(qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"));
    // The player's own stays as it is, during and after.
    qputenv("QT_QPA_PLATFORM", "wayland");
    {
        const PlatformChoice platform(1, arguments);
        EXPECT_EQ(platform.named(), nullptr);
        EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), QByteArray("wayland"));
    }
    EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), QByteArray("wayland"));
}

} // namespace
