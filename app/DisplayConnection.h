// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#pragma once

namespace kubaro::app {

// Watches the application's start on the display. While it lives, Qt's
// messages are held back; if Qt finds no display to open a window on, the
// player is told so in one line and the program ends with status 1, instead
// of Qt's advice to reinstall and an abort. Made just before the
// QApplication, ended just after it: Qt's messages of the start are then
// passed on as they came, but for its note on a missing runtime folder.
class DisplayConnection {
public:
    DisplayConnection();
    ~DisplayConnection();
    DisplayConnection(const DisplayConnection&) = delete;
    DisplayConnection& operator=(const DisplayConnection&) = delete;
};

// What the player is told when there is no display: one line.
const char* noDisplayMessage();

} // namespace kubaro::app
