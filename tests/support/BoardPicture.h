// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "CellState.h"

namespace kubaro::test {

// A position drawn as text, one string a row: "." Void, "C" Cube, "E" Empty.
inline Layout layoutFromPicture(const std::vector<std::string_view>& rows)
{
    // The row count alone sizes the layout, while each string's own length bounds its columns, so
    // keep the picture square: seven rows of seven characters.
    Layout layout(static_cast<int>(rows.size()), 0);
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        for (int c = 0; c < static_cast<int>(rows[static_cast<std::size_t>(r)].size()); ++c) {
            const char ch = rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
            // Any character but "C" and "E" becomes Void without an error, a lower-case "c" or a
            // space too.
            const CellState state = ch == 'C' ? CellState::Cube : ch == 'E' ? CellState::Empty : CellState::Void;
            layout.set(c, r, static_cast<std::uint8_t>(state));
        }
    }
    return layout;
}

// The way back from a Board to the same letters, so a test can compare the rows with a drawn
// picture. The strings own their text, as they are built here.
inline std::vector<std::string> pictureOf(const Board& board)
{
    std::vector<std::string> rows;
    for (int r = 0; r < board.side(); ++r) {
        std::string row;
        for (int c = 0; c < board.side(); ++c) {
            const CellState s = board.at(c, r);
            row += s == CellState::Cube ? 'C' : s == CellState::Empty ? 'E' : '.';
        }
        rows.push_back(row);
    }
    return rows;
}

} // namespace kubaro::test
