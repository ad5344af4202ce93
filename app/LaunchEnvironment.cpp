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

QByteArray acceptable(const char* value)
{
    // An unset variable, an empty one and an unacceptable value all give an empty id.
    if (value == nullptr)
        return {};
    const QByteArray id(value);
    return isAcceptableLaunchId(id) ? id : QByteArray();
}

// Read before main, and so before the application object is made.
const LaunchIds idsAtStart{acceptable(std::getenv(kStartupIdVariable)),
                           acceptable(std::getenv(kActivationTokenVariable))};

} // namespace

bool isAcceptableLaunchId(QByteArrayView id)
{
    if (id.isEmpty() || id.size() > kMaxLaunchIdLength)
        return false;
    for (const char c : id) {
        // Bytes from 0x80 up fail whether char is signed or not: 0xD0 is either -48, below the
        // space, or 208, above the tilde.
        if (c <= ' ' || c > '~' || c == '"' || c == '\\')
            return false;
    }
    return true;
}

LaunchIds launchIdsAtStart()
{
    // A copy made before main, so it outlasts the removal of the variables below.
    return idsAtStart;
}

void forgetUnacceptableLaunchIdsInEnvironment()
{
    for (const char* variable : {kStartupIdVariable, kActivationTokenVariable}) {
        // A variable that is set but empty is removed too, since an empty id is not acceptable.
        if (qEnvironmentVariableIsSet(variable) && !isAcceptableLaunchId(qgetenv(variable)))
            qunsetenv(variable);
    }
}

void forgetLaunchIdsInEnvironment()
{
    qunsetenv(kStartupIdVariable);
    qunsetenv(kActivationTokenVariable);
}

} // namespace kubaro::app
