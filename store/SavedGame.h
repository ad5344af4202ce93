// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#pragma once

// The one saved game: a single line of seven fields,
//   lastRow,lastCol,score,moveCount,time,level,board;
// e.g. "6,6,0,0,00:00,0,0011100001110011111111112111111111100111000011100;"
// where the board is one digit (the cell's state) per cell, rows top to
// bottom, each row left to right.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "GameState.h"
#include "RestoredGame.h"
#include "SettingsStore.h"

namespace kubaro {

std::string saveText(const GameState& state);

// nullopt for a text that does not describe a game that can go on: fewer
// than seven fields, a grid that is not square or not 7, 13 or 21 cells a
// side, or a board with no cube or no jump left (a game is only saved while
// a jump is possible). Other damage gets the nearest sound reading: numbers are read by the
// program's number rules and clamped to their widths, a missing board digit
// leaves its cell Void, and digits past the last cell are ignored.
std::optional<RestoredGame> parseSaveText(std::string_view text);

std::string readSavedGame(const SettingsStore& store);
WriteResult writeSavedGame(SettingsStore& store, const std::string& text);

} // namespace kubaro
