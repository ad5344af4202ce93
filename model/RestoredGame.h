// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#pragma once

#include <cstdint>
#include <string>

#include "CellState.h"
#include "Clock.h"

namespace kubaro {

// A saved game as it comes back from its stored text: everything a game
// start needs to go on where the save left off.
struct RestoredGame {
    std::int32_t lastRow = 0; // the grid is square: the last column too
    std::int32_t score = 0;
    std::int32_t moveCount = 0;
    Clock clock; // its time text exactly as saved
    // The level the grid belongs to, as a Level setting text.
    std::string levelText;
    Layout layout;
};

} // namespace kubaro
