// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

// The window's paths a player waits on, on the largest board, in a shown
// window on the offscreen platform: a pick and a jump from the mouse press
// to the cells in the retained image, the whole board drawn, a new game and
// the restore of a saved game; and when each of the window's three timers
// fires against its designed period. Run with
//   build/bench/ui_bench
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTimerEvent>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "BeginnerSolution.h"
#include "BoardPoints.h"
#include "BoardSurface.h"
#include "PanoControls.h"
#include "Settings.h"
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
// 21 x 21 one.
void pressCell(const ShownWindow& shown, int col, int row, int level = 2)
{
    const QPointF at = test::cellCentre(levels()[static_cast<std::size_t>(level)], col, row);
    QMouseEvent press(QEvent::MouseButtonPress, at, shown.controls->picPano->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(shown.controls->picPano, &press);
}

void pickAndJumpLevel2(benchmark::State& state)
{
    ShownWindow shown;
    for (auto _ : state) {
        state.PauseTiming();
        shown.stop();
        shown.controls->mnuNewG->trigger();
        state.ResumeTiming();
        pressCell(shown, 10, 8);  // pick
        pressCell(shown, 10, 10); // jump into the centre
    }
    if (shown.window->state().moveCount != 1)
        state.SkipWithError("the jump was not made");
}
// Each round starts a new game outside the timing, so keep the count of rounds fixed.
BENCHMARK(pickAndJumpLevel2)->Unit(benchmark::kMicrosecond)->Iterations(2000)->Repetitions(3);

// All 441 cells of the board drawn into the retained image, as a new game,
// a restore or a color change draws them.
void drawWholeBoardLevel2(benchmark::State& state)
{
    ShownWindow shown;
    ui::BoardSurface& surface = *shown.controls->picPano;
    const LevelSpec& level = levels()[2];
    const CellColors colors{{128, 128, 255}, {255, 255, 255}, {0, 0, 128}};
    for (auto _ : state) {
        surface.beginCells();
        for (int row = 0; row < level.side; ++row) {
            for (int col = 0; col < level.side; ++col)
                surface.drawCell(col, row, level.cellSize, colors);
        }
        surface.endCells();
    }
}
BENCHMARK(drawWholeBoardLevel2)->Unit(benchmark::kMicrosecond);

// "Новая игра" from an idle window: the settings read, the board laid out
// and drawn, the figures shown.
void newGameLevel2(benchmark::State& state)
{
    ShownWindow shown;
    for (auto _ : state) {
        state.PauseTiming();
        shown.stop();
        state.ResumeTiming();
        shown.controls->cmdGameN->click();
    }
    if (!shown.window->state().inGame)
        state.SkipWithError("no game started");
}
BENCHMARK(newGameLevel2)->Unit(benchmark::kMicrosecond);

// "Загрузить игру" from an idle window: a saved 21 x 21 game read, checked,
// restored and drawn.
void restoreLevel2(benchmark::State& state)
{
    ShownWindow shown;
    shown.controls->cmdGameN->click();
    pressCell(shown, 10, 8);
    pressCell(shown, 10, 10);
    shown.controls->cmdGameS->click();
    for (auto _ : state) {
        state.PauseTiming();
        shown.stop();
        state.ResumeTiming();
        shown.controls->cmdGameL->click();
    }
    if (shown.window->state().moveCount != 1)
        state.SkipWithError("the saved game was not restored");
}
BENCHMARK(restoreLevel2)->Unit(benchmark::kMicrosecond);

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

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
