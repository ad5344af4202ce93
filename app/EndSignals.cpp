// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#include "EndSignals.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kubaro::app {

namespace {

// A signal handler writes one byte into a socket pair, and a notifier on the other end wakes the
// event loop, which calls the stored function outside the handler. The pair is shared by the whole
// process, so only one EndSignals may live at a time.
constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

// The two ends of the pipe from the signal handler to the event loop.
int signalPipe[2] = {-1, -1};

extern "C" void onEndSignal(int)
{
    // A handler may call little more than write(). The socket does not block: if it is full, the
    // bytes waiting there wake the loop anyway.
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[0], &byte, 1);
}

} // namespace

EndSignals::EndSignals(std::function<void()> end)
    : m_end(std::move(end))
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalPipe) != 0)
        return;
    m_notifier = std::make_unique<QSocketNotifier>(signalPipe[1], QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] {
        char bytes[16];
        // Emptied first, so three signals before one wake-up make one call.
        while (::read(signalPipe[1], bytes, sizeof bytes) > 0) {
        }
        m_end();
    });
    struct sigaction action {};
    action.sa_handler = onEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : kSignals)
        ::sigaction(signal, &action, nullptr);
}

EndSignals::~EndSignals()
{
    // Handlers go before the descriptors they write to are closed.
    for (const int signal : kSignals)
        std::signal(signal, SIG_DFL);
    m_notifier.reset();
    for (int& fd : signalPipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

} // namespace kubaro::app
