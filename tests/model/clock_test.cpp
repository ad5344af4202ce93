// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#include "GameFixture.h"

using namespace kubaro;
using namespace kubaro::test;

TEST_F(GameFixture, ClockCountsOneSecondWhenTheWallClockSecondChanges)
{
    second = 17;
    start(0);
    game.tmrClock_Timer();
    EXPECT_EQ(view.caption(Caption::Time), "0:00:01");
    game.tmrClock_Timer(); // same second: nothing
    EXPECT_EQ(st().clock.clockSec, 1);
    second = 18;
    game.tmrClock_Timer();
    EXPECT_EQ(view.caption(Caption::Time), "0:00:02");
    // A tick held up for three seconds still counts one.
    second = 21;
    game.tmrClock_Timer();
    EXPECT_EQ(view.caption(Caption::Time), "0:00:03");
    EXPECT_EQ(st().lastSecond, 21);
}

TEST_F(GameFixture, ClockOfTheRunFirstTickingAtSecondZeroWaitsForSecondOne)
{
    second = 0;
    start(0);
    game.tmrClock_Timer();
    EXPECT_EQ(view.caption(Caption::Time), "00:00");
    second = 1;
    game.tmrClock_Timer();
    EXPECT_EQ(view.caption(Caption::Time), "0:00:01");
    EXPECT_EQ(st().clock, (Clock{1, 0, 0, "0:00:01"}));
}

TEST_F(GameFixture, ClockCarriesAndWraps)
{
    struct Row {
        int hour, min, sec;
        const char* next;
    };
    const Row rows[] = {
        {0, 0, 8, "0:00:09"},
        {0, 0, 9, "0:00:10"},
        {0, 0, 58, "0:00:59"},
        {0, 0, 59, "0:01:00"},
        {0, 58, 59, "0:59:00"},
        {3, 59, 58, "3:59:59"},
        {0, 59, 59, "1:00:00"},
        {10, 5, 6, "10:05:07"},
        {255, 59, 59, "0:00:00"},
        {0, 12, 34, "0:12:35"},
        // A restored time can hold minutes past 59; they carry on the next tick.
        {0, 75, 5, "1:00:06"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.next);
        startAtTime(0, row.hour, row.min, row.sec);
        second = (second + 1) % 60;
        game.tmrClock_Timer();
        EXPECT_EQ(view.caption(Caption::Time), row.next);
        EXPECT_EQ(st().clock.timeText, row.next);
    }
}

TEST_F(GameFixture, LastSecondOutlivesTheGame)
{
    second = 42;
    start(0);
    game.tmrClock_Timer();
    start(0);
    EXPECT_EQ(st().lastSecond, 42);
    game.tmrClock_Timer(); // still second 42: the new game's clock waits
    EXPECT_EQ(view.caption(Caption::Time), "00:00");
}
