// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#include "BoardSurface.h"

#include <algorithm>
#include <cmath>

#include <QMouseEvent>
#include <QPainter>

#include "UiStyle.h"

namespace kubaro::ui {

namespace {

// The surface as the window is designed: 40, 40 twips, 5738 twips square,
// one board unit to a twip until a level sets its own scale.
constexpr int kDesignPos = 40;
constexpr int kDesignSize = 5738;

} // namespace

BoardSurface::BoardSurface(QWidget* parent)
    : QWidget(parent)
    , m_sizePixels(kDesignSize / kTwipsPerPixel)
    , m_scaleUnits(kDesignSize)
{
    setGeometry(twipsRect(kDesignPos, kDesignPos, kDesignSize, kDesignSize));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The image is made when a level places the surface.
}

QColor BoardSurface::background() const
{
    return palette().color(QPalette::WindowText);
}

QRect BoardSurface::placement(const LevelSpec& level)
{
    const int left = static_cast<int>(std::lround(level.surfaceLeft));
    const int top = static_cast<int>(std::lround(level.surfaceTop));
    // Round the far side up, so that the strip past the grid stays visible.
    const int right = static_cast<int>(std::ceil(level.surfaceLeft + level.surfaceSize));
    return {left, top, right - left, right - left};
}

void BoardSurface::place(const LevelSpec& level)
{
    const QRect where = placement(level);
    // The image is made again only for another size or pixel density; a
    // new game on the same level keeps it, and only clears it.
    const bool keepImage =
        !m_image.isNull() && where.size() == size() && qFuzzyCompare(devicePixelRatioF(), m_imageRatio);
    setGeometry(where);
    m_sizePixels = level.surfaceSize;
    m_scaleUnits = level.scale;
    if (keepImage)
        clear();
    else
        resetImage();
}

void BoardSurface::clear()
{
    m_cellPainter.reset();
    const QRgb color = background().rgb();
    if (m_clearColor == color)
        return; // nothing drawn since it was cleared to this color
    m_image.fill(color);
    m_clearColor = color;
    update();
}

bool BoardSurface::matchDevicePixelRatio()
{
    if (qFuzzyCompare(devicePixelRatioF(), m_imageRatio))
        return false;
    resetImage();
    return true;
}

void BoardSurface::resetImage()
{
    const qreal dpr = devicePixelRatioF();
    m_imageRatio = dpr;
    const int side = static_cast<int>(std::ceil(width() * dpr));
    m_image = QImage(side, side, QImage::Format_RGB32);
    m_clearColor.reset();
    clear();
}

int BoardSurface::deviceEdge(double units) const
{
    return static_cast<int>(std::lround(units * m_sizePixels / m_scaleUnits * m_imageRatio));
}

QRect BoardSurface::deviceCell(int col, int row, int cellSize) const
{
    // The corners land on whole device pixels, and neighbouring cells share
    // them, so cells meet without a gap or an overlap at any scale.
    const int left = deviceEdge(col * cellSize);
    const int top = deviceEdge(row * cellSize);
    return QRect(QPoint(left, top), QPoint(deviceEdge((col + 1) * cellSize) - 1, deviceEdge((row + 1) * cellSize) - 1));
}

int BoardSurface::bevelWidth() const
{
    return std::max(1, static_cast<int>(std::lround(m_sizePixels / m_scaleUnits * m_imageRatio)));
}

void BoardSurface::drawCell(int col, int row, int cellSize, const CellColors& colors)
{
    // The cell's square is filled, then its four edges are drawn over it:
    // top, left, bottom, right, each one board unit wide.
    const QRect cell = deviceCell(col, row, cellSize);
    const int bevel = std::min(bevelWidth(), cell.width() / 2);
    const auto color = [](Rgb rgb) { return QColor(rgb.red, rgb.green, rgb.blue); };

    const bool alone = !m_cellPainter;
    if (alone)
        beginCells();
    m_clearColor.reset();
    QPainter& painter = *m_cellPainter;
    painter.fillRect(cell, color(colors.fill));
    painter.fillRect(QRect(cell.left(), cell.top(), cell.width(), bevel), color(colors.topLeft));
    painter.fillRect(QRect(cell.left(), cell.top(), bevel, cell.height()), color(colors.topLeft));
    painter.fillRect(QRect(cell.left(), cell.bottom() - bevel + 1, cell.width(), bevel), color(colors.bottomRight));
    painter.fillRect(QRect(cell.right() - bevel + 1, cell.top(), bevel, cell.height()), color(colors.bottomRight));
    m_cellsDrawn |= cell;
    if (alone)
        endCells();
}

void BoardSurface::beginCells()
{
    if (!m_cellPainter)
        m_cellPainter.emplace(&m_image);
}

void BoardSurface::endCells()
{
    m_cellPainter.reset();
    // The logical pixels that the device pixels drawn touch.
    const qreal dpr = m_imageRatio;
    const QRect& drawn = m_cellsDrawn;
    update(QRectF(drawn.x() / dpr, drawn.y() / dpr, drawn.width() / dpr, drawn.height() / dpr).toAlignedRect());
    m_cellsDrawn = QRect();
}

void BoardSurface::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect dirty = event->rect();
    if (m_image.isNull()) {
        painter.fillRect(dirty, background());
        return;
    }
    const qreal dpr = devicePixelRatioF();
    const QRectF source(dirty.x() * dpr, dirty.y() * dpr, dirty.width() * dpr, dirty.height() * dpr);
    painter.drawImage(QRectF(dirty), m_image, source);
}

void BoardSurface::mousePressEvent(QMouseEvent* event)
{
    const double unitsPerPixel = m_scaleUnits / m_sizePixels;
    const QPointF at = event->position();
    Q_EMIT pressed(static_cast<float>(at.x() * unitsPerPixel), static_cast<float>(at.y() * unitsPerPixel));
    event->accept();
}

} // namespace kubaro::ui
