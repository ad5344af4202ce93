// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#pragma once

#include <xcb/xcb.h>

namespace kubaro::ui {

// The program's connection to the X server, or nothing when it runs on
// another platform. Qt offers its X interface whatever the platform, and off
// X that interface has no connection.
xcb_connection_t* x11Connection();

// The atom of a name, XCB_ATOM_NONE when the server gives none.
xcb_atom_t internAtom(xcb_connection_t* connection, const char* name);

} // namespace kubaro::ui
