// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#include "SavedGame.h"

#include "Game.h"
#include "Levels.h"
#include "NumberText.h"
#include "StoreKeys.h"
#include "TextItems.h"

namespace kubaro {

namespace {

constexpr std::size_t kFields = 7;

// text without the spaces at either end; a tab is kept.
std::string_view spacesTrimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The clock of a time as the panel shows it, taken apart at ":" into hours
// (hourText), minutes (minText) and seconds (secText); a missing part
// counts 0. The text itself is kept as it is.
Clock clockFromText(const std::string& timeText)
{
    std::vector<std::string> parts = splitAt(timeText, ":");
    parts.resize(3);
    return {readWhole<std::uint8_t>(parts[2]), readWhole<std::uint8_t>(parts[1]), readWhole<std::uint8_t>(parts[0]),
            timeText};
}

} // namespace

std::string saveText(const GameState& state)
{
    std::string text;
    for (const long long number : {state.lastRow, state.lastCol(), state.score, state.moveCount})
        text += formatNumber(number) + ",";
    text.append(spacesTrimmed(state.clock.timeText)).append(",");
    // The level of the grid on the board, which is the level applied, as
    // its own number: never the Level setting's text, which may be anything.
    const std::optional<LevelSpec> level = levelFromSide(static_cast<long long>(state.lastRow) + 1);
    text.append(formatNumber(level ? level->level : 0)).append(",");
    for (int r = 0; r <= state.lastRow; ++r) {
        for (int c = 0; c <= state.lastCol(); ++c)
            text += static_cast<char>('0' + static_cast<int>(state.board.at(c, r)));
    }
    text += ";";
    return text;
}

std::optional<RestoredGame> parseSaveText(std::string_view text)
{
    const std::vector<std::string> items = splitItems(text, kFields);
    if (items.size() < kFields)
        return std::nullopt;

    // Only the three boards can be played; the grid's side says which.
    const auto lastRow = readWhole<std::int32_t>(items[0]);
    const auto lastCol = readWhole<std::int32_t>(items[1]);
    const std::optional<LevelSpec> level = levelFromSide(static_cast<long long>(lastRow) + 1);
    if (lastRow != lastCol || !level)
        return std::nullopt;

    RestoredGame game;
    game.lastRow = lastRow;
    game.score = readWhole<std::int32_t>(items[2]);
    game.moveCount = readWhole<std::int32_t>(items[3]);
    game.clock = clockFromText(items[4]);
    game.levelText = formatNumber(level->level);

    const std::string& digits = items[6];
    game.layout = Layout(level->side, 0);
    std::size_t k = 0;
    for (int r = 0; r < level->side && k < digits.size(); ++r) {
        for (int c = 0; c < level->side && k < digits.size(); ++c, ++k) {
            const char ch = digits[k];
            game.layout.set(c, r, ch >= '0' && ch <= '9' ? static_cast<std::uint8_t>(ch - '0') : 0);
        }
    }
    const Board board = boardFromLayout(game.layout);
    if (countJumps(board) == 0)
        return std::nullopt; // no cube, or none that can jump
    return game;
}

std::string readSavedGame(const SettingsStore& store)
{
    return store.RegGetString(Root::LocalMachine, storeKeys::kSaveKey, storeKeys::kSaveValue);
}

WriteResult writeSavedGame(SettingsStore& store, const std::string& text)
{
    return store.RegSetString(Root::LocalMachine, storeKeys::kSaveKey, storeKeys::kSaveValue, text);
}

} // namespace kubaro
