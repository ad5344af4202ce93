// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#include "PlatformChoice.h"

#include <QtGlobal>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <wayland-client.h>

namespace kubaro::app {

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kPlatformVariable = "QT_QPA_PLATFORM";

// The global through which a compositor offers to draw the frames itself.
constexpr const char* kDecorationManager = "zxdg_decoration_manager_v1";

// The compositor's socket, connected without waiting: a compositor whose
// queue of connections is full turns the connection away instead of holding
// the start. The socket is found as libwayland finds it for Qt. -1 when
// there is none to connect to.
int connectToCompositor()
{
    const char* name = std::getenv("WAYLAND_DISPLAY");
    if (name == nullptr)
        name = "wayland-0";
    std::string path;
    if (name[0] == '/') {
        path = name;
    } else {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        if (runtime == nullptr || runtime[0] != '/')
            return -1;
        path = std::string(runtime) + '/' + name;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof(address.sun_path))
        return -1;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

struct CompositorAnswer {
    bool decorationManager = false;
    bool done = false;
};

void onGlobal(void* data, wl_registry* /*registry*/, uint32_t /*name*/, const char* interface, uint32_t /*version*/)
{
    if (std::strcmp(interface, kDecorationManager) == 0)
        static_cast<CompositorAnswer*>(data)->decorationManager = true;
}

void onGlobalRemove(void* /*data*/, wl_registry* /*registry*/, uint32_t /*name*/) {}

const wl_registry_listener registryListener{onGlobal, onGlobalRemove};

// The compositor answers the sync request after it has listed its globals.
void onDone(void* data, wl_callback* /*callback*/, uint32_t /*serial*/)
{
    static_cast<CompositorAnswer*>(data)->done = true;
}

const wl_callback_listener doneListener{onDone};

// Reads the compositor's events until the answer is done, the connection
// fails or the deadline passes. True when the answer came.
bool readAnswer(wl_display* display, const CompositorAnswer& answer, Clock::time_point deadline)
{
    const int fd = wl_display_get_fd(display);
    while (!answer.done) {
        if (wl_display_prepare_read(display) != 0) {
            // Events already read wait to be handled first.
            if (wl_display_dispatch_pending(display) < 0)
                return false;
            continue;
        }
        if (wl_display_flush(display) < 0 && errno != EAGAIN) {
            wl_display_cancel_read(display);
            return false;
        }
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            wl_display_cancel_read(display);
            return false;
        }
        pollfd readable{fd, POLLIN, 0};
        const int ready = poll(&readable, 1, static_cast<int>(left));
        if (ready <= 0) {
            wl_display_cancel_read(display);
            if (ready < 0 && errno == EINTR)
                continue;
            return false;
        }
        if (wl_display_read_events(display) < 0 || wl_display_dispatch_pending(display) < 0)
            return false;
    }
    return true;
}

// Qt's own reading of its -platform option: the word itself, with one dash
// or two, and its value after it.
bool namesPlatform(int argc, const char* const argv[])
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return true;
    }
    return false;
}

} // namespace

WaylandFrames askWaylandCompositor(std::chrono::milliseconds limit)
{
    const Clock::time_point deadline = Clock::now() + limit;
    const int fd = connectToCompositor();
    if (fd < 0)
        return WaylandFrames::NoAnswer;
    // The display owns the socket from here on, and closes it also when it
    // cannot be made.
    wl_display* display = wl_display_connect_to_fd(fd);
    if (display == nullptr)
        return WaylandFrames::NoAnswer;
    CompositorAnswer answer;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, &answer);
    wl_callback* done = wl_display_sync(display);
    wl_callback_add_listener(done, &doneListener, &answer);
    const bool answered = readAnswer(display, answer, deadline);
    wl_callback_destroy(done);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    if (!answered)
        return WaylandFrames::NoAnswer;
    return answer.decorationManager ? WaylandFrames::DrawnByCompositor : WaylandFrames::LeftToPrograms;
}

const char* choosePlatform(int argc, const char* const argv[])
{
    if (!qEnvironmentVariableIsEmpty(kPlatformVariable) || namesPlatform(argc, argv)
        || qEnvironmentVariableIsSet("WAYLAND_SOCKET"))
        return nullptr;
    // Where Qt itself takes Wayland first.
    const bool waylandSession =
        qEnvironmentVariableIsSet("WAYLAND_DISPLAY") || qgetenv("XDG_SESSION_TYPE") == QByteArrayLiteral("wayland");
    if (!waylandSession)
        return nullptr;
    // Qt's own order, Wayland first, serves a compositor that frames the
    // windows.
    if (askWaylandCompositor(kCompositorAnswerLimit) == WaylandFrames::DrawnByCompositor)
        return nullptr;
    // XWayland, when there is an X display: also where the compositor does
    // not answer, as Qt's Wayland platform would wait for it for good. Wayland
    // all the same when the X display cannot be reached.
    return qEnvironmentVariableIsEmpty("DISPLAY") ? nullptr : "xcb;wayland";
}

PlatformChoice::PlatformChoice(int argc, const char* const argv[])
    : m_named(choosePlatform(argc, argv))
{
    if (m_named == nullptr)
        return;
    if (qEnvironmentVariableIsSet(kPlatformVariable))
        m_before = qgetenv(kPlatformVariable);
    qputenv(kPlatformVariable, QByteArray(m_named));
}

PlatformChoice::~PlatformChoice()
{
    if (m_named == nullptr)
        return;
    if (m_before)
        qputenv(kPlatformVariable, *m_before);
    else
        qunsetenv(kPlatformVariable);
}

} // namespace kubaro::app
