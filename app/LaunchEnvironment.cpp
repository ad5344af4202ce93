// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#include "LaunchEnvironment.h"

#include <QtGlobal>

#include <cstdlib>

namespace kubaro::app {

using ui::LaunchIds;

namespace {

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
        if (c <= ' ' || c > '~')
            return false;
    }
    return true;
}

LaunchIds LaunchIdsAtStart()
{
    return g_atStart;
}

void ForgetLaunchIdsInEnvironment()
{
    qunsetenv(kStartupIdVariable);
    qunsetenv(kActivationTokenVariable);
}

} // namespace kubaro::app
