// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#include "LaunchIds.h"

#include <QtGlobal>

#include <cstdlib>

namespace kubaro::ui {

namespace {

// The environment is read once, during static initialization, and each id is kept only if it
// passes the length and character check. Later callers get copies of that saved pair, which
// clearing the environment does not change. The time parser uses none of this state and works on
// the id it is given.
constexpr const char* kStartupIdVariable = "DESKTOP_STARTUP_ID";
constexpr const char* kActivationTokenVariable = "XDG_ACTIVATION_TOKEN";

QByteArray Acceptable(const char* value)
{
    if (value == nullptr)
        return {};
    const QByteArray id(value);
    return IsAcceptableLaunchId(id) ? id : QByteArray();
}

// Read before main, and so before the application object is made.
const LaunchIds g_atStart{Acceptable(std::getenv(kStartupIdVariable)),
                          Acceptable(std::getenv(kActivationTokenVariable))};

} // namespace

bool IsAcceptableLaunchId(QByteArrayView id)
{
    if (id.isEmpty() || id.size() > kMaxLaunchIdLength)
        return false;
    for (const char c : id) {
        // Bytes above 0x7F fail either way: as signed char they are negative, as unsigned they
        // exceed '~'.
        if (c <= ' ' || c > '~')
            return false;
    }
    return true;
}

LaunchIds LaunchIdsAtStart()
{
    return g_atStart;
}

// Programs started after this call no longer inherit the ids of this launch.
void ForgetLaunchIdsInEnvironment()
{
    qunsetenv(kStartupIdVariable);
    qunsetenv(kActivationTokenVariable);
}

std::optional<quint32> StartupTime(QByteArrayView startupId)
{
    constexpr QByteArrayView kMark("_TIME");
    // The last mark counts: "a_TIME5_TIME120" gives 120.
    const qsizetype at = startupId.lastIndexOf(kMark);
    if (at < 0)
        return std::nullopt;
    const QByteArrayView digits = startupId.sliced(at + kMark.size());
    // Ten digits cannot overflow the 64-bit sum; 4294967296 passes here but fails the range check
    // below.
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
