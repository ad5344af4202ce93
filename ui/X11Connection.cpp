// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#include "X11Connection.h"

#include <cstdlib>
#include <cstring>

#include <QGuiApplication>

namespace kubaro::ui {

// Finds Qt's connection to the X server and asks for atoms over it; with no application object
// x11Connection returns null.
xcb_connection_t* x11Connection()
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name)
{
    // With 0 the server creates an atom it lacks.
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<quint16>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    xcb_atom_t atom = XCB_ATOM_NONE;
    if (reply)
        atom = reply->atom;
    // xcb leaves the reply to its caller; free takes null too.
    std::free(reply);
    return atom;
}

} // namespace kubaro::ui
