// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#pragma once

#include <gtest/gtest.h>

#include "BoardPicture.h"
#include "Game.h"
#include "RecordingView.h"

namespace kubaro::test {

class GameFixture : public ::testing::Test {
protected:
    RecordingView view;
    int second = 0;
    Game game{view, [this] { return second; }};

    const GameState& st() const { return game.state(); }

    void start(int level, const std::string& color = "1")
    {
        game.applySettings(std::to_string(level), color);
        game.StartGame();
    }

    // A press in the middle of a cell.
    void press(int col, int row)
    {
        const float half = static_cast<float>(st().cellSize) / 2.0f;
        game.picPano_MouseDown(static_cast<float>(col * st().cellSize) + half,
                               static_cast<float>(row * st().cellSize) + half);
    }

    void jump(int fromCol, int fromRow, int toCol, int toRow)
    {
        press(fromCol, fromRow);
        press(toCol, toRow);
    }

    // Start a game from a drawn position, the way a restore hands one over.
    void startFromPicture(const std::vector<std::string_view>& rows, int score = 0)
    {
        game.applySettings("0", "1");
        RestoredGame restored;
        restored.lastRow = static_cast<int>(rows.size()) - 1;
        restored.layout = layoutFromPicture(rows);
        restored.score = score;
        restored.levelText = "0";
        game.restore(restored);
    }

    // A game of a level's own layout, restored at a given time.
    void startAtTime(int level, int hour, int min, int sec)
    {
        game.applySettings(std::to_string(level), "1");
        RestoredGame restored;
        const LevelSpec& chosen = levels()[static_cast<std::size_t>(level)];
        restored.lastRow = chosen.lastIndex();
        restored.layout = makeLayout(chosen);
        restored.levelText = std::to_string(level);
        restored.clock.clockHour = static_cast<std::uint8_t>(hour);
        restored.clock.clockMin = static_cast<std::uint8_t>(min);
        restored.clock.clockSec = static_cast<std::uint8_t>(sec);
        game.restore(restored);
    }
};

} // namespace kubaro::test
