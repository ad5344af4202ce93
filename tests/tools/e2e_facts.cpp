// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

// Writes what the end-to-end tests know of the board, as a shell fragment
// that their lib.sh sources: where the cells of a first start's level lie in
// the main window, from the level table, the board surface's placing and
// the window's layout; and the beginner's solution that the other tests
// play.
//   e2e_facts OUTPUT_FILE
#include <cmath>
#include <fstream>
#include <sstream>

#include "BeginnerSolution.h"
#include "BoardSurface.h"
#include "Levels.h"
#include "UiStyle.h"
#include "frmPano.h"

namespace {

// A length of the level table in thousandths, for the shell's whole-number
// arithmetic; false when the table holds a finer value than that.
bool thousandths(double value, long long& out)
{
    out = std::llround(value * 1000);
    return std::abs(value * 1000 - static_cast<double>(out)) < 1e-6;
}

bool onBoard(const kubaro::Layout& layout, int col, int row)
{
    return layout.contains(col, row) && layout.at(col, row) != static_cast<std::uint8_t>(kubaro::CellState::Void);
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2)
        return 2;
    const kubaro::LevelSpec& level = kubaro::levels()[kubaro::kDefaultLevel];
    long long pixels = 0;
    long long units = 0;
    if (!thousandths(level.surfaceSize, pixels) || !thousandths(level.scale, units))
        return 1;
    const QRect surface = kubaro::ui::BoardSurface::placement(level);
    const int clientHeight =
        kubaro::ui::twipsRect(0, 0, kubaro::ui::kPanoClientWidth, kubaro::ui::kPanoClientHeight).height();

    std::ostringstream solution;
    const kubaro::Layout layout = kubaro::makeLayout(level);
    for (const kubaro::test::Jump& jump : kubaro::test::kBeginnerSolution) {
        // The tests play it on this level's board.
        if (!onBoard(layout, jump.fromCol, jump.fromRow) || !onBoard(layout, jump.toCol, jump.toRow))
            return 1;
        solution << (solution.tellp() > 0 ? " " : "") << jump.fromCol << ',' << jump.fromRow << ',' << jump.toCol << ','
                 << jump.toRow;
    }

    std::ofstream out(argv[1], std::ios::trunc);
    out << "# Made by e2e_facts from the program's own tables.\n"
        << "# The board of a first start's level: a cell's side in board units; the\n"
        << "# surface's side in pixels and in board units, both in thousandths; and\n"
        << "# the surface's corner in the client area, in pixels.\n"
        << "board_cell_units=" << level.cellSize << '\n'
        << "board_pixels_milli=" << pixels << '\n'
        << "board_units_milli=" << units << '\n'
        << "board_left=" << surface.left() << '\n'
        << "board_top=" << surface.top() << '\n'
        << "# The height of the main window's client area under its menu bar, in pixels.\n"
        << "client_height=" << clientHeight << '\n'
        << "# A solution of the beginner's cross, a jump \"from_col,from_row,to_col,to_row\" a word.\n"
        << "beginner_solution=\"" << solution.str() << "\"\n";
    out.flush();
    return out ? 0 : 1;
}
