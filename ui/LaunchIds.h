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

// The X server time in a startup id's _TIME suffix, if it has one.
inline std::optional<quint32> startupTime(QByteArrayView startupId)
{
    constexpr QByteArrayView kMark("_TIME");
    const qsizetype at = startupId.lastIndexOf(kMark);
    if (at < 0)
        return std::nullopt;
    const QByteArrayView digits = startupId.sliced(at + kMark.size());
    if (digits.isEmpty() || digits.size() > 10)
        return std::nullopt;
    quint64 time = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        time = time * 10 + static_cast<quint64>(c - '0');
    }
    // X times are 32 bits, and 0 means "now", which proves nothing.
    if (time == 0 || time > 0xFFFFFFFFu)
        return std::nullopt;
    return static_cast<quint32>(time);
}

} // namespace kubaro::ui
