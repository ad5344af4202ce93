// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#pragma once

#include <cstdint>
#include <vector>

namespace kubaro {

// The state of one board square. The values are those written into a saved
// game, so they must not change.
enum class CellState : std::uint8_t {
    Void = 0, // not part of the board: the cut-off corners of the cross
    Cube = 1,
    Empty = 2,
};

// A square grid addressed by column and row, both from 0. Reads outside the
// grid give a default value instead of touching memory that is not there.
template <typename T>
class SquareGrid {
public:
    SquareGrid() = default;
    SquareGrid(int side, T fill)
        : m_side(side > 0 ? side : 0)
        , m_cells(static_cast<std::size_t>(m_side) * static_cast<std::size_t>(m_side), fill)
    {
    }

    int side() const { return m_side; }
    bool contains(int col, int row) const { return col >= 0 && row >= 0 && col < m_side && row < m_side; }

    T at(int col, int row) const { return contains(col, row) ? m_cells[index(col, row)] : T{}; }
    void set(int col, int row, T value)
    {
        if (contains(col, row))
            m_cells[index(col, row)] = value;
    }

    // The cells row by row, side() of them a row.
    const T* data() const { return m_cells.data(); }

    bool operator==(const SquareGrid&) const = default;

private:
    std::size_t index(int col, int row) const
    {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(m_side) + static_cast<std::size_t>(col);
    }

    int m_side = 0;
    std::vector<T> m_cells;
};

using Board = SquareGrid<CellState>;
// The starting layout holds raw cell values: a restored position may carry
// digits other than the three states, which a game start turns into Void.
using Layout = SquareGrid<std::uint8_t>;

} // namespace kubaro
