// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#include <gtest/gtest.h>

#include "BoardPicture.h"
#include "Levels.h"

using namespace kubaro;

// Checks the table of levels, the starting layouts made from it and the lookup of a level by
// setting text or by side. The main test compares each entry with fixed figures, then builds its
// layout and counts the cells, so that the table, cubesAtStart() and makeLayout have to agree.
TEST(Levels, TableHoldsTheThreeBoards)
{
    struct Row {
        int side, corner, cellSize, scoreBase, cubes, centre;
        const char* tag;
    };
    // The cubes follow from the side and the corner: all cells, less four square corners, less the
    // empty centre. For side 7 that is 49 - 16 - 1 = 32, for 13 it is 169 - 36 - 1 = 132, and for
    // 21 it is 441 - 64 - 1 = 376.
    const Row expected[] = {
        {7, 2, 54, 0, 32, 3, "нач."},
        {13, 3, 29, 50, 132, 6, "люб."},
        {21, 4, 18, 100, 376, 10, "про."},
    };
    for (int level = 0; level < kLevelCount; ++level) {
        SCOPED_TRACE(level);
        const LevelSpec& info = levels()[static_cast<std::size_t>(level)];
        const Row& row = expected[level];
        EXPECT_EQ(info.level, level);
        EXPECT_EQ(info.side, row.side);
        EXPECT_EQ(info.corner, row.corner);
        EXPECT_EQ(info.cellSize, row.cellSize);
        EXPECT_EQ(info.scoreBase, row.scoreBase);
        EXPECT_EQ(info.centre(), row.centre);
        EXPECT_EQ(info.tag, row.tag);
        // The scale reaches a little past the grid, never short of it.
        EXPECT_GT(info.scale, info.side * info.cellSize);
        // At level 0 the grid is 7 * 54 = 378, so the scale must be above 378 and at most 379.
        EXPECT_LE(info.scale, info.side * info.cellSize + 1);

        const Layout layout = makeLayout(info);
        int cubes = 0;
        int board = 0;
        for (int r = 0; r < info.side; ++r) {
            for (int c = 0; c < info.side; ++c) {
                // A comparison adds 1 when it is true and 0 when it is not.
                cubes += layout.at(c, r) == static_cast<std::uint8_t>(CellState::Cube);
                board += layout.at(c, r) != static_cast<std::uint8_t>(CellState::Void);
                EXPECT_EQ(layout.at(c, r), layout.at(r, c)); // symmetric about the diagonals
                EXPECT_EQ(layout.at(c, r), layout.at(info.side - 1 - r, info.side - 1 - c));
            }
        }
        EXPECT_EQ(cubes, row.cubes);
        EXPECT_EQ(info.cubesAtStart(), row.cubes);
        // The cells in play are the cubes and the one empty centre.
        EXPECT_EQ(board, row.cubes + 1);
        EXPECT_EQ(layout.at(row.centre, row.centre), static_cast<std::uint8_t>(CellState::Empty));
    }
}

TEST(Levels, BeginnerLayoutIsTheCross)
{
    // The layout holds plain numbers, so it is copied into a Board, which pictureOf can draw.
    Board board(7, CellState::Void);
    const Layout layout = makeLayout(levels()[0]);
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 7; ++c)
            board.set(c, r, static_cast<CellState>(layout.at(c, r)));
    const std::vector<std::string> expected{
        "..CCC..", "..CCC..", "CCCCCCC", "CCCECCC", "CCCCCCC", "..CCC..", "..CCC..",
    };
    EXPECT_EQ(test::pictureOf(board), expected);
}

TEST(Levels, SettingTextsNameALevelOnlyWhenExactlyZeroOneOrTwo)
{
    struct Row {
        const char* text;
        int level; // -1: no level
    };
    // The text is read as a number first, so "2x" gives 2 and "abc" gives 0. The number is not
    // rounded to a level: 1.5 names none.
    const Row rows[] = {{"0", 0},   {"1", 1},  {"2", 2},   {" 2", 2},   {"1.0", 1},
                        {"abc", 0}, {"3", -1}, {"-1", -1}, {"1.5", -1}, {"2x", 2}};
    for (const Row& row : rows) {
        const auto info = levelFromSetting(row.text);
        EXPECT_EQ(info ? info->level : -1, row.level) << row.text;
    }
    EXPECT_EQ(levelFromSide(13)->level, 1);
    EXPECT_FALSE(levelFromSide(8));
}
