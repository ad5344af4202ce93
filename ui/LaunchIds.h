// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#pragma once

#include <optional>

#include <QByteArray>
#include <QByteArrayView>

namespace kubaro::ui {

// What a launcher (a menu, a panel, a file manager) hands the program it
// starts, so that the window that answers the launch may take the focus and
// end the launcher's busy cursor. On X the startup id (DESKTOP_STARTUP_ID),
// usually ending in _TIME and the server time of the click that launched; on
// Wayland the compositor's activation token (XDG_ACTIVATION_TOKEN).
struct LaunchIds {
    QByteArray startupId;
    QByteArray activationToken;

    bool empty() const { return startupId.isEmpty() && activationToken.isEmpty(); }
    friend bool operator==(const LaunchIds&, const LaunchIds&) = default;
};

// The longest id or token taken: real ones are well under a hundred bytes.
inline constexpr qsizetype kMaxLaunchIdLength = 512;

// An id or token the program passes on: 1 to kMaxLaunchIdLength bytes of
// printable ASCII, no spaces.
bool IsAcceptableLaunchId(QByteArrayView id);

// The ids of this process's own launch, as the environment held them when
// the program started: Qt's X platform takes the startup id out of the
// environment as soon as the application object is made. An id that is not
// acceptable counts as none.
LaunchIds LaunchIdsAtStart();

// Takes both out of the environment, so that the programs this one starts
// (the help viewer) do not answer a launch that was never theirs.
void ForgetLaunchIdsInEnvironment();

// The X server time in a startup id's _TIME suffix, if it has one.
std::optional<quint32> StartupTime(QByteArrayView startupId);

} // namespace kubaro::ui
