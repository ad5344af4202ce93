// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#pragma once

#include <QByteArray>

#include <chrono>
#include <optional>

namespace kubaro::app {

// What a Wayland compositor says of the frames around its windows.
enum class WaylandFrames {
    DrawnByCompositor, // it offers zxdg_decoration_manager_v1: it frames windows itself
    LeftToPrograms,    // it answered without it: each program draws its own frame
    NoAnswer,          // nothing to connect to, or no answer within the limit
};

// How long a compositor is given to answer: a living one answers within a
// few milliseconds, even on a busy machine.
inline constexpr std::chrono::milliseconds kCompositorAnswerLimit{1000};

// Asks the compositor that Qt's Wayland platform would connect to
// (WAYLAND_DISPLAY, or wayland-0, in XDG_RUNTIME_DIR unless it is an
// absolute path) for its globals, and disconnects. Waits at most `limit`,
// the connection included, and prints nothing.
WaylandFrames askWaylandCompositor(std::chrono::milliseconds limit);

// The platforms to name to Qt for this start, or nullptr to leave Qt its
// own choice. In a Wayland session Qt takes Wayland first, which serves
// where the compositor frames the windows. Where it leaves the frames to the
// programs, Qt would draw a frame of its own with every box and none of the
// program's title-bar hints: there the desktop's XWayland is taken first
// ("xcb;wayland") when there is an X display, and so it is where the
// compositor does not answer. A platform the player names (QT_QPA_PLATFORM,
// or Qt's -platform option among the arguments) is the player's choice, and
// so is a Wayland connection handed to the program (WAYLAND_SOCKET): then
// nothing is asked.
const char* choosePlatform(int argc, const char* const argv[]);

// Names the chosen platforms to Qt through QT_QPA_PLATFORM while it lives.
// Made just before the QApplication and ended just after it, so that the
// programs the game starts (the help viewer) choose their own platform.
class PlatformChoice {
public:
    PlatformChoice(int argc, const char* const argv[]);
    ~PlatformChoice();
    PlatformChoice(const PlatformChoice&) = delete;
    PlatformChoice& operator=(const PlatformChoice&) = delete;

    // The platforms named to Qt, or nullptr where Qt chooses.
    const char* named() const { return m_named; }

private:
    const char* m_named;
    // QT_QPA_PLATFORM as it was (empty, when it was named): put back.
    std::optional<QByteArray> m_before;
};

} // namespace kubaro::app
