// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#pragma once

#include <QImage>
#include <QWidget>

#include "Levels.h"
#include <optional>

#include <QPainter>

#include "Palette.h"

namespace kubaro::ui {

// The board surface: a retained image that the drawing operations paint cells
// into, at the screen's device pixel ratio. Repaints only copy the image.
// Presses of any mouse button are reported in board units.
class BoardSurface : public QWidget {
    Q_OBJECT

public:
    explicit BoardSurface(QWidget* parent);

    // Move and size the surface for a level (pixels of the main window, board
    // units across), then clear it.
    void place(const LevelSpec& level);
    // Where place() puts the surface for a level, in pixels of the main window.
    static QRect placement(const LevelSpec& level);
    // Clear to the background color; nothing to do when it is clear already.
    void clear();
    // Make the image anew when the screen's device pixel ratio is no longer
    // the one it was made for; true when it was, and it is now clear.
    bool matchDevicePixelRatio();
    // One cell: its filled square and a one-unit bevel along its four sides.
    void drawCell(int col, int row, int cellSize, const CellColors& colors);
    // Cells drawn between these two share one painter and one repaint.
    void beginCells();
    void endCells();

    // The retained image, in device pixels.
    const QImage& image() const { return m_image; }
    // Where a cell lies in the image, in device pixels.
    QRect deviceCell(int col, int row, int cellSize) const;
    // The width of a cell's bevel in device pixels: one board unit, rounded.
    int bevelWidth() const;
    QColor background() const;

Q_SIGNALS:
    void pressed(float x, float y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // The device pixel at which board unit u begins, along either axis.
    int deviceEdge(double units) const;
    void resetImage();

    double m_sizePixels;                   // side of the surface in logical pixels, fractional
    double m_scaleUnits;                   // board units across the surface
    QImage m_image;                        // device pixels, device pixel ratio 1
    std::optional<QPainter> m_cellPainter; // between beginCells and endCells
    QRect m_cellsDrawn;                    // device pixels drawn since beginCells
    qreal m_imageRatio = 1;                // the device pixel ratio m_image was made for
    std::optional<QRgb> m_clearColor;      // the color of the whole image, while nothing is drawn on it
};

} // namespace kubaro::ui
