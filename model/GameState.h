// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#pragma once

#include <cstdint>
#include <string>

#include "CellState.h"
#include "Clock.h"
#include "Palette.h"

namespace kubaro {

// The record of the one game of the run, kept for as long as the window lives.
struct GameState {
    // Level and geometry. All grids are square, N × N.
    std::int32_t lastRow = 0; // N - 1
    // The last column: the grids are square.
    std::int32_t lastCol() const { return lastRow; }
    std::int32_t cellSize = 0; // board units; 0 until a level is applied
    std::string levelTag;      // "нач.", "люб." or "про."
    Palette palette;

    Layout layout; // the starting position of the next game
    Board board;   // the play grid
    // The grid the move counter counts on: the play grid itself.
    const Board& moveGrid() const { return board; }

    std::int32_t cubesLeft = 0;
    std::int32_t moveCount = 0;
    std::int32_t score = 0;

    bool inGame = false;    // a game is in progress and not finished
    bool restoring = false; // the next game start restores a saved game

    // The picked cube and its blink: the picked cube is the one that blinks.
    bool selActive = false;
    bool blinkOn = false;
    std::int32_t blinkCol = 0;
    std::int32_t blinkRow = 0;
    std::int32_t selCol() const { return blinkCol; }
    std::int32_t selRow() const { return blinkRow; }

    Clock clock;
    int lastSecond = 0; // wall-clock second at the last counted tick; kept from game to game
};

} // namespace kubaro
