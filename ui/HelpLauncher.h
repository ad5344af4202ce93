// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#pragma once

#include <QString>

class QWidget;

namespace kubaro::ui {

inline constexpr const char* kHelpFile = "Tavlo.chm";
inline constexpr const char* kHelpHtmlIndex = "help/index.html";

// Open the help beside the program: Tavlo.chm in the desktop's viewer for it,
// or, where no such viewer is set up, the same pages as HTML in the browser.
// Returns at once: the desktop is asked in the background. When no program
// can show the help, or the file is not there, a message over owner says so;
// when a program was found, it speaks for itself.
void openHelp(QWidget* owner, const QString& appDir);

// The file that openHelp opens, given whether a .chm viewer is set up.
QString helpTarget(const QString& appDir, bool chmViewer);

// The caption of the messages below.
QString helpCaption();
// The message shown when no program could show that file.
QString helpFailureText(const QString& target);
// The message shown when that file is not there.
QString helpMissingText(const QString& target);

} // namespace kubaro::ui
