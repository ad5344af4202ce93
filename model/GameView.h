// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#pragma once

#include <string>

#include "Levels.h"
#include "Palette.h"

namespace kubaro {

// The panel captions that the game writes, each with its label.
enum class Caption {
    CubesLeft, // lblSqr: the cubes left on the board
    Score,     // lblSum
    Move,      // lblHod: the number of the move
    Jumps,     // lblVar: the jumps that can be made
    Time,      // lblTime: the playing time
};

// The three timers of the main window.
enum class Timer {
    Blink,   // tmrSelSqr: the blink of the picked cube, 600 ms
    Clock,   // tmrClock: the game clock, 100 ms
    GameEnd, // tmrEndG: the delay from the end of a game to the records update, 1500 ms
};

inline constexpr int kBlinkPeriodMs = 600;
inline constexpr int kClockPeriodMs = 100;
inline constexpr int kEndGameDelayMs = 1500;

// Everything the game asks the window to show or do. The window implements
// it; tests record it. Calls arrive in the order the rules make them.
class GameView {
public:
    virtual ~GameView() = default;

    virtual void setCaption(Caption caption, const std::string& text) = 0;
    // periodMs > 0 starts the timer with that period, 0 stops it.
    virtual void setTimer(Timer timer, int periodMs) = 0;
    // Draw one cell of the board surface in a look of the current palette.
    virtual void drawCell(int col, int row, Look look) = 0;
    // The cells of one change (the whole board, a jump) are drawn between
    // these two, so that the view can put them on the screen at once.
    virtual void beginCells() {}
    virtual void endCells() {}
    // Move and scale the board surface for a level, then clear it.
    virtual void placeBoard(const LevelSpec& level) = 0;
    // Clear the board surface to its background.
    virtual void clearBoard() = 0;
    virtual void checkLevel(int level) = 0;
    virtual void checkColor(ColorScheme scheme) = 0;
    // The save commands ("Сохранить игру", button and menu item).
    virtual void setSaveEnabled(bool enabled) = 0;
};

} // namespace kubaro
