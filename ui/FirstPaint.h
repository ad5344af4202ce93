// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#pragma once

#include <functional>

class QWidget;

namespace kubaro::ui {

// Runs work once the window has been exposed for the first time, which
// paints it, and that paint is done: what the window does not need in order
// to be seen waits for it. Nothing runs if the window goes first.
void afterFirstPaint(QWidget& window, std::function<void()> work);

} // namespace kubaro::ui
