// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

// The window's paths a player waits on, on the largest board, in a shown
// window on the offscreen platform: a pick and a jump from the mouse press
// to the repainted window, the whole board drawn, a new game and the
// restore of a saved game, each beside a bare Qt window doing the same
// visible work (BareWindow), in alternating blocks; and when each of the
// window's three timers fires against its designed period. A table of the
// game's times, the bare window's and their ratio closes the run. Run with
//   build-bench/bench/ui_bench
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTimerEvent>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "BeginnerSolution.h"
#include "BoardPoints.h"
#include "BoardSurface.h"
#include "Palette.h"
#include "PanoControls.h"
#include "SavedGame.h"
#include "Settings.h"
#include "UiStyle.h"
#include "frmPano.h"

using namespace kubaro;

namespace {

// A shown main window at level 2 over a store of its own, as a player has it.
struct ShownWindow {
    QTemporaryDir dir;
    SettingsStore store{dir.filePath(QStringLiteral("kubaro.ini"))};
    std::unique_ptr<ui::frmPano> window;
    std::unique_ptr<test::PanoControls> controls;

    ShownWindow()
    {
        if (!saveSetting(store, Setting::Level, "2") || !saveSetting(store, Setting::Color, "1"))
            std::abort();
        window = std::make_unique<ui::frmPano>(store);
        controls = std::make_unique<test::PanoControls>(*window);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            qFatal("the window was never shown");
    }
    // Idle, so that the next command asks nothing.
    void stop() { window->StopGame(); }
};

// A press in the middle of a cell of the board of a level, by default the
// 21 x 21 one, on a widget placed as the board surface.
void pressCell(QWidget* board, int col, int row, int level = 2)
{
    const QPointF at = test::cellCentre(levels()[static_cast<std::size_t>(level)], col, row);
    QMouseEvent press(QEvent::MouseButtonPress, at, board->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(board, &press);
}

void pressCell(const ShownWindow& shown, int col, int row, int level = 2)
{
    pressCell(shown.controls->picPano, col, row, level);
}

// What the player waits for after a command: the events it posted handled
// and the window painted.
void flush()
{
    QCoreApplication::processEvents();
}

// The nanoseconds that work takes.
template <typename Work>
double timed(Work work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
}

// The panel's figures, in the order of the window's Caption.
constexpr int kFigures = 5;
using Figures = std::array<QString, kFigures>;

Figures figuresOf(const ShownWindow& shown)
{
    const test::PanoControls& c = *shown.controls;
    return {c.lblSqr->text(), c.lblSum->text(), c.lblHod->text(), c.lblVar->text(), c.lblTime->text()};
}

// The looks of the cells of the window's board, row by row.
std::vector<Look> looksOf(const ShownWindow& shown)
{
    const GameState& s = shown.window->state();
    std::vector<Look> looks;
    for (int row = 0; row <= s.lastRow; ++row) {
        for (int col = 0; col <= s.lastCol(); ++col)
            looks.push_back(lookOf(s.board.at(col, row)));
    }
    return looks;
}

// The board of the bare window: an image, copied to the screen where it
// changed.
class BareBoard : public QWidget {
public:
    explicit BareBoard(QWidget* parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    QImage image;
    std::function<void(QPointF)> pressed;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.drawImage(event->rect(), image, event->rect());
    }
    void mousePressEvent(QMouseEvent* event) override { pressed(event->position()); }
};

// The twin of the game's window: a plain Qt window that shows what the game
// shows, at the least it takes. The same size, menu bar and side panel: the
// captions and figures in QLabels of the same geometry, fonts and colors
// (figures that no Tab reaches), the separator, the buttons and the credit
// line; the board an image in a widget of its own, its cells drawn as the
// game draws them; a game to save enables the button and the menu item. No rules, no store of its own: the texts, the
// cells and the file it reads are the game's.
class BareWindow {
public:
    explicit BareWindow(const ShownWindow& game)
    {
        m_window.setFont(ui::windowFont());
        for (const char* menu : {"&Игра", "&Настройки", "?"})
            m_window.menuBar()->addMenu(QString::fromUtf8(menu))->addAction(QStringLiteral("-"));
        m_saveItem = m_window.menuBar()->actions().constFirst()->menu()->addAction(QStringLiteral("Сохранить игру"));
        auto* client = new QWidget(&m_window);
        client->setFixedSize(ui::twipsRect(0, 0, ui::kPanoClientWidth, ui::kPanoClientHeight).size());
        m_window.setCentralWidget(client);

        m_board = new BareBoard(client);
        m_board->setGeometry(ui::BoardSurface::placement(m_level));
        m_board->image = QImage(m_board->size(), QImage::Format_RGB32);
        m_board->image.fill(Qt::black);
        m_board->pressed = [this](QPointF at) { press(at); };

        auto* panel = new QFrame(client);
        panel->setFrameStyle(QFrame::Box | QFrame::Sunken);
        panel->setGeometry(ui::twipsRect(5820, -40, 1980, 5828));
        const test::PanoControls& c = *game.controls;
        const ui::PanelFigure* const shown[kFigures] = {c.lblSqr, c.lblSum, c.lblHod, c.lblVar, c.lblTime};
        const char* const captions[kFigures] = {"Кубиков осталось:", "Счёт:", "Ход:", "Вариантов:", "Время:"};
        for (int i = 0; i < kFigures; ++i) {
            const int top = 120 + 480 * i;
            label(panel, QString::fromUtf8(captions[i]), ui::twipsRect(45, top, 1905, 255), ui::windowFont());
            m_figures[static_cast<std::size_t>(i)] =
                label(panel, shown[i]->text(), ui::twipsRect(45, top + 240, 1905, 255), ui::windowFont(true));
            m_figures[static_cast<std::size_t>(i)]->setPalette(shown[i]->palette());
        }
        auto* separator = new QFrame(panel);
        separator->setFrameStyle(QFrame::HLine | QFrame::Sunken);
        separator->setGeometry(ui::twipsRect(15, 3810, 1940, 30));
        int top = 4560;
        for (const char* caption : {"Новая игра", "Сохранить игру", "Загрузить игру"}) {
            auto* button = new QPushButton(QString::fromUtf8(caption), panel);
            button->setGeometry(ui::twipsRect(140, top, 1695, 300));
            if (top == 4920)
                m_saveButton = button;
            top += 360;
        }
        label(panel, QStringLiteral("Kubaro для Linux, 2026"), ui::twipsRect(120, 5660, 1695, 255), ui::creditFont());

        m_blink.setTimerType(Qt::PreciseTimer);
        m_blink.setInterval(600);
        m_clock.setTimerType(Qt::PreciseTimer);
        m_clock.setInterval(100);
        m_window.show();
        if (!QTest::qWaitForWindowExposed(&m_window))
            qFatal("the bare window was never shown");
    }

    QWidget* board() const { return m_board; }

    // Cells in one painter, then one repaint of them.
    void drawCells(const std::vector<std::pair<QPoint, CellColors>>& cells)
    {
        QPainter painter(&m_board->image);
        QRect drawn;
        for (const auto& [at, colors] : cells)
            drawn |= drawCell(painter, at.x(), at.y(), colors);
        painter.end();
        m_board->update(drawn);
    }
    void drawBoard(const std::vector<Look>& looks)
    {
        QPainter painter(&m_board->image);
        auto look = looks.begin(); // row by row
        for (int row = 0; row < m_level.side; ++row) {
            for (int col = 0; col < m_level.side; ++col)
                drawCell(painter, col, row, colorsOf(*look++, palette));
        }
        painter.end();
        m_board->update();
    }
    void clearBoard()
    {
        m_board->image.fill(Qt::black);
        m_board->update();
    }
    void show(const Figures& figures)
    {
        for (std::size_t i = 0; i < figures.size(); ++i)
            m_figures[i]->setText(figures[i]);
    }
    // A game to save or none: the button and the menu item.
    void setSaveEnabled(bool enabled)
    {
        m_saveButton->setEnabled(enabled);
        m_saveItem->setEnabled(enabled);
    }
    void startClock() { m_clock.start(); }
    void stopClock() { m_clock.stop(); }

    // What a pick and a jump show: a pick lights the cube and starts its
    // blink; the jump puts the cube back, empties the two cells it leaves
    // and fills the one it reaches, and shows the figures after it.
    Figures afterPick;
    Figures afterJump;
    Palette palette;
    bool picked() const { return m_picked.has_value(); }
    void drop() { m_picked.reset(); }

private:
    static QLabel* label(QWidget* panel, const QString& text, const QRect& where, const QFont& font)
    {
        auto* label = new QLabel(text, panel);
        label->setGeometry(where);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        label->setFont(font);
        label->setTextFormat(Qt::PlainText);
        return label;
    }

    int edge(double units) const { return static_cast<int>(std::lround(units * m_level.surfaceSize / m_level.scale)); }

    QRect drawCell(QPainter& painter, int col, int row, const CellColors& colors) const
    {
        const int size = m_level.cellSize;
        const QRect cell(QPoint(edge(col * size), edge(row * size)),
                         QPoint(edge((col + 1) * size) - 1, edge((row + 1) * size) - 1));
        const int bevel = std::min(std::max(1, edge(1)), cell.width() / 2);
        const auto color = [](Rgb rgb) { return QColor(rgb.red, rgb.green, rgb.blue); };
        painter.fillRect(cell, color(colors.fill));
        painter.fillRect(QRect(cell.left(), cell.top(), cell.width(), bevel), color(colors.topLeft));
        painter.fillRect(QRect(cell.left(), cell.top(), bevel, cell.height()), color(colors.topLeft));
        painter.fillRect(QRect(cell.left(), cell.bottom() - bevel + 1, cell.width(), bevel), color(colors.bottomRight));
        painter.fillRect(QRect(cell.right() - bevel + 1, cell.top(), bevel, cell.height()), color(colors.bottomRight));
        return cell;
    }

    void press(QPointF at)
    {
        const double cellPixels = m_level.cellSize * m_level.surfaceSize / m_level.scale;
        const QPoint cell(static_cast<int>(at.x() / cellPixels), static_cast<int>(at.y() / cellPixels));
        if (!m_picked) {
            m_picked = cell;
            m_blink.start();
            drawCells({{cell, colorsOf(Look::Lit, palette)}});
            show(afterPick);
            return;
        }
        m_blink.stop();
        const QPoint from = *m_picked;
        m_picked.reset();
        drawCells({{(from + cell) / 2, colorsOf(Look::Empty, palette)},
                   {from, colorsOf(Look::Empty, palette)},
                   {cell, colorsOf(Look::Cube, palette)}});
        show(afterJump);
    }

    const LevelSpec& m_level = levels()[2];
    QMainWindow m_window;
    BareBoard* m_board = nullptr;
    std::array<QLabel*, kFigures> m_figures{};
    QPushButton* m_saveButton = nullptr;
    QAction* m_saveItem = nullptr;
    std::optional<QPoint> m_picked;
    QTimer m_blink;
    QTimer m_clock;
};

// Each path of the game and of its twin: their mean times in microseconds
// and the median ratio of their blocks, for the summary at the end; and of
// the game's time, what its calls to the store take, timed alone beside.
struct Comparison {
    std::string path;
    double game = 0;
    double bare = 0;
    double ratio = 0;
    double store = 0;
};
std::vector<Comparison>& comparisons()
{
    static std::vector<Comparison> all;
    return all;
}

// Rounds of the game's path and of the twin's in alternating blocks, in one
// process: each benchmark iteration is a block of each, the one or the
// other first by turns. Each round does its own untimed setup and gives the
// nanoseconds of its path. The time reported is the game's per round; the
// counters give the twin's and the median of the blocks' ratios.
constexpr int kBlock = 200;

template <typename GameRound, typename BareRound>
void compare(benchmark::State& state, const char* path, GameRound gameRound, BareRound bareRound)
{
    double gameTotal = 0;
    double bareTotal = 0;
    std::vector<double> ratios;
    bool gameFirst = true;
    for (auto _ : state) {
        double game = 0;
        double bare = 0;
        for (int turn = 0; turn < 2; ++turn) {
            const bool gameTurn = (turn == 0) == gameFirst;
            for (int round = 0; round < kBlock; ++round)
                (gameTurn ? game : bare) += gameTurn ? gameRound() : bareRound();
        }
        gameFirst = !gameFirst;
        gameTotal += game;
        bareTotal += bare;
        ratios.push_back(game / bare);
        state.SetIterationTime(game / kBlock / 1e9);
    }
    std::sort(ratios.begin(), ratios.end());
    const double rounds = static_cast<double>(ratios.size()) * kBlock;
    Comparison done{path, gameTotal / rounds / 1000, bareTotal / rounds / 1000, ratios[ratios.size() / 2]};
    state.counters["bare us"] = done.bare;
    state.counters["ratio"] = done.ratio;
    comparisons().push_back(done);
}

// A pick and a jump into the centre, from the press to the repainted window.
void pickAndJumpLevel2(benchmark::State& state)
{
    ShownWindow shown;
    shown.controls->mnuNewG->trigger();
    const std::vector<Look> start = looksOf(shown);
    BareWindow bare(shown);
    bare.palette = shown.window->state().palette;
    bare.show(figuresOf(shown));
    pressCell(shown, 10, 8);
    bare.afterPick = figuresOf(shown);
    pressCell(shown, 10, 10);
    bare.afterJump = figuresOf(shown);
    const Figures before = [&] {
        shown.stop();
        shown.controls->mnuNewG->trigger();
        return figuresOf(shown);
    }();
    compare(
        state, "pick + jump",
        [&] {
            shown.stop();
            shown.controls->mnuNewG->trigger();
            flush();
            return timed([&] {
                pressCell(shown, 10, 8);  // pick
                pressCell(shown, 10, 10); // jump into the centre
                flush();
            });
        },
        [&] {
            bare.drop();
            bare.drawBoard(start);
            bare.show(before);
            flush();
            return timed([&] {
                pressCell(bare.board(), 10, 8);
                pressCell(bare.board(), 10, 10);
                flush();
            });
        });
    if (shown.window->state().moveCount != 1 || bare.picked())
        state.SkipWithError("the jump was not made");
}
BENCHMARK(pickAndJumpLevel2)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(10)->Repetitions(3);

// All 441 cells of the board drawn into the retained image and repainted,
// as a new game, a restore or a color change draws them.
void drawWholeBoardLevel2(benchmark::State& state)
{
    ShownWindow shown;
    BareWindow bare(shown);
    ui::BoardSurface& surface = *shown.controls->picPano;
    const LevelSpec& level = levels()[2];
    const CellColors colors{{128, 128, 255}, {255, 255, 255}, {0, 0, 128}};
    std::vector<std::pair<QPoint, CellColors>> cells;
    for (int row = 0; row < level.side; ++row) {
        for (int col = 0; col < level.side; ++col)
            cells.emplace_back(QPoint(col, row), colors);
    }
    compare(
        state, "whole board",
        [&] {
            return timed([&] {
                surface.beginCells();
                for (int row = 0; row < level.side; ++row) {
                    for (int col = 0; col < level.side; ++col)
                        surface.drawCell(col, row, level.cellSize, colors);
                }
                surface.endCells();
                flush();
            });
        },
        [&] {
            return timed([&] {
                bare.drawCells(cells);
                flush();
            });
        });
}
BENCHMARK(drawWholeBoardLevel2)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(10);

// The store's file, read whole: what the twin reads where the game reads
// its settings or its saved game.
void readWhole(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.readAll().isEmpty())
        qFatal("the store's file cannot be read");
}

// What the store's calls on a path take, in microseconds, on the last
// comparison's row: the mean of rounds timed alone.
template <typename Calls>
void timeStore(benchmark::State& state, Calls calls)
{
    constexpr int kRounds = 2000;
    double total = 0;
    for (int round = 0; round < kRounds; ++round)
        total += timed(calls);
    comparisons().back().store = total / kRounds / 1000;
    state.counters["store us"] = comparisons().back().store;
}

// A game begun from an idle window by one of its buttons, beside the bare
// window doing what the player sees of it: the store file read, the board
// drawn as the game drew it, the figures shown, the clock started and the
// save enabled.
void compareFromIdle(benchmark::State& state, const char* path, ShownWindow& shown, BareWindow& bare,
                     const Figures& idle, const Figures& after, QPushButton& button)
{
    const std::vector<Look> looks = looksOf(shown);
    bare.palette = shown.window->state().palette;
    const QString file = shown.store.filePath();
    compare(
        state, path,
        [&] {
            shown.stop();
            flush();
            return timed([&] {
                button.click();
                flush();
            });
        },
        [&] {
            bare.stopClock();
            bare.clearBoard();
            bare.show(idle);
            bare.setSaveEnabled(false);
            flush();
            return timed([&] {
                readWhole(file);
                bare.drawBoard(looks);
                bare.show(after);
                bare.startClock();
                bare.setSaveEnabled(true);
                flush();
            });
        });
}

// "Новая игра" from an idle window: the settings read, the board laid out
// and drawn, the figures shown.
void newGameLevel2(benchmark::State& state)
{
    ShownWindow shown;
    BareWindow bare(shown);
    const Figures idle = figuresOf(shown);
    shown.controls->cmdGameN->click();
    const Figures started = figuresOf(shown);
    compareFromIdle(state, "new game", shown, bare, idle, started, *shown.controls->cmdGameN);
    timeStore(state, [&] { benchmark::DoNotOptimize(readSettings(shown.store)); });
    if (!shown.window->state().inGame)
        state.SkipWithError("no game started");
}
BENCHMARK(newGameLevel2)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(10);

// "Загрузить игру" from an idle window: a saved 21 x 21 game read, checked,
// restored and drawn.
void restoreLevel2(benchmark::State& state)
{
    ShownWindow shown;
    BareWindow bare(shown);
    const Figures idle = figuresOf(shown);
    shown.controls->cmdGameN->click();
    pressCell(shown, 10, 8);
    pressCell(shown, 10, 10);
    shown.controls->cmdGameS->click();
    shown.stop();
    shown.controls->cmdGameL->click();
    const Figures restored = figuresOf(shown);
    compareFromIdle(state, "restore", shown, bare, idle, restored, *shown.controls->cmdGameL);
    timeStore(state, [&] {
        benchmark::DoNotOptimize(readSavedGame(shown.store));
        benchmark::DoNotOptimize(saveSetting(shown.store, Setting::Level, "2"));
        benchmark::DoNotOptimize(readSettings(shown.store));
    });
    if (shown.window->state().moveCount != 1)
        state.SkipWithError("the saved game was not restored");
}
BENCHMARK(restoreLevel2)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(10);

// The heap over many games, each won, recorded under a name typed into the
// name entry, answered with another game, and followed by a look at the
// records window: the bytes that malloc counts in use (mallinfo2) after
// the first 100 games, and how many more after 500 and after all of them.
// glibc counts the freed blocks that it keeps for reuse in each thread's
// cache (tcache) as in use, up to seven of each size, so the count creeps
// towards that bound; with GLIBC_TUNABLES=glibc.malloc.tcache_count=0 it
// counts the live blocks alone.
void heapOverGames(benchmark::State& state)
{
    ShownWindow shown;
    if (!saveSetting(shown.store, Setting::Level, "0"))
        std::abort();
    int names = 0;
    QTimer answer; // each dialog as a player answers it
    answer.setInterval(0);
    QObject::connect(&answer, &QTimer::timeout, [&names] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog || !dialog->isVisible())
            return;
        const QString name = dialog->objectName();
        if (name == QLatin1String("frmName")) {
            dialog->findChild<QLineEdit*>(QStringLiteral("txtName"))
                ->insert(QStringLiteral("Игрок %1").arg(++names % 7));
            dialog->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        } else if (name == QLatin1String("frmNewG")) {
            dialog->findChild<QPushButton*>(QStringLiteral("cmdYes"))->click();
        } else {
            dialog->close();
        }
    });
    answer.start();
    const auto inUse = [] { return static_cast<double>(mallinfo2().uordblks) / 1024; };
    const int games = static_cast<int>(state.range(0));
    std::map<int, double> kb;
    shown.stop();
    shown.controls->mnuNewG->trigger();
    for (auto _ : state) {
        for (int game = 1; game <= games; ++game) {
            for (const test::Jump& jump : test::kBeginnerSolution) {
                pressCell(shown, jump.fromCol, jump.fromRow, 0);
                pressCell(shown, jump.toCol, jump.toRow, 0);
            }
            shown.controls->tmrEndG->start(0); // the records update now, not after its delay
            while (!shown.window->state().inGame)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            shown.controls->mnuRecords->trigger();
            flush();
            if (game == 100 || game == 500 || game == games)
                kb[game] = inUse();
        }
    }
    if (names != games)
        state.SkipWithError("not every result was recorded under a name");
    state.counters["KB at 100"] = kb[100];
    state.counters["KB more at 500"] = kb[500] - kb[100];
    state.counters["KB more at end"] = kb[games] - kb[100];
}
BENCHMARK(heapOverGames)->Arg(1500)->Iterations(1)->Unit(benchmark::kSecond);

// When a timer of the window fires: the time of each of its timer events
// from the mark, seen before the timer hands the event on.
class TimerWatch : public QObject {
public:
    // swallow: the event goes no further and the timer stops, so that
    // nothing that the tick would run (a records update) runs.
    TimerWatch(QTimer& timer, bool swallow)
        : m_timer(timer)
        , m_swallow(swallow)
    {
        m_timer.installEventFilter(this);
    }
    ~TimerWatch() override { m_timer.removeEventFilter(this); }

    void mark() { m_since.start(); }
    // Waits for the next fire and gives its time from the mark in ms.
    double next()
    {
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, &m_loop, [this] { m_loop.exit(1); });
        guard.start(5 * m_timer.interval() + 1000);
        if (m_loop.exec() != 0)
            return -1;
        return m_fired;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_timer && event->type() == QEvent::Timer
            && static_cast<QTimerEvent*>(event)->timerId() == m_timer.timerId()) {
            m_fired = static_cast<double>(m_since.nsecsElapsed()) / 1e6;
            m_loop.exit(0);
            if (m_swallow) {
                m_timer.stop();
                return true;
            }
        }
        return false;
    }

private:
    QTimer& m_timer;
    bool m_swallow;
    QElapsedTimer m_since;
    QEventLoop m_loop;
    double m_fired = 0;
};

// Fires of a timer of the given period, counted from its start: each
// iteration's time is the interval from the fire before; the counters give
// the shortest and longest interval and how far the fires came before
// (negative) or after their times on the period's schedule, all in ms.
class Fires {
public:
    // oneShot: each fire is counted from a start of its own.
    Fires(double period, bool oneShot)
        : m_period(period)
        , m_oneShot(oneShot)
    {
    }
    bool add(benchmark::State& state, double fired)
    {
        if (fired < 0) {
            state.SkipWithError("the timer never fired");
            return false;
        }
        const double since = m_oneShot ? 0 : m_last;
        const double due = m_oneShot ? m_period : m_period * static_cast<double>(m_offsets.size() + 1);
        m_intervals.push_back(fired - since);
        m_offsets.push_back(fired - due);
        m_last = fired;
        state.SetIterationTime(m_intervals.back() / 1000);
        return true;
    }
    void report(benchmark::State& state) const
    {
        if (m_intervals.empty())
            return;
        const auto [shortest, longest] = std::minmax_element(m_intervals.begin(), m_intervals.end());
        const auto [soonest, latest] = std::minmax_element(m_offsets.begin(), m_offsets.end());
        state.counters["period"] = m_period;
        state.counters["shortest"] = *shortest;
        state.counters["longest"] = *longest;
        state.counters["off soonest"] = *soonest;
        state.counters["off latest"] = *latest;
    }

private:
    double m_period;
    bool m_oneShot;
    double m_last = 0;
    std::vector<double> m_intervals;
    std::vector<double> m_offsets;
};

QTimer& windowTimer(const ShownWindow& shown, const char* name)
{
    auto* timer = shown.window->findChild<QTimer*>(QString::fromLatin1(name));
    if (!timer)
        qFatal("the window has no timer %s", name);
    return *timer;
}

// tmrEndG: from the last jump of a won beginner's game to the timer's fire
// (the records update itself is not run).
void endOfGameTimer(benchmark::State& state)
{
    ShownWindow shown;
    if (!saveSetting(shown.store, Setting::Level, "0"))
        std::abort();
    TimerWatch watch(windowTimer(shown, "tmrEndG"), true);
    Fires fires(1500, true);
    for (auto _ : state) {
        shown.stop();
        shown.controls->mnuNewG->trigger();
        for (const test::Jump& jump : test::kBeginnerSolution) {
            pressCell(shown, jump.fromCol, jump.fromRow, 0);
            pressCell(shown, jump.toCol, jump.toRow, 0);
        }
        watch.mark(); // the game is over: the timer has just been started
        if (!fires.add(state, watch.next()))
            break;
    }
    fires.report(state);
}
BENCHMARK(endOfGameTimer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

// tmrSelSqr: the blink of a picked cube, each fire from the one before (the
// first from the pick).
void blinkTimer(benchmark::State& state)
{
    ShownWindow shown;
    shown.controls->cmdGameN->click();
    TimerWatch watch(windowTimer(shown, "tmrSelSqr"), false);
    pressCell(shown, 10, 8);
    watch.mark();
    Fires fires(600, false);
    for (auto _ : state) {
        if (!fires.add(state, watch.next()))
            break;
    }
    fires.report(state);
}
BENCHMARK(blinkTimer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

// tmrClock: the clock's poll, each fire from the one before (the first from
// the start of the game).
void clockTimer(benchmark::State& state)
{
    ShownWindow shown;
    TimerWatch watch(windowTimer(shown, "tmrClock"), false);
    shown.controls->cmdGameN->click();
    watch.mark();
    Fires fires(100, false);
    for (auto _ : state) {
        if (!fires.add(state, watch.next()))
            break;
    }
    fires.report(state);
}
BENCHMARK(clockTimer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(60);

// The offscreen platform says at every window shown that it has no window
// manager to pass size hints to; the rest is shown as Qt says it.
QtMessageHandler qtMessages = nullptr;
void quietOffscreen(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message != QLatin1String("This plugin does not support propagateSizeHints()"))
        qtMessages(type, context, message);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qtMessages = qInstallMessageHandler(quietOffscreen);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!comparisons().empty()) {
        std::printf("\n%-12s %10s %10s %7s %14s\n", "path", "game us", "bare us", "ratio", "of it store us");
        for (const Comparison& c : comparisons()) {
            char store[16] = "-";
            if (c.store > 0)
                std::snprintf(store, sizeof store, "%.1f", c.store);
            std::printf("%-12s %10.1f %10.1f %7.2f %14s\n", c.path.c_str(), c.game, c.bare, c.ratio, store);
        }
    }
    return 0;
}
