// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#pragma once

#include <cstdint>
#include <string>

#include "CellState.h"
#include "Palette.h"

namespace kubaro {

// The record of the one game of the run, kept for as long as the window lives.
struct GameState {
    // Level and geometry. All grids are square: lastCol == lastRow == N - 1.
    std::int32_t lastRow = 0;
    std::int32_t lastCol = 0;
    std::int32_t cellSize = 0; // board units; 0 until a level is applied
    std::string levelTag;      // "нач.", "люб." or "про."
    std::string levelSetting;  // the Level text read at the last settings load, "" included
    std::string colorSetting;  // the Color text read at the last settings load, "" included
    Palette palette;

    Layout layout; // the starting position of the next game
    Board board;   // the play grid
    // The move counter's copy of the play grid: every write of a cell's state
    // in board writes the same state here.
    Board moveGrid;

    std::int32_t cubesLeft = 0;
    std::int32_t moveCount = 0;
    std::int32_t score = 0;

    bool inGame = false;    // a game is in progress and not finished
    bool restoring = false; // the next game start restores a saved game

    // The picked cube and its blink. selCol/selRow always equal blinkCol/blinkRow.
    bool selActive = false;
    bool blinkOn = false;
    std::int32_t blinkCol = 0;
    std::int32_t blinkRow = 0;
    std::int32_t selCol = 0;
    std::int32_t selRow = 0;

    // The game clock.
    std::uint8_t clockSec = 0;  // 0 ... 59
    std::uint8_t clockMin = 0;  // 0 ... 59
    std::uint8_t clockHour = 0; // 0 ... 255, wraps to 0
    std::string timeText = "00:00";
    std::string secText = "00";
    std::string minText = "00";
    std::string hourText = "0";
    int lastSecond = 0; // wall-clock second at the last counted tick; kept from game to game
};

} // namespace kubaro
