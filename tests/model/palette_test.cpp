// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#include <gtest/gtest.h>

#include "Palette.h"

using namespace kubaro;

// Checks the palette of each color scheme, the three colors a cell's look takes from a palette,
// and the reading of a scheme from setting text. A scheme changes only the cube and lit fills; the
// other fills and the edges are compared with the same values for all four.
TEST(Palette, SchemesSetCubeAndLitColorsOnly)
{
    struct Row {
        ColorScheme scheme;
        Rgb cube, lit;
    };
    const Row rows[] = {
        {0, {0, 128, 192}, {0, 128, 255}},
        {1, {128, 128, 255}, {94, 94, 255}},
        {2, {230, 156, 113}, {234, 197, 164}},
        {3, {169, 141, 107}, {187, 171, 149}},
    };
    for (const Row& row : rows) {
        const Palette p = makePalette(row.scheme);
        EXPECT_EQ(p[Palette::CubeFill], row.cube);
        EXPECT_EQ(p[Palette::LitFill], row.lit);
        EXPECT_EQ(p[Palette::VoidFill], (Rgb{221, 222, 206}));
        EXPECT_EQ(p[Palette::EmptyFill], (Rgb{221, 222, 206}));
        EXPECT_EQ(p[Palette::LightEdge], (Rgb{248, 248, 248}));
        EXPECT_EQ(p[Palette::DarkEdge], (Rgb{160, 160, 160}));
        EXPECT_EQ(p[Palette::SoftEdge], (Rgb{211, 212, 196}));
    }
}

// Void and empty cells have the same fill, so only the first edge tells them apart: light for
// Void, dark for Empty. A lit cube keeps the edges of a plain one and changes its fill alone.
TEST(Palette, LooksPickFillAndBevel)
{
    const Palette p = makePalette(2);
    EXPECT_EQ(colorsOf(Look::Void, p), (CellColors{p[Palette::VoidFill], p[Palette::LightEdge], p[Palette::SoftEdge]}));
    EXPECT_EQ(colorsOf(Look::Cube, p), (CellColors{p[Palette::CubeFill], p[Palette::LightEdge], p[Palette::DarkEdge]}));
    EXPECT_EQ(colorsOf(Look::Empty, p),
              (CellColors{p[Palette::EmptyFill], p[Palette::DarkEdge], p[Palette::SoftEdge]}));
    EXPECT_EQ(colorsOf(Look::Lit, p), (CellColors{p[Palette::LitFill], p[Palette::LightEdge], p[Palette::DarkEdge]}));
}

TEST(Palette, ColorTextsNameASchemeOnlyWhenExactlyZeroToThree)
{
    struct Row {
        const char* text;
        int scheme; // -1: none
    };
    // "5" and "-1" are numbers outside 0 to 3 and name no scheme, while "letters" reads as 0 and
    // so names scheme 0.
    const Row rows[] = {{"2", 2}, {"1.0", 1}, {" 3", 3}, {"5", -1}, {"-1", -1}, {"letters", 0}, {"", 0}};
    for (const Row& row : rows) {
        const auto scheme = colorSchemeFromSetting(row.text);
        EXPECT_EQ(scheme ? *scheme : -1, row.scheme) << row.text;
    }
}
