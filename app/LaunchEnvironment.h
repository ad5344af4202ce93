// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#pragma once

#include <QByteArrayView>
#include <QtGlobal>

#include "LaunchIds.h"

namespace kubaro::app {

// The longest id or token taken: real ones are well under a hundred bytes.
inline constexpr qsizetype kMaxLaunchIdLength = 512;

// An id or token the program passes on: 1 to kMaxLaunchIdLength bytes of
// printable ASCII, no spaces, no quotes and no backslashes (which a startup
// message would have to quote).
bool isAcceptableLaunchId(QByteArrayView id);

// The ids of this process's own launch, as the environment held them when
// the program started: Qt's X platform takes the startup id out of the
// environment as soon as the application object is made. An id that is not
// acceptable counts as none.
ui::LaunchIds launchIdsAtStart();

// Takes out of the environment an id or a token that is not acceptable,
// before the application object is made: Qt would pass it on as it is (its
// X platform in the startup message that ends the launch, unquoted), and the
// program passes on no such id.
void forgetUnacceptableLaunchIdsInEnvironment();

// Takes both out of the environment, so that the programs this one starts
// (the help viewer) do not answer a launch that was never theirs.
void forgetLaunchIdsInEnvironment();

} // namespace kubaro::app
