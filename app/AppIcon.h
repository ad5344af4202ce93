// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#pragma once

#include <QIcon>

namespace kubaro::app {

// The program's icon for its windows: the icon's artwork drawn at build time
// at the sizes an X window icon is given, so that start-up draws nothing.
QIcon appIcon();

} // namespace kubaro::app
