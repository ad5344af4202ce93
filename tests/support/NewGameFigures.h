// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#pragma once

namespace kubaro::test {

// What the panel shows as a new game of each level starts: the cubes on
// the board and the level's starting score (no move yet, four jumps, the
// clock at "00:00").
struct NewGameFigures {
    int level;
    const char* name;
    const char* cubes;
    const char* score;
};
inline constexpr NewGameFigures kNewGameFigures[] = {
    {0, "beginner", "32", "0"},
    {1, "amateur", "132", "50"},
    {2, "professional", "376", "100"},
};

} // namespace kubaro::test
