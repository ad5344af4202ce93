// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#pragma once

#include <functional>

#include <QPainter>
#include <QWidget>

// The program's pictures, drawn as shapes so that they stay crisp at any
// size and device pixel ratio.
namespace kubaro::ui {

// A light-blue cross of square cells with a small hole in the middle.
void paintAppIcon(QPainter& painter, const QRectF& box);
// The same icon as scalable SVG markup, for the desktop's icon theme.
QByteArray appIconSvg();

// Two blue speech bubbles, one with a red question mark and one with a red
// exclamation mark: the picture of the confirmation dialog.
void paintQuestionPicture(QPainter& painter, const QRectF& box);

// A grey-blue cup with two handles: the picture of the name entry.
void paintCupPicture(QPainter& painter, const QRectF& box);

// A still picture that paints itself from a drawing function.
class PictureWidget : public QWidget {
public:
    using Painter = std::function<void(QPainter&, const QRectF&)>;
    PictureWidget(Painter paint, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Painter m_paint;
};

} // namespace kubaro::ui
