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
        game.ApplySettings(std::to_string(level), color);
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
        game.ApplySettings("0", "1");
        GameState& s = game.state();
        s.lastRow = s.lastCol = static_cast<int>(rows.size()) - 1;
        s.layout = LayoutFromPicture(rows);
        s.score = score;
        s.restoring = true;
        game.StartGame();
    }
};

} // namespace kubaro::test
