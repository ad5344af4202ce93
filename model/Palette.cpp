// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#include "Palette.h"

#include "NumberText.h"

namespace kubaro {

namespace {

// Turns a Color setting into a scheme number, that number into a palette, and a cell's look into
// the fill and bevel colors taken from the palette. Schemes differ only in their cube and lit
// fills.
struct SchemeColors {
    Rgb cube;
    Rgb lit;
};

// Indexed by scheme number, so the order of the rows must match the Color setting's values.
constexpr std::array<SchemeColors, kColorSchemeCount> kSchemes{{
    {{0, 128, 192}, {0, 128, 255}},     // blue
    {{128, 128, 255}, {94, 94, 255}},   // violet
    {{230, 156, 113}, {234, 197, 164}}, // orange
    {{169, 141, 107}, {187, 171, 149}}, // brown
}};

constexpr Rgb kFloor{221, 222, 206};
constexpr Rgb kLight{248, 248, 248};
constexpr Rgb kDark{160, 160, 160};
constexpr Rgb kSoft{211, 212, 196};

} // namespace

std::optional<ColorScheme> colorSchemeFromSetting(std::string_view text)
{
    const double value = readNumber(text);
    // Text without a number selects scheme 0, not kDefaultColorScheme; "2.5" and "4" select none.
    for (int scheme = 0; scheme < kColorSchemeCount; ++scheme) {
        if (value == scheme)
            return scheme;
    }
    return std::nullopt;
}

Palette makePalette(ColorScheme scheme)
{
    // A negative scheme becomes a huge index, so at() throws std::out_of_range for it as for 4.
    const SchemeColors& colors = kSchemes.at(static_cast<std::size_t>(scheme));
    Palette palette;
    // Positions follow Palette::Entry. Void and Empty share kFloor, so only their edges tell them
    // apart.
    palette.entries = {kFloor, colors.cube, kFloor, kLight, kDark, kSoft, colors.lit};
    return palette;
}

CellColors colorsOf(Look look, const Palette& p)
{
    switch (look) {
    case Look::Void: return {p[Palette::VoidFill], p[Palette::LightEdge], p[Palette::SoftEdge]};
    case Look::Cube: return {p[Palette::CubeFill], p[Palette::LightEdge], p[Palette::DarkEdge]};
    case Look::Empty: return {p[Palette::EmptyFill], p[Palette::DarkEdge], p[Palette::SoftEdge]};
    case Look::Lit: return {p[Palette::LitFill], p[Palette::LightEdge], p[Palette::DarkEdge]};
    }
    // Reached only by a value outside the enum, which is drawn all black.
    return {};
}

} // namespace kubaro
