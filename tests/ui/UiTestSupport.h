// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#pragma once

#include <QRegularExpression>
#include <QTest>
#include <QWidget>

namespace kubaro::test {

// Any warning from Qt fails the running test, but for one that only the
// offscreen platform gives for fixed-size windows.
inline void FailOnQtWarnings()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral("^(?!This plugin does not support propagateSizeHints).*")));
}

// Show a window and wait until it has the focus, as a player's would.
inline void ShowActive(QWidget& window)
{
    window.show();
    if (!QTest::qWaitForWindowActive(&window))
        qFatal("the window never became active");
}

} // namespace kubaro::test
