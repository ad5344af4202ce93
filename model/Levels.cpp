// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#include "Levels.h"

#include "NumberText.h"

namespace kubaro {

// Keeps the fixed table of levels and finds a row in it by setting text or by grid side, handing
// back a copy. The sides 7, 13 and 21 differ, so a side fits one row at most. A starting layout is
// computed from a row's side and corner alone.
const std::array<LevelSpec, kLevelCount>& levels()
{
    static const std::array<LevelSpec, kLevelCount> table{{
        {0, 7, 2, 54, 0, "нач.", 2.667, 2.667, 382.533, 379.0},
        {1, 13, 3, 29, 50, "люб.", 2.667, 2.667, 382.05, 378.0},
        {2, 21, 4, 18, 100, "про.", 2.667, 2.667, 382.55, 378.5},
    }};
    return table;
}

std::optional<LevelSpec> levelFromSetting(std::string_view text)
{
    // The setting must read as exactly 0, 1 or 2: "1.5" names no level.
    const double value = readNumber(text);
    // Text without a number reads as 0 and so gives level 0, while "3" or "-1" matches no row.
    for (const LevelSpec& level : levels()) {
        if (value == level.level)
            return level;
    }
    return std::nullopt;
}

std::optional<LevelSpec> levelFromSide(long long side)
{
    for (const LevelSpec& level : levels()) {
        if (level.side == side)
            return level;
    }
    return std::nullopt;
}

Layout makeLayout(const LevelSpec& level)
{
    const int n = level.side;
    const int k = level.corner;
    Layout layout(n, static_cast<std::uint8_t>(CellState::Cube));
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) {
            // With side 7 and corner 2 these are columns 0, 1, 5 and 6; a cell is Void only if its
            // row is among them too.
            const bool cornerCol = c < k || c >= n - k;
            const bool cornerRow = r < k || r >= n - k;
            if (cornerCol && cornerRow)
                layout.set(c, r, static_cast<std::uint8_t>(CellState::Void));
        }
    }
    // The sides are odd, so a true middle exists: (7 - 1) / 2 = 3, leaving 49 - 16 - 1 = 32 cubes.
    layout.set(level.centre(), level.centre(), static_cast<std::uint8_t>(CellState::Empty));
    return layout;
}

} // namespace kubaro
