// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#include <tuple>

#include <gtest/gtest.h>

#include "Game.h"
#include "Levels.h"
#include "RecordingView.h"
#include "SavedGame.h"
#include "StoreFixture.h"
#include "TextItems.h"

using namespace kubaro;

namespace {

const char* const kFreshBeginner = "6,6,0,0,00:00,0,0011100001110011111111112111111111100111000011100;";

int cubesIn(const Layout& layout)
{
    int cubes = 0;
    for (int r = 0; r < layout.side(); ++r)
        for (int c = 0; c < layout.side(); ++c)
            cubes += layout.at(c, r) == static_cast<std::uint8_t>(CellState::Cube);
    return cubes;
}

class SavedGameTest : public test::StoreFixture {
protected:
    test::RecordingView view;
    int second = 0;
    Game game{view, [this] { return second; }};

    // What a restore does with a text, without a window.
    void restore(std::string_view text)
    {
        const auto restored = parseSaveText(text);
        ASSERT_TRUE(restored);
        game.applySettings(restored->levelText, "1");
        game.restore(*restored);
    }
};

} // namespace

TEST_F(SavedGameTest, FreshBeginnerGameSavesAsTheWorkedExample)
{
    game.applySettings("0", "1");
    game.StartGame();
    EXPECT_EQ(saveText(game.state()), kFreshBeginner);

    ASSERT_TRUE(writeSavedGame(store, saveText(game.state())));
    EXPECT_EQ(readSavedGame(SettingsStore(store.filePath())), kFreshBeginner);
}

TEST_F(SavedGameTest, WorkedExampleRestoresTheSameGame)
{
    const auto restored = parseSaveText(kFreshBeginner);
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->layout, makeLayout(levels()[0]));
    EXPECT_EQ(restored->clock, (Clock{0, 0, 0, "00:00"}));

    second = 5;
    restore(kFreshBeginner);
    EXPECT_EQ(game.state().cubesLeft, 32);
    EXPECT_EQ(view.caption(Caption::CubesLeft), "32");
    EXPECT_EQ(game.state().clock, (Clock{0, 0, 0, "00:00"}));
    second = 6;
    game.tmrClock_Timer();
    EXPECT_EQ(view.caption(Caption::Time), "0:00:01");
}

TEST_F(SavedGameTest, TheBoardIsWrittenAndReadRowByRow)
{
    // The first jump of a beginner game, down the middle column: the
    // position is no longer the same about the diagonal.
    game.applySettings("0", "1");
    game.StartGame();
    game.picPano_MouseDown(3 * 54 + 27, 1 * 54 + 27);
    game.picPano_MouseDown(3 * 54 + 27, 3 * 54 + 27);
    const char* const kAfterOneJump = "6,6,10,1,00:00,0,"
                                      "0011100"
                                      "0012100"
                                      "1112111"
                                      "1111111"
                                      "1111111"
                                      "0011100"
                                      "0011100;";
    EXPECT_EQ(saveText(game.state()), kAfterOneJump);

    // The same text read back puts each digit at its row and column.
    const auto restored = parseSaveText(kAfterOneJump);
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->layout.at(3, 1), static_cast<std::uint8_t>(CellState::Empty));
    EXPECT_EQ(restored->layout.at(3, 2), static_cast<std::uint8_t>(CellState::Empty));
    EXPECT_EQ(restored->layout.at(1, 3), static_cast<std::uint8_t>(CellState::Cube));
    EXPECT_EQ(restored->layout.at(2, 3), static_cast<std::uint8_t>(CellState::Cube));
    EXPECT_EQ(restored->layout.at(3, 3), static_cast<std::uint8_t>(CellState::Cube));
}

TEST_F(SavedGameTest, GameSavedMidwayContinuesWhereItStood)
{
    game.applySettings("1", "1");
    game.StartGame();
    const float size = 29;
    game.picPano_MouseDown(6 * size + 14, 4 * size + 14);
    game.picPano_MouseDown(6 * size + 14, 6 * size + 14);
    GameState s = game.state(); // as if the clock had run 5 min 17 s
    s.clock.timeText = "0:05:17";
    const std::string text = saveText(s);
    EXPECT_EQ(text.substr(0, 22), "12,12,60,1,0:05:17,1,0");

    restore(text);
    EXPECT_EQ(game.state().score, 60);
    EXPECT_EQ(game.state().moveCount, 1);
    EXPECT_EQ(game.state().cubesLeft, 131);
    EXPECT_EQ(game.state().clock.clockMin, 5);
    EXPECT_EQ(game.state().clock.clockSec, 17);
    second = 1;
    game.tmrClock_Timer();
    EXPECT_EQ(view.caption(Caption::Time), "0:05:18");
    EXPECT_EQ(saveText(game.state()).substr(0, 22), "12,12,60,1,0:05:18,1,0");
}

TEST_F(SavedGameTest, DamagedTextsGiveASafeGameOrNone)
{
    const std::string board49 = "0011100001110011111111112111111111100111000011100";
    struct Row {
        std::string text;
        int level; // -1: no saved game
        int cubes;
    };
    const Row rows[] = {
        {"", -1, 0},
        {"garbage", -1, 0},
        {"6,6,0,0,00:00,0", -1, 0},                   // six fields
        {"7,7,0,0,00:00,0," + board49 + ";", -1, 0},  // 8 x 8
        {"6,12,0,0,00:00,0," + board49 + ";", -1, 0}, // not square
        {"-1,-1,0,0,00:00,0,;", -1, 0},
        {"99999999999,99999999999,0,0,0,0,;", -1, 0},
        {"6,6,0,0,00:00,0," + board49 + ";", 0, 32},
        {"6;6;0;0;00:00;0;" + board49 + ";", 0, 32},           // either separator
        {"6,6,0,0,00:00,0," + board49 + ";9,9,9;tail", 0, 32}, // more fields, ignored
        {"6,6,0,0,00:00,0," + board49 + "1111111;", 0, 32},    // digits past the last cell
        {"6,6,0,0,00:00,0,00112;", 0, 2},                      // cells past the digits stay Void
        {"6,6,0,0,00:00,0,9x1121;", 0, 3},                     // other characters and values: Void
        {"6,6,0,0,00:00,2," + board49 + ";", 0, 32},           // the grid's level wins
        {"20,20,100,0,00:00,0,112;", 2, 2},
        // Nothing left to play: a save is only made while a jump is open.
        {"6,6,0,0,00:00,0,0000222;", -1, 0},
        {"6,6,0,0,00:00,0,1210121;", -1, 0},
        {"20,20,100,0,00:00,0,1;", -1, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const auto restored = parseSaveText(row.text);
        ASSERT_EQ(restored.has_value(), row.level >= 0);
        if (!restored)
            continue;
        EXPECT_EQ(restored->levelText, std::to_string(row.level));
        EXPECT_EQ(restored->layout.side(), levels()[static_cast<std::size_t>(row.level)].side);
        EXPECT_EQ(cubesIn(restored->layout), row.cubes);
    }
}

TEST(TextItems, FieldsEndAtTheirSeparator)
{
    using Items = std::vector<std::string>;
    const std::tuple<const char*, std::size_t, Items> cases[] = {
        {"", 7, {}},
        {"a", 7, {}},             // no separator: no field
        {"a,b;c", 7, {"a", "b"}}, // what follows the last one is dropped
        {",,;", 7, {"", "", ""}},
        {"1,2,3,4;", 2, {"1", "2"}}, // at most maxItems
    };
    for (const auto& [text, most, items] : cases)
        EXPECT_EQ(splitItems(text, most), items) << text;
    EXPECT_EQ(splitAt("0:01:05", ":"), (Items{"0", "01", "05"}));
    EXPECT_EQ(splitAt("", ":"), (Items{""}));
    EXPECT_EQ(splitAt("5:", ":"), (Items{"5", ""}));
}

TEST_F(SavedGameTest, TheSavedLevelIsTheLevelPlayed)
{
    // Hand-edited Level settings that still name a level: the save holds
    // that level's own number, so its fields stay where they belong.
    const std::pair<const char*, const char*> cases[] = {{"2;", "2"}, {"0,5", "0"}, {" 1", "1"}, {"1.4", "1"}};
    for (const auto& [setting, saved] : cases) {
        SCOPED_TRACE(setting);
        game.applySettings(setting, "1");
        game.StartGame();
        const std::string text = saveText(game.state());
        EXPECT_EQ(splitItems(text, 7).at(5), saved);
        const auto restored = parseSaveText(text);
        ASSERT_TRUE(restored);
        EXPECT_EQ(restored->levelText, saved);
        EXPECT_EQ(cubesIn(restored->layout), game.state().cubesLeft);
    }
}

TEST_F(SavedGameTest, DamagedNumbersAreClampedToTheirWidths)
{
    const auto restored = parseSaveText("6,6,99999999999,-99999999999,300:400:-5:7,0,112;");
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->score, INT32_MAX);
    EXPECT_EQ(restored->moveCount, INT32_MIN);
    EXPECT_EQ(restored->clock, (Clock{0, 255, 255, "300:400:-5:7"}));

    // Such a game still starts, counts and ends.
    restore("6,6,99999999999,0,300:400:5,0,1121;");
    EXPECT_EQ(game.state().cubesLeft, 3);
    second = 30;
    game.tmrClock_Timer();
    EXPECT_EQ(view.caption(Caption::Time), "0:00:06"); // 400 minutes carry to 0, the hour 255 wraps
}
