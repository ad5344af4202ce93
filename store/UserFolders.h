// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#pragma once

#include <QString>

namespace kubaro {

// The user's folders as the XDG base directory rules give them: a variable
// that is unset, empty or not an absolute path is ignored, and the home
// folder comes from $HOME, or from the password database when $HOME is no
// absolute path.
QString homeFolder();
QString configHome(); // $XDG_CONFIG_HOME, or ~/.config

} // namespace kubaro
