// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

// The press-to-redraw path on the largest board, offscreen: a pick and a
// jump delivered as mouse presses to the board surface, through the rules,
// to the three cells drawn into the retained image. Run with
//   build/bench/ui_bench
#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "BoardSurface.h"
#include "Settings.h"
#include "frmPano.h"

using namespace kubaro;

namespace {

// A press in the middle of a cell of the 21 x 21 board.
void pressCell(ui::frmPano& window, int col, int row)
{
    const LevelSpec& level = Levels()[2];
    const double pixelsPerUnit = level.surfaceSize / level.scale;
    const QPointF at((col + 0.5) * level.cellSize * pixelsPerUnit, (row + 0.5) * level.cellSize * pixelsPerUnit);
    QMouseEvent press(QEvent::MouseButtonPress, at, window.picPano->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(window.picPano, &press);
}

void BM_PickAndJumpLevel2(benchmark::State& state)
{
    QTemporaryDir dir;
    SettingsStore store(dir.filePath(QStringLiteral("kubaro.ini")));
    SaveSetting(store, Setting::Level, "2");
    SaveSetting(store, Setting::Color, "1");
    ui::frmPano window(store);
    for (auto _ : state) {
        state.PauseTiming();
        window.StopGame(); // idle, so that the new game asks nothing
        window.mnuNewG->trigger();
        state.ResumeTiming();
        pressCell(window, 10, 8);  // pick
        pressCell(window, 10, 10); // jump into the centre
    }
    if (window.state().moveCount != 1)
        state.SkipWithError("the jump was not made");
}
// Each round starts a new game outside the timing, so keep the count of rounds fixed.
BENCHMARK(BM_PickAndJumpLevel2)->Unit(benchmark::kMicrosecond)->Iterations(2000)->Repetitions(3);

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
