// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "CellState.h"

namespace kubaro {

// One row of the level table.
struct LevelSpec {
    int level;            // the value of the Level setting
    int side;             // N, the grid is N x N
    int corner;           // k, the Void square cut off each corner is k x k
    int cellSize;         // side of one cell in board units
    int scoreBase;        // score at the start of a new game
    std::string_view tag; // short level name written into records
    // The board surface in pixels of the main window, and its scale in board
    // units. The scale reaches slightly past the grid, so a thin strip along
    // the right and bottom edges lies outside it.
    double surfaceLeft;
    double surfaceTop;
    double surfaceSize;
    double scale;

    int lastIndex() const { return side - 1; }
    int centre() const { return (side - 1) / 2; }
    int cubesAtStart() const { return side * side - 4 * corner * corner - 1; }
};

inline constexpr int kLevelCount = 3;
// The level of a first start, and of a Level setting that names none.
inline constexpr int kDefaultLevel = 0;

const std::array<LevelSpec, kLevelCount>& levels();

// The level a Level setting text names, if it names one of the three.
std::optional<LevelSpec> levelFromSetting(std::string_view text);

// The level whose grid has the given side, if any.
std::optional<LevelSpec> levelFromSide(long long side);

// The starting layout of a level: Void corners, an Empty centre, cubes elsewhere.
Layout makeLayout(const LevelSpec& level);

} // namespace kubaro
