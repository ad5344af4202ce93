// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#pragma once

namespace kubaro::test {

struct Jump {
    int fromCol;
    int fromRow;
    int toCol;
    int toRow;
};

// A real solution of the beginner's cross, ending with one cube in the centre.
// (The end-to-end tests play the same jumps: tests/tools/e2e_facts.cpp
// writes them for their lib.sh.)
inline constexpr Jump kBeginnerSolution[] = {
    {3, 1, 3, 3}, {1, 2, 3, 2}, {2, 4, 2, 2}, {0, 4, 2, 4}, {3, 4, 1, 4}, {2, 1, 2, 3}, {5, 4, 3, 4}, {4, 6, 4, 4},
    {3, 4, 5, 4}, {6, 4, 4, 4}, {4, 3, 4, 5}, {0, 2, 0, 4}, {0, 4, 2, 4}, {2, 4, 2, 2}, {4, 1, 4, 3}, {4, 3, 2, 3},
    {6, 2, 4, 2}, {2, 3, 2, 1}, {2, 6, 2, 4}, {3, 6, 3, 4}, {2, 4, 4, 4}, {4, 5, 4, 3}, {4, 3, 4, 1}, {4, 0, 4, 2},
    {6, 3, 4, 3}, {4, 3, 4, 1}, {2, 0, 4, 0}, {4, 0, 4, 2}, {4, 2, 2, 2}, {2, 1, 2, 3}, {1, 3, 3, 3},
};

} // namespace kubaro::test
