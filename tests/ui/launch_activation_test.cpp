// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

// What the window side reads from a launch's ids and writes to end its
// startup sequence, without a window.
#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include "LaunchActivation.h"
#include "LaunchIds.h"
#include "WatchedDisplay.h"

TEST(StartupTime, IsTheNumberAfterTheLastTimeMark)
{
    using kubaro::ui::startupTime;
    EXPECT_EQ(startupTime("openbox/kubaro/1-2-host_TIME4294967295"), 4294967295u);
    EXPECT_EQ(startupTime("a_TIME1_TIME22"), 22u);
    EXPECT_EQ(startupTime("no-time-here"), std::nullopt);
    EXPECT_EQ(startupTime("_TIME"), std::nullopt);
    EXPECT_EQ(startupTime("x_TIME0"), std::nullopt);
    EXPECT_EQ(startupTime("x_TIME4294967296"), std::nullopt);
    EXPECT_EQ(startupTime("x_TIME12a"), std::nullopt);
}

TEST(StartupRemoveMessage, QuotesAnIdThatNeedsIt)
{
    using kubaro::ui::startupRemoveMessage;
    EXPECT_EQ(startupRemoveMessage("plain_TIME5"), "remove: ID=plain_TIME5");
    EXPECT_EQ(startupRemoveMessage("a\"b\\c"), "remove: ID=\"a\\\"b\\\\c\"");
}

TEST(ActivateForLaunch, OnAPlatformWithoutXItAsksNothingOfX)
{
    // The X interface is there whatever the platform; off X it has no
    // connection, and nothing may be sent through it, nor through one of its
    // own to the display that the environment names.
    kubaro::test::WatchedDisplay display;
    qputenv("DISPLAY", display.name().c_str());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char name[] = "launch_activation_test";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    QWidget window;
    window.show();
    EXPECT_FALSE(kubaro::ui::activateForLaunch(window, {"launcher-1_TIME5", {}}));
    QCoreApplication::processEvents();
    EXPECT_EQ(display.connections(), 0) << "a connection was made to the X display " << display.name();
}
