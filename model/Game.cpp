// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#include "Game.h"

#include <cmath>
#include <cstdlib>
#include <utility>

#include "NumberText.h"

namespace kubaro {

namespace {

constexpr std::uint8_t kMaxCellValue = static_cast<std::uint8_t>(CellState::Empty);

std::string twoDigits(std::uint8_t value)
{
    return value <= 9 ? "0" + formatNumber(value) : formatNumber(value);
}

} // namespace

Look lookOf(CellState state)
{
    switch (state) {
    case CellState::Cube: return Look::Cube;
    case CellState::Empty: return Look::Empty;
    case CellState::Void: break;
    }
    return Look::Void;
}

int countJumps(const Board& grid)
{
    // Jumps along rows and columns only; a diagonal jump is allowed but not
    // counted. Each three cells in a line with a cube in the middle hold one
    // jump when one end is a cube and the other empty: the cube at that end
    // jumps to the other. Counted over plain bytes, so that the compiler can
    // do many at a time: a board is counted after every move.
    static_assert(static_cast<int>(CellState::Cube) == 1 && static_cast<int>(CellState::Empty) == 2);
    const int side = grid.side();
    const auto* cells = reinterpret_cast<const std::uint8_t*>(grid.data());
    const auto jump = [](std::uint8_t end1, std::uint8_t middle, std::uint8_t end2) {
        return static_cast<int>(middle == 1) & static_cast<int>((end1 | end2) == 3);
    };
    int n = 0;
    for (int r = 0; r < side; ++r) {
        const std::uint8_t* row = cells + static_cast<std::ptrdiff_t>(r) * side;
        for (int c = 0; c + 2 < side; ++c)
            n += jump(row[c], row[c + 1], row[c + 2]);
    }
    for (int r = 0; r + 2 < side; ++r) {
        const std::uint8_t* top = cells + static_cast<std::ptrdiff_t>(r) * side;
        for (int c = 0; c < side; ++c)
            n += jump(top[c], top[c + side], top[c + 2 * side]);
    }
    return n;
}

Board boardFromLayout(const Layout& layout)
{
    Board board(layout.side(), CellState::Void);
    for (int r = 0; r < layout.side(); ++r) {
        for (int c = 0; c < layout.side(); ++c) {
            const std::uint8_t value = layout.at(c, r);
            if (value <= kMaxCellValue)
                board.set(c, r, static_cast<CellState>(value));
        }
    }
    return board;
}

Game::Game(GameView& view, SecondOfMinute secondOfMinute)
    : m_view(view)
    , m_secondOfMinute(std::move(secondOfMinute))
{
}

void Game::applySettings(const std::string& levelText, const std::string& colorText)
{
    if (!levelText.empty())
        ApplyLevel(levelText);
    if (!colorText.empty())
        ApplyColors(colorText);
    m_state.inGame = false;
    m_state.selActive = false;
    m_state.blinkOn = false;
    m_view.setSaveEnabled(false);
}

void Game::ApplyLevel(const std::string& levelText)
{
    const std::optional<LevelSpec> level = levelFromSetting(levelText);
    if (!level)
        return; // not a level: everything stays as the last level left it

    m_view.checkLevel(level->level);
    m_state.cellSize = level->cellSize;
    m_view.placeBoard(*level);
    if (!m_state.restoring)
        loadLevelLayout(*level);
    m_state.levelTag = std::string(level->tag);
    m_appliedLevel = level->level;
}

void Game::loadLevelLayout(const LevelSpec& level)
{
    m_state.lastRow = level.lastIndex();
    m_state.layout = makeLayout(level);
    m_state.score = level.scoreBase;
}

void Game::ApplyColors(const std::string& colorText)
{
    const std::optional<ColorScheme> scheme = colorSchemeFromSetting(colorText);
    if (!scheme)
        return;
    m_state.palette = makePalette(*scheme);
    m_view.checkColor(*scheme);
    m_colorsApplied = true;
}

void Game::StartGame()
{
    // A Level setting that never named a level (or a store that cannot keep
    // one) leaves nothing to build from; play the first level then. Colors
    // likewise: a black palette would hide the board.
    if (m_appliedLevel < 0)
        ApplyLevel(formatNumber(kDefaultLevel));
    if (!m_colorsApplied)
        ApplyColors(formatNumber(kDefaultColorScheme));
    // Every new game starts from its level's own layout and score base, also
    // when this start's Level setting could not be read and applied.
    if (!m_state.restoring)
        loadLevelLayout(levels()[static_cast<std::size_t>(m_appliedLevel)]);

    ResetGame();
    m_state.inGame = true;
    m_view.setSaveEnabled(true);

    m_state.board = boardFromLayout(m_state.layout); // a damaged cell value stays Void
    for (int r = 0; r <= m_state.lastRow; ++r) {
        for (int c = 0; c <= m_state.lastCol(); ++c)
            m_state.cubesLeft += m_state.board.at(c, r) == CellState::Cube;
    }
    showNumber(Caption::CubesLeft, m_state.cubesLeft);
    showNumber(Caption::Score, m_state.score);
    DrawBoard();
}

void Game::restore(const RestoredGame& game)
{
    // The grid's own level, where the Level setting read back gave another
    // or none (the settings load before a restore has applied it already).
    const std::optional<LevelSpec> level = levelFromSetting(game.levelText);
    if (level && level->level != m_appliedLevel)
        ApplyLevel(game.levelText);
    m_state.restoring = true;
    m_state.lastRow = game.lastRow;
    m_state.layout = game.layout;
    m_state.score = game.score;
    m_state.moveCount = game.moveCount;
    m_state.clock = game.clock;
    showNumber(Caption::Score, m_state.score);
    showNumber(Caption::Move, m_state.moveCount);
    m_view.setCaption(Caption::Time, m_state.clock.timeText);
    StartGame();
}

void Game::ResetGame()
{
    const bool restoring = m_state.restoring;
    // A restore has already filled in the score, move number and time, and
    // shown them; keep them for the one game start that it serves.
    m_view.setCaption(Caption::CubesLeft, "0");
    if (!restoring) {
        m_view.setCaption(Caption::Score, "0");
        m_view.setCaption(Caption::Move, "0");
    }
    m_view.setCaption(Caption::Jumps, "0");
    if (!restoring)
        m_view.setCaption(Caption::Time, "00:00");

    m_view.setTimer(Timer::Blink, 0);
    m_view.setTimer(Timer::Clock, 0);
    m_view.setTimer(Timer::GameEnd, 0);

    if (!restoring) {
        m_state.clock = Clock{};
        m_state.moveCount = 0;
    }
    m_state.cubesLeft = 0;
    m_state.blinkCol = 0;
    m_state.blinkRow = 0;
    m_state.selActive = false;
    m_state.blinkOn = false;

    const int side = m_state.lastRow + 1;
    m_state.board = Board(side, CellState::Void);
    m_state.restoring = false;
    m_boardDrawn = false;
}

void Game::StopGame()
{
    m_view.clearBoard();
    m_state.inGame = false;
    m_view.setSaveEnabled(false);
    ResetGame();
}

std::optional<int> Game::indexAt(float units) const
{
    if (m_state.cellSize <= 0 || !std::isfinite(units))
        return std::nullopt;
    const double rounded = std::nearbyint(static_cast<double>(units)); // half to even
    if (rounded < 0 || rounded > static_cast<double>(m_state.cellSize) * (m_state.lastRow + 1))
        return std::nullopt;
    const int index = static_cast<int>(rounded) / m_state.cellSize;
    // The strip past the last column or row maps to N, which is no cell.
    if (index > m_state.lastRow)
        return std::nullopt;
    return index;
}

std::optional<Game::Cell> Game::cellAt(float x, float y) const
{
    const std::optional<int> col = indexAt(x);
    const std::optional<int> row = indexAt(y);
    if (!col || !row)
        return std::nullopt;
    return Cell{*col, *row};
}

void Game::picPano_MouseDown(float x, float y)
{
    if (!m_state.inGame)
        return;

    // A press off the grid counts as a press on a Void square.
    const std::optional<Cell> cell = cellAt(x, y);
    const CellState pressed = cell ? m_state.board.at(cell->col, cell->row) : CellState::Void;

    if (m_state.selActive) {
        // The second press cancels the pick, even when it lands on a cube.
        m_view.setTimer(Timer::Blink, 0);
        m_state.blinkOn = false;
        ClearSelection(m_state.blinkCol, m_state.blinkRow);
        m_state.selActive = false;
        if (pressed != CellState::Empty)
            return;
        MakeJump(cell->col, cell->row, m_state.selCol(), m_state.selRow());
        CountMoves();
        return;
    }

    if (pressed != CellState::Cube)
        return;
    m_state.blinkOn = true;
    m_state.blinkCol = cell->col;
    m_state.blinkRow = cell->row;
    m_view.setTimer(Timer::Blink, kBlinkPeriodMs);
    DrawSelection(cell->col, cell->row);
    m_state.selActive = true;
    CountMoves();
}

void Game::MakeJump(int targetCol, int targetRow, int sourceCol, int sourceRow)
{
    // A jump goes two cells along a row, a column or a diagonal.
    int middleCol = sourceCol;
    if (targetCol != sourceCol) {
        if (std::abs(targetCol - sourceCol) != 2)
            return;
        middleCol = (targetCol + sourceCol) / 2;
    }
    int middleRow = sourceRow;
    if (targetRow != sourceRow) {
        if (std::abs(targetRow - sourceRow) != 2)
            return;
        middleRow = (targetRow + sourceRow) / 2;
    }
    if (m_state.board.at(middleCol, middleRow) != CellState::Cube)
        return;

    m_view.beginCells();
    m_view.drawCell(middleCol, middleRow, Look::Empty);
    m_view.drawCell(sourceCol, sourceRow, Look::Empty);
    m_view.drawCell(targetCol, targetRow, Look::Cube);
    m_view.endCells();

    setBoardCell(targetCol, targetRow, CellState::Cube);
    setBoardCell(sourceCol, sourceRow, CellState::Empty);
    setBoardCell(middleCol, middleRow, CellState::Empty);

    m_state.cubesLeft = saturatingAdd(m_state.cubesLeft, -1);
    m_state.moveCount = saturatingAdd(m_state.moveCount, 1);
    m_state.score = saturatingAdd(m_state.score, kPointsPerJump);

    showNumber(Caption::CubesLeft, m_state.cubesLeft);
    showNumber(Caption::Move, m_state.moveCount);
    showNumber(Caption::Score, m_state.score);
}

void Game::CountMoves()
{
    const int n = countJumps(m_state.moveGrid());

    if (n > 0) {
        showNumber(Caption::Jumps, n);
        return;
    }

    m_state.inGame = false;
    m_view.setCaption(Caption::Jumps, kNoJumpsText);
    m_state.score = saturatingAdd(m_state.score, -static_cast<std::int64_t>(kPenaltyPerCube) * m_state.cubesLeft);
    showNumber(Caption::Score, m_state.score);
    m_view.setTimer(Timer::Clock, 0);
    m_view.setTimer(Timer::GameEnd, kEndGameDelayMs);
}

void Game::tmrClock_Timer()
{
    // Counts at most one second a tick, however long the tick was held up.
    const int second = m_secondOfMinute();
    if (second == m_state.lastSecond)
        return;
    m_state.lastSecond = second;

    Clock& clock = m_state.clock;
    ++clock.clockSec;
    if (clock.clockSec > 59) {
        clock.clockSec = 0;
        ++clock.clockMin;
    }
    // Tested on every counted tick: a restored time may carry minutes past 59.
    if (clock.clockMin > 59) {
        clock.clockMin = 0;
        ++clock.clockHour; // 255 wraps to 0
    }

    const std::string secText = twoDigits(clock.clockSec);
    const std::string minText = twoDigits(clock.clockMin);
    const std::string hourText = formatNumber(clock.clockHour);
    clock.timeText = hourText + ":" + minText + ":" + secText;
    m_view.setCaption(Caption::Time, clock.timeText);
}

void Game::tmrSelSqr_Timer()
{
    m_state.blinkOn = !m_state.blinkOn;
    DrawSelection(m_state.blinkCol, m_state.blinkRow);
}

void Game::DrawBoard()
{
    drawCells();
    m_boardDrawn = true;
    CountMoves();
    // A restored position may have no jump at all; its game is over already
    // and its clock must not run.
    if (m_state.inGame)
        m_view.setTimer(Timer::Clock, kClockPeriodMs);
}

void Game::drawCells()
{
    m_view.beginCells();
    for (int r = 0; r <= m_state.lastRow; ++r) {
        for (int c = 0; c <= m_state.lastCol(); ++c)
            m_view.drawCell(c, r, lookOf(m_state.board.at(c, r)));
    }
    m_view.endCells();
}

void Game::redrawCells()
{
    if (!m_boardDrawn)
        return; // an idle window shows no board
    drawCells();
    if (m_state.selActive)
        DrawSelection(m_state.blinkCol, m_state.blinkRow);
}

void Game::DrawSelection(int col, int row)
{
    m_view.drawCell(col, row, m_state.blinkOn ? Look::Lit : Look::Cube);
}

void Game::ClearSelection(int col, int row)
{
    m_view.drawCell(col, row, Look::Cube);
}

void Game::setBoardCell(int col, int row, CellState state)
{
    m_state.board.set(col, row, state);
}

void Game::showNumber(Caption caption, long long value)
{
    m_view.setCaption(caption, formatNumber(value));
}

} // namespace kubaro
