// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#pragma once

#include <QPoint>
#include <QPointF>

#include "Levels.h"

namespace kubaro::test {

// The middle of a cell in the board surface's own pixels, at a level's
// scale (its board units across the surface's pixels).
inline QPointF cellCentre(const LevelSpec& level, int col, int row)
{
    const double pixelsPerUnit = level.surfaceSize / level.scale;
    return {(col + 0.5) * level.cellSize * pixelsPerUnit, (row + 0.5) * level.cellSize * pixelsPerUnit};
}

inline QPoint cellPoint(const LevelSpec& level, int col, int row)
{
    return cellCentre(level, col, row).toPoint();
}

} // namespace kubaro::test
