// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kubaro {

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool operator==(const Rgb&) const = default;
};

// The seven drawing colors. All black until a color scheme is applied.
struct Palette {
    enum Entry : std::size_t {
        VoidFill = 0,
        CubeFill = 1,
        EmptyFill = 2,
        LightEdge = 3,
        DarkEdge = 4,
        SoftEdge = 5,
        LitFill = 6,
    };
    std::array<Rgb, 7> entries{};

    Rgb operator[](Entry entry) const { return entries[entry]; }
    bool operator==(const Palette&) const = default;
};

// A cube color, as the Color setting names it: 0 blue, 1 violet, 2 orange,
// 3 brown.
using ColorScheme = int;
inline constexpr int kColorSchemeCount = 4;
inline constexpr ColorScheme kDefaultColorScheme = 1;

std::optional<ColorScheme> colorSchemeFromSetting(std::string_view text);
Palette makePalette(ColorScheme scheme);

// How a cell is drawn: a fill and a one-unit bevel.
enum class Look : std::uint8_t {
    Void,  // a square outside the cross
    Cube,  // a cube, and a picked cube in the normal phase of its blink
    Empty, // a square of the board without a cube
    Lit,   // a picked cube in the lit phase of its blink
};

struct CellColors {
    Rgb fill;
    Rgb topLeft;
    Rgb bottomRight;
    bool operator==(const CellColors&) const = default;
};

CellColors colorsOf(Look look, const Palette& palette);

} // namespace kubaro
