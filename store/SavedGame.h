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
#include "SettingsStore.h"

namespace kubaro {

std::string SaveText(const GameState& state);

// What a saved text gives back.
struct RestoredGame {
    std::int32_t lastRow = 0; // == lastCol
    std::int32_t score = 0;
    std::int32_t moveCount = 0;
    std::string timeText;
    std::uint8_t clockHour = 0, clockMin = 0, clockSec = 0;
    std::string hourText, minText, secText;
    // The level the grid belongs to, as a Level setting text. A level field
    // that names another level gives way to it.
    std::string levelText;
    Layout layout;
};

// The fields of a saved text, split at "," and ";"; whatever follows the last
// separator is dropped. At most maxItems are kept.
std::vector<std::string> SplitItems(std::string_view text, std::size_t maxItems);

// nullopt for a text that does not describe one of the three boards: fewer
// than seven fields, a grid that is not square or not 7, 13 or 21 cells a
// side. Other damage gets the nearest sound reading: numbers are read by the
// program's number rules and clamped to their widths, a missing board digit
// leaves its cell Void, and digits past the last cell are ignored.
std::optional<RestoredGame> ParseSaveText(std::string_view text);

// Fill a game's state from a restored game, for the game start that follows.
void ApplyRestoredGame(const RestoredGame& game, GameState& state);

std::string ReadSavedGame(const SettingsStore& store);
// False when the store could not keep the text.
bool WriteSavedGame(SettingsStore& store, const std::string& text);

} // namespace kubaro
