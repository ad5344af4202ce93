// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

// Speed of the rules on the largest board. Run with
//   build/bench/model_bench
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "Game.h"

using namespace kubaro;

namespace {

// A view that only swallows what the game shows.
class NullView : public GameView {
public:
    void setCaption(Caption, const std::string&) override {}
    void setTimer(Timer, int) override {}
    void drawCell(int, int, Look) override {}
    void placeBoard(const LevelSpec&) override {}
    void clearBoard() override {}
    void checkLevel(int) override {}
    void checkColor(ColorScheme) override {}
    void setSaveEnabled(bool) override {}
};

struct Jump {
    int fromCol, fromRow, toCol, toRow;
};

// Scans row by row and tries the four directions from each cube: the neighbour must be a cube and
// the cell beyond it empty. A cube at column 0 makes this ask for column -1, so Board::at has to
// accept cells outside the board.
std::vector<Jump> legalJumps(const Board& board)
{
    std::vector<Jump> jumps;
    const int last = board.side() - 1;
    for (int r = 0; r <= last; ++r) {
        for (int c = 0; c <= last; ++c) {
            if (board.at(c, r) != CellState::Cube)
                continue;
            // Only the first pair is spelled out; it fixes the element type for the braces after
            // it.
            for (const auto& [dc, dr] : {std::pair{-1, 0}, {0, -1}, {1, 0}, {0, 1}}) {
                if (board.at(c + dc, r + dr) == CellState::Cube && board.at(c + 2 * dc, r + 2 * dr) == CellState::Empty)
                    jumps.push_back({c, r, c + 2 * dc, r + 2 * dr});
            }
        }
    }
    return jumps;
}

// Aims at the middle of the cell: with a cellSize of 20, column 3 is pressed at 3 * 20 + 10 = 70.
void press(Game& game, int col, int row)
{
    const float size = static_cast<float>(game.state().cellSize);
    game.picPano_MouseDown(static_cast<float>(col) * size + size / 2, static_cast<float>(row) * size + size / 2);
}

void countMovesLevel2(benchmark::State& state)
{
    NullView view;
    Game game(view, [] { return 0; });
    game.applySettings("2", "1");
    game.StartGame();
    for (auto _ : state)
        game.CountMoves();
}
BENCHMARK(countMovesLevel2);

void startGameLevel2(benchmark::State& state)
{
    NullView view;
    Game game(view, [] { return 0; });
    game.applySettings("2", "1");
    // The game and its settings are made once, outside the timing.
    for (auto _ : state)
        game.StartGame();
}
BENCHMARK(startGameLevel2);

// A whole game of random legal jumps, from the start to its end.
void randomGameLevel2(benchmark::State& state)
{
    NullView view;
    Game game(view, [] { return 0; });
    game.applySettings("2", "1");
    // The fixed seed repeats the same draws on every run, but the generator carries on between
    // iterations, so successive games differ.
    std::mt19937 random(2026);
    long long jumps = 0;
    for (auto _ : state) {
        game.StartGame();
        // inGame has to turn false once no jump is left; an empty list would make the modulo below
        // divide by zero.
        while (game.state().inGame) {
            // Listed afresh after each jump, and this search counts in the measured time.
            const std::vector<Jump> legal = legalJumps(game.state().board);
            const Jump& jump = legal[random() % legal.size()];
            press(game, jump.fromCol, jump.fromRow);
            press(game, jump.toCol, jump.toRow);
            ++jumps;
        }
    }
    // kAvgIterations divides the total by the iterations: 900 jumps in 3 games show as 300.
    state.counters["jumps/game"] = benchmark::Counter(static_cast<double>(jumps), benchmark::Counter::kAvgIterations);
}
BENCHMARK(randomGameLevel2)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
