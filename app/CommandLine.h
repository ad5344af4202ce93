// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#pragma once

#include <QString>
#include <QStringList>

namespace kubaro::app {

// What the command line asks for. The program takes no arguments of its own
// but --help and --version; Qt's generic window options (-display,
// -platform, -style, -session ...) pass through to QApplication.
struct CommandLineOutcome {
    bool run = true;  // open the window
    int exitCode = 0; // when not run
    QString out;      // for standard output
    QString err;      // for standard error
};

// Reads the arguments (the program's name first). Touches nothing: no
// window, no store, no lock, so it can run before QApplication exists.
CommandLineOutcome readCommandLine(const QStringList& arguments);

// readCommandLine on main()'s arguments; prints what it says. Returns the
// exit code when the program should end here, or -1 to go on.
int handleCommandLine(int argc, char* argv[]);

} // namespace kubaro::app
