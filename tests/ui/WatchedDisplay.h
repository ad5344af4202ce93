// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace kubaro::test {

// An X display that no server serves: the socket where an X client on Linux
// looks first for display :N (its name in the abstract namespace), listened
// on by the test itself. Every client that connects is counted and turned
// away at once, so that it fails instead of waiting for a server's answer.
class WatchedDisplay {
public:
    WatchedDisplay()
    {
        m_socket = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // The first number that no X server on this machine listens on.
        for (int number = 1000; number < 2000 && m_name.empty(); ++number) {
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
            path.copy(address.sun_path + 1, sizeof address.sun_path - 2);
            const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size());
            if (bind(m_socket, reinterpret_cast<const sockaddr*>(&address), length) == 0)
                m_name = ":" + std::to_string(number);
        }
        if (m_name.empty() || listen(m_socket, 8) != 0 || pipe2(m_stop, O_CLOEXEC) != 0)
            ADD_FAILURE() << "no display to watch";
        else
            m_watcher = std::thread([this] { watch(); });
    }
    ~WatchedDisplay()
    {
        stop();
        close(m_socket);
    }
    WatchedDisplay(const WatchedDisplay&) = delete;
    WatchedDisplay& operator=(const WatchedDisplay&) = delete;

    // ":N", for DISPLAY.
    const std::string& name() const { return m_name; }

    // The clients that have connected, counted once the watching stops; a
    // connection not yet taken counts too.
    int connections()
    {
        stop();
        pollfd waiting{m_socket, POLLIN, 0};
        while (poll(&waiting, 1, 0) == 1 && turnAway())
            ;
        return m_count;
    }

private:
    void watch()
    {
        pollfd watched[] = {{m_socket, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
        while (poll(watched, 2, -1) >= 0 && (watched[1].revents & POLLIN) == 0) {
            if ((watched[0].revents & POLLIN) != 0)
                turnAway();
        }
    }
    bool turnAway()
    {
        const int client = accept4(m_socket, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            return false;
        close(client);
        ++m_count;
        return true;
    }
    void stop()
    {
        if (!m_watcher.joinable())
            return;
        const char byte = 0;
        if (write(m_stop[1], &byte, 1) == 1)
            m_watcher.join();
        else
            m_watcher.detach();
        close(m_stop[0]);
        close(m_stop[1]);
    }

    int m_socket = -1;
    int m_stop[2] = {-1, -1};
    std::string m_name;
    std::atomic<int> m_count{0};
    std::thread m_watcher;
};

} // namespace kubaro::test
