// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#pragma once

#include <optional>
#include <string>

#include "GameState.h"
#include "GameView.h"
#include "Levels.h"
#include "RestoredGame.h"
#include "TimeOfDay.h"

namespace kubaro {

inline constexpr int kPointsPerJump = 10;
inline constexpr int kPenaltyPerCube = 10;
inline constexpr const char* kNoJumpsText = "Нет";

// The rules of the game on one GameState. Everything the window should show
// leaves through the GameView given at construction.
class Game {
public:
    explicit Game(GameView& view, SecondOfMinute secondOfMinute = localSecondOfMinute);

    const GameState& state() const { return m_state; }

    // The model's share of a settings load: keep the two texts as read and
    // apply those that are not empty, then leave the game idle with the save
    // commands disabled.
    void applySettings(const std::string& levelText, const std::string& colorText);
    void ApplyLevel(const std::string& levelText);
    void ApplyColors(const std::string& colorText);

    // A new game from the layout of the level applied last (the first level
    // when none has been), at that level's score base.
    void StartGame();
    // A saved game back on the board: its level's geometry, its position,
    // score, move number and time, shown and started.
    void restore(const RestoredGame& game);
    void ResetGame();
    // Clear the board and leave the window idle.
    void StopGame();

    // A press on the board surface at (x, y) in board units. Every mouse
    // button acts the same, so the button is not asked for.
    void picPano_MouseDown(float x, float y);
    void MakeJump(int targetCol, int targetRow, int sourceCol, int sourceRow);
    void CountMoves();

    void tmrClock_Timer();
    void tmrSelSqr_Timer();

    void DrawBoard();
    // Every cell drawn again as it stands, the picked cube in its phase, for
    // a board surface that had to be made anew (a screen of another pixel
    // density). Nothing is counted and no timer changes.
    void redrawCells();
    void DrawSelection(int col, int row);
    void ClearSelection(int col, int row);

private:
    struct Cell {
        int col;
        int row;
    };
    // The cell under a press, if the press falls on the grid.
    std::optional<Cell> cellAt(float x, float y) const;
    std::optional<int> indexAt(float units) const;
    void drawCells();
    void loadLevelLayout(const LevelSpec& level);
    void setBoardCell(int col, int row, CellState state);
    void showNumber(Caption caption, long long value);

    GameView& m_view;
    SecondOfMinute m_secondOfMinute;
    GameState m_state;
    int m_appliedLevel = -1; // the Level value applied last, -1 before any
    bool m_colorsApplied = false;
    bool m_boardDrawn = false; // from a game's drawing until the next reset
};

Look lookOf(CellState state);

// The jumps along rows and columns open on a board: a cube with a cube next
// to it and an empty cell beyond.
int countJumps(const Board& board);

// The play grid a starting layout gives: a value that is no cell state is Void.
Board boardFromLayout(const Layout& layout);

} // namespace kubaro
