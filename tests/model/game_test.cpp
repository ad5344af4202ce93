// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#include <string>
#include <utility>
#include <vector>

#include "BeginnerSolution.h"
#include "GameFixture.h"
#include "NewGameFigures.h"
#include "NumberText.h"

using namespace kubaro;
using namespace kubaro::test;
using Lines = std::vector<std::string>;

// Plays games through the fixture's start, press and jump helpers and checks them two ways: by the
// game's state, read through st(), and by what the recording view was told, as log lines and as
// the value last set for a caption, timer or cell. Many tests note the log's length first, so that
// view.since(mark) holds just the lines one action caused; these are compared in order, which
// makes the order of view calls part of the contract. The last test plays no game and checks
// countJumps against a slower count on random boards.
TEST_F(GameFixture, NewGameOfEachLevelShowsItsFigures)
{
    for (const NewGameFigures& row : kNewGameFigures) {
        SCOPED_TRACE(row.level);
        start(row.level);
        EXPECT_TRUE(st().inGame);
        EXPECT_TRUE(view.saveEnabled);
        EXPECT_EQ(view.caption(Caption::CubesLeft), row.cubes);
        EXPECT_EQ(view.caption(Caption::Score), row.score);
        EXPECT_EQ(view.caption(Caption::Move), "0");
        // Only the centre is empty at the start, and one cube can jump into it from each of its
        // four sides, so the count is 4 whatever the board's size.
        EXPECT_EQ(view.caption(Caption::Jumps), "4");
        EXPECT_EQ(view.caption(Caption::Time), "00:00");
        EXPECT_EQ(view.timer(Timer::Clock), kClockPeriodMs);
        EXPECT_EQ(view.checkedLevel, row.level);
        // The level number doubles as the index in the table.
        const LevelSpec& info = levels()[static_cast<std::size_t>(row.level)];
        // Void cells are drawn as well, so a board of side 7 gives 49 cells and not just the 33
        // that are in play.
        EXPECT_EQ(static_cast<int>(view.cells.size()), info.side * info.side);
        EXPECT_EQ(view.look(0, 0), Look::Void);
        EXPECT_EQ(view.look(info.centre(), info.centre()), Look::Empty);
        // The corners are cut off but the centre column reaches the edge, so row 0 holds a cube
        // there and nothing at 0,0.
        EXPECT_EQ(view.look(info.centre(), 0), Look::Cube);
    }
}

TEST_F(GameFixture, GameStartDrawsTheBoardThenCountsThenStartsTheClock)
{
    start(0);
    // The log can hold other lines before the drawing, so look for the first cell. The assertion
    // stops the test before an end iterator is dereferenced.
    const auto firstDraw = std::find(view.log.begin(), view.log.end(), "draw 0 0 Void");
    ASSERT_NE(firstDraw, view.log.end());
    // Cell 6,6 is the last of the 7 by 7 board. The jumps are counted after it and the clock
    // starts last, once the count has shown that the game can be played.
    const Lines tail(view.log.end() - 3, view.log.end());
    EXPECT_EQ(tail, (Lines{"draw 6 6 Void", "caption Jumps 4", "timer Clock 100"}));
    // Rows outer, columns inner.
    EXPECT_EQ(*(firstDraw + 1), "draw 1 0 Void");
    // Seven cells make a row, so the eighth line drawn is column 0 of row 1.
    EXPECT_EQ(*(firstDraw + 7), "draw 0 1 Void");
}

TEST_F(GameFixture, EachOfTheFourOpeningJumpsOfEachLevel)
{
    // The sources lie two cells left of, above, right of and below the centre. At level 0, where m
    // is 3, they are 1,3 and 3,1 and 5,3 and 3,5.
    for (int level = 0; level < kLevelCount; ++level) {
        const LevelSpec& info = levels()[static_cast<std::size_t>(level)];
        const int m = info.centre();
        const std::pair<int, int> sources[] = {{m - 2, m}, {m, m - 2}, {m + 2, m}, {m, m + 2}};
        for (const auto& [sc, sr] : sources) {
            SCOPED_TRACE(testing::Message() << "level " << level << " from " << sc << "," << sr);
            // Each jump fills the centre, so every source needs a new game.
            start(level);
            press(sc, sr);
            // Taken after the pick, so that the pick's own lines stay out of the comparison.
            const std::size_t mark = view.log.size();
            press(m, m);
            // The cell jumped over is the midpoint. The two ends differ by 2 or 0, so the sum is
            // even and the division exact: from 1 to 3 it gives 2.
            const int mc = (sc + m) / 2;
            const int mr = (sr + m) / 2;
            // The pick is released first, which stops the blinking and draws the source as a plain
            // cube; only then does the jump empty the middle and the source and fill the centre.
            // At level 1 the captions that follow read 131, 1 and 60.
            const Lines expectedStart{
                "timer Blink 0",
                "draw " + std::to_string(sc) + " " + std::to_string(sr) + " Cube",
                "draw " + std::to_string(mc) + " " + std::to_string(mr) + " Empty",
                "draw " + std::to_string(sc) + " " + std::to_string(sr) + " Empty",
                "draw " + std::to_string(m) + " " + std::to_string(m) + " Cube",
                "caption CubesLeft " + std::to_string(info.cubesAtStart() - 1),
                "caption Move 1",
                "caption Score " + std::to_string(info.scoreBase + 10),
            };
            const Lines got = view.since(mark);
            // One more line follows the expected ones, the new jump count, and the comparison
            // below leaves it out. The size check also keeps got.end() - 1 valid.
            ASSERT_EQ(got.size(), expectedStart.size() + 1);
            EXPECT_EQ(Lines(got.begin(), got.end() - 1), expectedStart);
            EXPECT_EQ(st().board.at(m, m), CellState::Cube);
            EXPECT_EQ(st().board.at(mc, mr), CellState::Empty);
            EXPECT_EQ(st().board.at(sc, sr), CellState::Empty);
            EXPECT_EQ(st().cubesLeft, info.cubesAtStart() - 1);
        }
    }
}

// Each jump removes one cube, so 31 jumps take 32 cubes down to 1. They earn 31 * 10 = 310 points,
// and the one cube left costs 10 at the end, which gives 300.
TEST_F(GameFixture, BeginnerGamePlayedToOneCube)
{
    start(0);
    for (const Jump& step : kBeginnerSolution) {
        // A finished game ignores presses, so a game that ended too soon has to stop the test
        // here, at the step concerned, and not at the totals below.
        ASSERT_TRUE(st().inGame);
        jump(step.fromCol, step.fromRow, step.toCol, step.toRow);
    }
    EXPECT_FALSE(st().inGame);
    EXPECT_EQ(view.caption(Caption::Jumps), "Нет");
    EXPECT_EQ(view.caption(Caption::CubesLeft), "1");
    EXPECT_EQ(view.caption(Caption::Move), "31");
    EXPECT_EQ(view.caption(Caption::Score), "300");
    EXPECT_EQ(st().score, 300);
    EXPECT_EQ(view.timer(Timer::Clock), 0);
    EXPECT_EQ(view.timer(Timer::GameEnd), kEndGameDelayMs);
    // The order at the end of a game: the count finds no jump, the penalty is taken off the score,
    // the clock stops and the delay timer starts.
    const Lines last(view.log.end() - 4, view.log.end());
    EXPECT_EQ(last, (Lines{"caption Jumps Нет", "caption Score 300", "timer Clock 0", "timer GameEnd 1500"}));

    // Once the game is over the board takes no presses.
    const std::size_t mark = view.log.size();
    press(3, 3);
    EXPECT_TRUE(view.since(mark).empty());
    EXPECT_FALSE(st().selActive);
}

// In these pictures C is a cube, E an empty cell and a dot a void one. A string is a row and a
// character in it a column.
TEST_F(GameFixture, GameEndedEarlyLosesTenPointsPerCubeLeft)
{
    // Two cubes apart can never meet: the game is over at its start.
    startFromPicture({"C.C", "...", "..."}, 50);
    EXPECT_FALSE(st().inGame);
    EXPECT_EQ(view.caption(Caption::Jumps), "Нет");
    // The penalty is 10 for each of the two cubes, so 50 becomes 30 without a move being made.
    EXPECT_EQ(st().score, 50 - 20);
    // Its clock never starts.
    EXPECT_EQ(view.timer(Timer::Clock), 0);
    EXPECT_EQ(view.timer(Timer::GameEnd), kEndGameDelayMs);
}

// Two rules differ here on purpose of play: a press may jump diagonally over a cube, but the count
// that decides whether the game goes on looks along rows and columns only.
TEST_F(GameFixture, DiagonalJumpIsMadeButNotCounted)
{
    // Level 0 has no such jump into its centre, since 1,1 lies in a cut-off corner. Here the
    // centre is 6,6 and the corners are 3 wide, so 4,4 and 5,5 both hold cubes.
    start(1);
    jump(4, 4, 6, 6);
    EXPECT_EQ(st().board.at(6, 6), CellState::Cube);
    EXPECT_EQ(st().board.at(5, 5), CellState::Empty);
    EXPECT_EQ(st().board.at(4, 4), CellState::Empty);
    EXPECT_EQ(view.caption(Caption::CubesLeft), "131");
    EXPECT_EQ(view.caption(Caption::Move), "1");
    EXPECT_EQ(view.caption(Caption::Score), "60");
    // Four row or column jumps into each of the two holes.
    EXPECT_EQ(view.caption(Caption::Jumps), "8");

    // A position whose only jump is diagonal is a finished game.
    startFromPicture({"C..", ".C.", "..E"});
    // The cube at 0,0 could still reach 2,2 over 1,1, but that jump is not counted, so the count
    // is zero and the game ends at its start.
    EXPECT_FALSE(st().inGame);
    EXPECT_EQ(view.caption(Caption::Jumps), "Нет");
}

TEST_F(GameFixture, AJumpGoesTwoCellsOverACubeAndNothingElseIsOne)
{
    // Each row: a position, the picked cube and the press that follows it,
    // and the position after it. Every position holds some jump, so that
    // the game is on when the press comes.
    struct Row {
        const char* what;
        std::vector<std::string_view> before;
        std::pair<int, int> from, to;
        std::vector<std::string> after; // empty: the position stays as it was
    };
    const Row rows[] = {
        {"two columns over a cube", {"CCE", "...", "CCE"}, {0, 0}, {2, 0}, {"EEC", "...", "CCE"}},
        {"two rows over a cube", {"C.C", "C.C", "E.E"}, {0, 0}, {0, 2}, {"E.C", "E.C", "C.E"}},
        {"one column", {"CCE", "...", "..."}, {1, 0}, {2, 0}, {}},
        {"one row", {"C..", "C..", "E.."}, {0, 1}, {0, 2}, {}},
        {"three columns", {"CCCE", "....", "....", "...."}, {0, 0}, {3, 0}, {}},
        {"three rows", {"C...", "C...", "C...", "E..."}, {0, 0}, {0, 3}, {}},
        {"a knight's move", {"CC.", "CCE", "E.."}, {0, 0}, {2, 1}, {}},
        {"two columns over an empty cell", {"CEE", "C..", "E.."}, {0, 0}, {2, 0}, {}},
        {"two rows over an empty cell", {"CCE", "E..", "E.."}, {0, 0}, {0, 2}, {}},
        {"a diagonal over an empty cell", {"CCE", ".E.", "..E"}, {0, 0}, {2, 2}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        startFromPicture(row.before, 100);
        // A game that is over takes no presses, and a row that expects no change would then pass
        // without testing anything.
        ASSERT_TRUE(st().inGame);
        // Read back from the board as strings, the same type as row.after, so that either can be
        // the expected picture below.
        const std::vector<std::string> before = pictureOf(st().board);
        const int cubes = st().cubesLeft;
        press(row.from.first, row.from.second);
        // Without a pick the second press would be a first one, and no jump could come of it.
        ASSERT_TRUE(st().selActive);
        press(row.to.first, row.to.second);
        const bool jumped = !row.after.empty();
        EXPECT_EQ(pictureOf(st().board), jumped ? row.after : before);
        EXPECT_EQ(st().cubesLeft, jumped ? cubes - 1 : cubes);
        EXPECT_EQ(st().moveCount, jumped ? 1 : 0);
        // A jump adds 10 to the starting 100. Both positions that jump still hold another jump
        // afterwards, so the game goes on and no penalty mixes into the score. A new row has to
        // keep to this too.
        EXPECT_EQ(st().score, jumped ? 110 : 100);
    }
}

TEST_F(GameFixture, PressesPickCancelAndJumpByTheStateTable)
{
    struct Row {
        const char* what;
        std::pair<int, int> pick; // {-1, -1}: nothing picked
        // Floating point, so that a row can press just past the edge of the grid as well as in the
        // middle of a cell.
        float x, y;               // the press, in board units
        Lines expected;
        bool pickedAfter;
    };
    // The middle of a cell at level 0, where cells are 54 wide: cell 3 gives 3 * 54 + 27 = 189.
    const auto centre = [](int cell) { return static_cast<float>(cell * 54 + 27); };
    // With a cube picked, any press releases it, and a press on another cube does not pick that
    // one. Presses at 378.4 and 378.6 fall in a cell 7 that the board does not have. An empty cell
    // out of reach still brings a new count, which stays 4. After the jump from 3,1 the count is
    // 3: the cubes at 1,2 and 5,2 and 3,4 can each jump into 3,2.
    const Row rows[] = {
        {"no pick, Void", {-1, -1}, centre(0), centre(0), {}, false},
        {"no pick, Empty", {-1, -1}, centre(3), centre(3), {}, false},
        {"no pick, off the grid", {-1, -1}, 378.4f, centre(3), {}, false},
        {"no pick, Cube", {-1, -1}, centre(3), centre(1), {"timer Blink 600", "draw 3 1 Lit", "caption Jumps 4"}, true},
        {"picked, the same cube", {3, 1}, centre(3), centre(1), {"timer Blink 0", "draw 3 1 Cube"}, false},
        {"picked, another cube", {3, 1}, centre(2), centre(2), {"timer Blink 0", "draw 3 1 Cube"}, false},
        {"picked, Void", {3, 1}, centre(0), centre(0), {"timer Blink 0", "draw 3 1 Cube"}, false},
        {"picked, the strip past the last row", {3, 1}, centre(3), 378.6f, {"timer Blink 0", "draw 3 1 Cube"}, false},
        {"picked, Empty too near",
         {3, 2},
         centre(3),
         centre(3),
         {"timer Blink 0", "draw 3 2 Cube", "caption Jumps 4"},
         false},
        {"picked, Empty in reach",
         {3, 1},
         centre(3),
         centre(3),
         {"timer Blink 0", "draw 3 1 Cube", "draw 3 2 Empty", "draw 3 1 Empty", "draw 3 3 Cube", "caption CubesLeft 31",
          "caption Move 1", "caption Score 10", "caption Jumps 3"},
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        start(0);
        // A negative column leaves the game without a pick, so the press under test is its first.
        if (row.pick.first >= 0)
            press(row.pick.first, row.pick.second);
        // Marked after the pick, so that the expected lines are those of the second press alone.
        const std::size_t mark = view.log.size();
        game.picPano_MouseDown(row.x, row.y);
        EXPECT_EQ(view.since(mark), row.expected);
        EXPECT_EQ(st().selActive, row.pickedAfter);
        // The blink timer runs exactly while a cube is picked, so the two are checked together.
        EXPECT_EQ(view.timer(Timer::Blink), row.pickedAfter ? kBlinkPeriodMs : 0);
    }
}

// The press is rounded to a whole unit first and then divided by the cell size. 52.5 rounds to 52
// and stays in cell 0, 53.5 rounds to 54 and is in cell 1, and 107.5 rounds to 108 and is in cell
// 2.
TEST_F(GameFixture, PressesMapToCellsRoundingHalfToEven)
{
    // Cell c spans c * 54 - 0.5 to (c + 1) * 54 - 0.5.
    const std::pair<float, int> rows[] = {{-0.5f, 0},  {53.49f, 0}, {53.5f, 1}, {52.5f, 0},
                                          {106.5f, 1}, {107.5f, 2}, {377.4f, 6}};
    for (const auto& [x, col] : rows) {
        SCOPED_TRACE(x);
        start(0);
        // This y is 135, the middle of row 2, so only x decides the cell. The row has no void
        // cells, so every column in the table can be picked.
        game.picPano_MouseDown(x, 3 * 54 + 27 - 54); // row 2, all cubes
        ASSERT_TRUE(st().selActive);
        EXPECT_EQ(st().selCol(), col);
        EXPECT_EQ(st().selRow(), 2);
    }
    start(0);
    game.picPano_MouseDown(-0.6f, 2 * 54.f); // rounds to -1: off the board
    EXPECT_FALSE(st().selActive);
}

TEST_F(GameFixture, PickedCubeBlinksAndIsReleasedInItsCubeLook)
{
    start(0);
    press(3, 5);
    EXPECT_EQ(view.look(3, 5), Look::Lit);
    // The ticks are called by hand, so the test waits for nothing. Each one swaps the two looks,
    // and the second leaves the cube lit for the jump below.
    game.tmrSelSqr_Timer();
    EXPECT_EQ(view.look(3, 5), Look::Cube);
    game.tmrSelSqr_Timer();
    EXPECT_EQ(view.look(3, 5), Look::Lit);
    // A jump made while the cube is lit leaves no lit cell behind.
    press(3, 3);
    EXPECT_FALSE(st().blinkOn);
    // Goes through every recorded cell, not only the three the jump touched.
    for (const auto& [cell, look] : view.cells)
        EXPECT_NE(look, Look::Lit) << cell.first << "," << cell.second;
    EXPECT_EQ(view.look(3, 3), Look::Cube);
    EXPECT_EQ(view.look(3, 4), Look::Empty);
    EXPECT_EQ(view.look(3, 5), Look::Empty);
}

TEST_F(GameFixture, NewGamesStartFromScratch)
{
    start(0);
    jump(3, 1, 3, 3);
    // Leaves a pick and its blink timer behind, along with a changed board, count and score, so
    // that the next start has all of them to clear.
    press(2, 2);
    start(0);
    EXPECT_EQ(st().cubesLeft, 32);
    EXPECT_EQ(st().moveCount, 0);
    EXPECT_EQ(st().score, 0);
    EXPECT_FALSE(st().selActive);
    EXPECT_EQ(view.timer(Timer::Blink), 0);
    EXPECT_EQ(view.caption(Caption::Move), "0");
    EXPECT_EQ(view.caption(Caption::CubesLeft), "32");
}

TEST_F(GameFixture, LevelSettingsThatNameNoLevelChangeNothing)
{
    start(2);
    // No level has the number 3, so level 2 stays in force. Its side is 21, which makes lastRow
    // 20.
    game.applySettings("3", "1");
    game.StartGame();
    EXPECT_EQ(st().lastRow, 20);
    EXPECT_EQ(view.checkedLevel, 2);
    EXPECT_EQ(view.caption(Caption::CubesLeft), "376");

    game.applySettings("abc", "1"); // not a number: level 0
    game.StartGame();
    EXPECT_EQ(st().lastRow, 6);
    EXPECT_EQ(st().levelTag, "нач.");
}

TEST_F(GameFixture, GameStartWithNoLevelOrColorEverAppliedPlaysTheDefaults)
{
    for (const char* level : {"", "7"}) {
        // A new view and game for each text, so that no level or color is carried over from the
        // round before.
        RecordingView freshView;
        Game fresh(freshView, [] { return 0; });
        fresh.applySettings(level, "");
        // Applying the settings checks no level here. StartGame is what falls back to level 0 and
        // checks it.
        EXPECT_EQ(freshView.checkedLevel, -1);
        EXPECT_EQ(fresh.state().palette, Palette{}); // black until a color is applied
        fresh.StartGame();
        EXPECT_EQ(fresh.state().lastRow, 6);
        EXPECT_EQ(freshView.caption(Caption::CubesLeft), "32");
        EXPECT_EQ(freshView.checkedLevel, 0);
        EXPECT_EQ(fresh.state().palette, makePalette(kDefaultColorScheme)); // not a black board
        EXPECT_EQ(freshView.checkedColor, kDefaultColorScheme);
    }
}

TEST_F(GameFixture, RestoredGameKeepsItsFiguresForOneStart)
{
    start(0);
    press(3, 1); // a pick in the game being replaced
    RestoredGame restored;
    // The last row of a board of side 21, to match the level 2 layout set next.
    restored.lastRow = 20;
    restored.layout = makeLayout(levels()[2]);
    // A second hole besides the centre at 10,10, so that the restored board differs from a new one
    // by one cube.
    restored.layout.set(10, 8, static_cast<std::uint8_t>(CellState::Empty));
    restored.layout.set(0, 0, 7); // a damaged cell value
    restored.score = 250;
    restored.moveCount = 15;
    restored.clock.clockMin = 5;
    restored.clock.timeText = "0:05:17";
    // Restored under a Level setting that names another level, or none.
    restored.levelText = "2";
    game.applySettings("", "1");
    game.restore(restored);

    // The flag has to be down once the restored game is on, or the next start would take the saved
    // figures again.
    EXPECT_FALSE(st().restoring);
    EXPECT_FALSE(st().selActive);
    EXPECT_EQ(view.timer(Timer::Blink), 0);
    EXPECT_EQ(st().cellSize, 18);
    EXPECT_EQ(st().levelTag, "про.");
    EXPECT_EQ(st().score, 250);
    EXPECT_EQ(st().moveCount, 15);
    // One less than the level's 376, for the hole at 10,8. The damaged cell becomes Void and is
    // not counted as a cube.
    EXPECT_EQ(st().cubesLeft, 375);
    EXPECT_EQ(st().board.at(0, 0), CellState::Void);
    EXPECT_EQ(st().clock.clockMin, 5);
    EXPECT_EQ(view.caption(Caption::Score), "250");
    EXPECT_EQ(view.caption(Caption::Move), "15");
    // The saved text is shown as it is, though its form differs from the 00:00 of a new game.
    EXPECT_EQ(view.caption(Caption::Time), "0:05:17");
    EXPECT_EQ(view.caption(Caption::CubesLeft), "375");

    // The next start is a plain new game again.
    game.applySettings("2", "1");
    game.StartGame();
    // The base score of level 2, not the restored 250.
    EXPECT_EQ(st().score, 100);
    EXPECT_EQ(st().moveCount, 0);
    EXPECT_EQ(st().cubesLeft, 376);
    EXPECT_EQ(view.caption(Caption::Time), "00:00");
}

TEST_F(GameFixture, CountersSaturateInsteadOfOverflowing)
{
    startFromPicture({"CCE", "...", "..."}, INT32_MAX);
    jump(0, 0, 2, 0);
    EXPECT_EQ(st().score, INT32_MAX - 10); // the jump saturates, the penalty takes 10
    // The game is over at once, and two cubes cost 20 where only 5 can be taken off before the
    // minimum, so the score stops there instead of wrapping round to a large positive one.
    startFromPicture({"C.C", "...", "..."}, INT32_MIN + 5);
    EXPECT_EQ(st().score, INT32_MIN);
}

TEST_F(GameFixture, StopGameLeavesTheWindowIdle)
{
    start(0);
    press(3, 1);
    const std::size_t mark = view.log.size();
    game.StopGame();
    const Lines got = view.since(mark);
    // Only the first two lines have a fixed order; the rest may come in any order and are checked
    // through the view's values below. The assertion also guards the two index reads.
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(got[0], "clear");
    EXPECT_EQ(got[1], "save off");
    EXPECT_FALSE(st().inGame);
    EXPECT_EQ(view.timer(Timer::Clock), 0);
    EXPECT_EQ(view.timer(Timer::Blink), 0);
    EXPECT_EQ(view.caption(Caption::CubesLeft), "0");
    EXPECT_EQ(view.caption(Caption::Time), "00:00");
    // The centre is Empty in a game of this level, so Void here shows that the board itself was
    // cleared and not just the window.
    EXPECT_EQ(st().board.at(3, 3), CellState::Void);
}

TEST_F(GameFixture, StopGameCancelsTheRecordsDelayOfAnEndedGame)
{
    startFromPicture({"CCE", "...", "..."});
    jump(0, 0, 2, 0); // the last jump: the records delay starts
    ASSERT_EQ(view.timer(Timer::GameEnd), kEndGameDelayMs);
    // The delay belongs to the ended game. If it kept running, it would go off after that game had
    // been dropped.
    game.StopGame();
    EXPECT_EQ(view.timer(Timer::GameEnd), 0);
}

TEST_F(GameFixture, RedrawShowsTheBoardAsItStandsAndNothingWhenIdle)
{
    game.redrawCells();
    EXPECT_TRUE(view.cells.empty()); // no game yet
    start(0);
    jump(3, 1, 3, 3);
    press(2, 2);
    // Forgets what was drawn so far, so that the cells found below can only come from the redraw.
    view.cells.clear();
    const std::size_t mark = view.log.size();
    game.redrawCells();
    EXPECT_EQ(view.cells.size(), 49u);
    // The pick is still on, and a redraw has to show it lit rather than as a plain cube.
    EXPECT_EQ(view.look(2, 2), Look::Lit);
    EXPECT_EQ(view.look(3, 1), Look::Empty);
    // rfind with position 0 can only match at the start of the line, so it returns 0 exactly when
    // the line begins with the given text.
    for (const std::string& line : view.since(mark))
        EXPECT_EQ(line.rfind("draw ", 0), 0u) << line; // no count, no timer, no caption

    game.StopGame();
    view.cells.clear();
    game.redrawCells();
    EXPECT_TRUE(view.cells.empty());
}

TEST_F(GameFixture, EveryNewGameStartsFromItsLevelsOwnLayout)
{
    // A Level setting that cannot be applied ("", "3") keeps the level
    // applied last, but never the board or the score of the last game.
    start(1);
    jump(6, 4, 6, 6);
    RestoredGame restored;
    // A 3 by 3 board, a side that no level has. A start that reused it would show at once as a
    // lastRow of 2.
    restored.lastRow = 2;
    restored.layout = layoutFromPicture({"CCE", "...", "..."});
    restored.score = 20;
    restored.levelText = "0";
    game.restore(restored);
    // All the texts are applied to the same game in turn, so each start also follows an earlier
    // one that had an unreadable setting.
    for (const char* unreadable : {"", "3", "", "x"}) {
        SCOPED_TRACE(unreadable);
        game.applySettings(unreadable, "1");
        game.StartGame();
        EXPECT_EQ(st().lastRow, 6);
        EXPECT_EQ(st().cubesLeft, 32);
        EXPECT_EQ(st().score, 0);
        EXPECT_EQ(view.caption(Caption::Score), "0");
        EXPECT_EQ(st().layout, makeLayout(levels()[0]));
    }
    game.applySettings("2", "1");
    game.StartGame();
    // Level 2 was applied last, so it is kept, and its figures are those of a new game.
    game.applySettings("", "1");
    game.StartGame();
    EXPECT_EQ(st().cubesLeft, 376);
    EXPECT_EQ(st().score, 100);
}

namespace {

// The jumps counted the plain way: every cube, every direction along a row
// or a column, over a cube into an empty cell.
int jumpsOneByOne(const Board& board)
{
    int n = 0;
    for (int r = 0; r < board.side(); ++r) {
        for (int c = 0; c < board.side(); ++c) {
            if (board.at(c, r) != CellState::Cube)
                continue;
            // Steps of one cell as column and row. Naming the type of the first pair lets the
            // others be written as plain braces.
            for (const auto& [dc, dr] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
                // The target is checked first, so at() is not asked for a cell off the board. The
                // middle cell lies between two cells on the board and needs no check of its own.
                if (board.contains(c + 2 * dc, r + 2 * dr) && board.at(c + dc, r + dr) == CellState::Cube
                    && board.at(c + 2 * dc, r + 2 * dr) == CellState::Empty)
                    ++n;
            }
        }
    }
    return n;
}

} // namespace

TEST(CountJumps, AgreesWithCountingEachCubeOnRandomBoards)
{
    // A fixed seed gives the same boards on each run, so a failure can be repeated from the side
    // and round in its message.
    std::uint32_t seed = 12345;
    // A linear congruential generator on 32 bits, where unsigned overflow simply wraps. The shift
    // drops the low bits, which repeat after short periods in such a generator.
    const auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    // Sides 1 and 2 are too small for any jump and 3 is the smallest that can hold one; 7, 13 and
    // 21 are the sides of the levels.
    for (const int side : {1, 2, 3, 7, 13, 21}) {
        for (int round = 0; round < 200; ++round) {
            Board board(side, CellState::Void);
            for (int r = 0; r < side; ++r) {
                for (int c = 0; c < side; ++c)
                    board.set(c, r, static_cast<CellState>(next() % 3));
            }
            ASSERT_EQ(countJumps(board), jumpsOneByOne(board)) << "side " << side << ", round " << round;
        }
    }
}
