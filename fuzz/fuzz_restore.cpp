// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

// An arbitrary saved-game text restored into a game that is then started,
// drawn, counted, clicked and timed.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "Game.h"
#include "SavedGame.h"

using namespace kubaro;

namespace {

// Checks every cell it is asked to draw against the grid.
class CheckingView : public GameView {
public:
    const GameState* state = nullptr;
    void setCaption(Caption, const std::string&) override {}
    void setTimer(Timer, int) override {}
    void drawCell(int col, int row, Look) override
    {
        if (!state->board.contains(col, row))
            std::abort();
    }
    void placeBoard(const LevelSpec&) override {}
    void clearBoard() override {}
    void checkLevel(int level) override
    {
        if (level < 0 || level >= kLevelCount)
            std::abort();
    }
    void checkColor(ColorScheme) override {}
    void setSaveEnabled(bool) override {}
};

int cubesOn(const Board& board)
{
    int cubes = 0;
    for (int r = 0; r < board.side(); ++r)
        for (int c = 0; c < board.side(); ++c)
            cubes += board.at(c, r) == CellState::Cube;
    return cubes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto restored = parseSaveText(text);
    if (!restored)
        return 0;

    CheckingView view;
    int second = 0;
    Game game(view, [&second] { return second; });
    view.state = &game.state();
    game.applySettings(restored->levelText, "1");
    game.restore(*restored);

    const GameState& s = game.state();
    if (s.board.side() != s.lastRow + 1 || s.cellSize <= 0)
        std::abort();
    // Presses taken from the text itself, anywhere on the surface and past it.
    for (std::size_t i = 0; i + 1 < size && i < 64; i += 2) {
        game.picPano_MouseDown(static_cast<float>(data[i]) * 1.6f - 8, static_cast<float>(data[i + 1]) * 1.6f - 8);
        second = (second + 1) % 60;
        game.tmrClock_Timer();
        if (s.cubesLeft != cubesOn(s.board))
            std::abort();
    }
    (void)saveText(s);
    return 0;
}
