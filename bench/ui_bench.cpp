// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

// The window's paths a player waits on, on the largest board, in a shown
// window on the offscreen platform: a pick and a jump from the mouse press
// to the cells in the retained image, the whole board drawn, a new game and
// the restore of a saved game. Run with
//   build/bench/ui_bench
#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include "BoardSurface.h"
#include "Settings.h"
#include "BoardPoints.h"
#include "PanoControls.h"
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
        SaveSetting(store, Setting::Level, "2");
        SaveSetting(store, Setting::Color, "1");
        window = std::make_unique<ui::frmPano>(store);
        controls = std::make_unique<test::PanoControls>(*window);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            qFatal("the window was never shown");
    }
    // Idle, so that the next command asks nothing.
    void stop() { window->StopGame(); }
};

// A press in the middle of a cell of the 21 x 21 board.
void pressCell(const ShownWindow& shown, int col, int row)
{
    const QPointF at = test::CellCentre(Levels()[2], col, row);
    QMouseEvent press(QEvent::MouseButtonPress, at, shown.controls->picPano->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(shown.controls->picPano, &press);
}

void BM_PickAndJumpLevel2(benchmark::State& state)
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
BENCHMARK(BM_PickAndJumpLevel2)->Unit(benchmark::kMicrosecond)->Iterations(2000)->Repetitions(3);

// All 441 cells of the board drawn into the retained image, as a new game,
// a restore or a colour change draws them.
void BM_DrawWholeBoardLevel2(benchmark::State& state)
{
    ShownWindow shown;
    ui::BoardSurface& surface = *shown.controls->picPano;
    const LevelSpec& level = Levels()[2];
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
BENCHMARK(BM_DrawWholeBoardLevel2)->Unit(benchmark::kMicrosecond);

// "Новая игра" from an idle window: the settings read, the board laid out
// and drawn, the figures shown.
void BM_NewGameLevel2(benchmark::State& state)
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
BENCHMARK(BM_NewGameLevel2)->Unit(benchmark::kMicrosecond);

// "Загрузить игру" from an idle window: a saved 21 x 21 game read, checked,
// restored and drawn.
void BM_RestoreLevel2(benchmark::State& state)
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
BENCHMARK(BM_RestoreLevel2)->Unit(benchmark::kMicrosecond);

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
