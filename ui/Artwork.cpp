// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#include "Artwork.h"

#include <cmath>

#include <QPainterPath>
#include <QPixmap>

namespace kubaro::ui {

namespace {

// The icon's cross: five cells a side with one cell cut off each corner.
constexpr int kIconCells = 5;

// A cell drops out only when both its column and its row lie on an edge: (0, 0) and (4, 0) are
// cut, (0, 2) stays. The centre (2, 2) counts as a cell here, and both callers pick it out
// themselves to draw the ring.
bool isIconCell(int col, int row)
{
    const bool edgeCol = col == 0 || col == kIconCells - 1;
    const bool edgeRow = row == 0 || row == kIconCells - 1;
    return !(edgeCol && edgeRow);
}

} // namespace

// The cross is centred in the box by its shorter side. What the rounding down leaves over becomes
// an even margin: a 32-pixel box at ratio 1 gives floor(6.4) = 6 pixels a cell, a cross of 30 and
// a margin of 1 on each side.
void paintAppIcon(QPainter& painter, const QRectF& box)
{
    // Whole device pixels per cell, so that the small sizes stay sharp.
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const qreal side = std::min(box.width(), box.height());
    // The size is rounded in device pixels, then divided back into the painter's logical units.
    // The lower bound keeps a cell from vanishing, so a box under five device pixels a side gets a
    // cross larger than itself.
    const qreal cell = std::max(1.0, std::floor(side * dpr / kIconCells)) / dpr;
    const QPointF origin(box.x() + (box.width() - cell * kIconCells) / 2,
                         box.y() + (box.height() - cell * kIconCells) / 2);
    // An eighth of a cell, but at least one device pixel: a cell of 6 gives round(0.75) = 1, a
    // cell of 12 gives 2.
    const qreal bevel = std::max(1.0 / dpr, std::round(cell * dpr / 8) / dpr);

    const QColor fill(125, 196, 245);
    const QColor light(214, 238, 255);
    const QColor dark(40, 110, 175);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (int row = 0; row < kIconCells; ++row) {
        for (int col = 0; col < kIconCells; ++col) {
            if (!isIconCell(col, row))
                continue;
            const QRectF r(origin.x() + col * cell, origin.y() + row * cell, cell, cell);
            if (col == kIconCells / 2 && row == kIconCells / 2) {
                // The hole: a ring of the cell's color round a transparent middle.
                const qreal ring = std::max(bevel, std::round(cell * dpr / 4) / dpr);
                QPainterPath path;
                path.addRect(r);
                path.addRect(r.adjusted(ring, ring, -ring, -ring));
                // The middle lies inside both rectangles, an even count, so it stays unpainted.
                // Both outlines run the same way round, so a winding fill would close the hole.
                path.setFillRule(Qt::OddEvenFill);
                painter.fillPath(path, dark);
                continue;
            }
            painter.fillRect(r, fill);
            // Light edges go first and dark ones last, so the dark ones take the two corners they
            // share, top right and bottom left.
            painter.fillRect(QRectF(r.left(), r.top(), r.width(), bevel), light);
            painter.fillRect(QRectF(r.left(), r.top(), bevel, r.height()), light);
            painter.fillRect(QRectF(r.left(), r.bottom() - bevel, r.width(), bevel), dark);
            painter.fillRect(QRectF(r.right() - bevel, r.top(), bevel, r.height()), dark);
        }
    }
    painter.restore();
}

QByteArray appIconSvg()
{
    // A 5 x 5 cross of 12-unit cells on a 64-unit canvas, as paintAppIcon
    // draws it: a bevelled fill for each cell and a ring round the hole.
    constexpr int cell = 12;
    // Five cells take 60 of the 64 units, which leaves 2 on each side.
    constexpr int origin = 2;
    QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" viewBox=\"0 0 64 64\">\n";
    const auto rect = [&svg](double x, double y, double w, double h, const char* color) {
        svg += QStringLiteral("  <rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"%5\"/>\n")
                   .arg(x)
                   .arg(y)
                   .arg(w)
                   .arg(h)
                   .arg(QLatin1String(color))
                   .toUtf8();
    };
    for (int row = 0; row < kIconCells; ++row) {
        for (int col = 0; col < kIconCells; ++col) {
            if (!isIconCell(col, row))
                continue;
            const double x = origin + col * cell;
            const double y = origin + row * cell;
            if (col == kIconCells / 2 && row == kIconCells / 2) {
                // The centre cell starts at 2 + 2 * 12 = 26 and its hole at 29, 6 units wide. The
                // 12 and the 6 are written into the path itself and don't follow the cell
                // constant.
                svg += QStringLiteral(
                           "  <path fill-rule=\"evenodd\" fill=\"#286eaf\" d=\"M%1 %2h12v12h-12z M%3 %4h6v6h-6z\"/>\n")
                           .arg(x)
                           .arg(y)
                           .arg(x + 3)
                           .arg(y + 3)
                           .toUtf8();
                continue;
            }
            rect(x, y, cell, cell, "#7dc4f5");
            rect(x, y, cell, 1.5, "#d6eeff");
            rect(x, y, 1.5, cell, "#d6eeff");
            rect(x, y + cell - 1.5, cell, 1.5, "#286eaf");
            rect(x + cell - 1.5, y, 1.5, cell, "#286eaf");
        }
    }
    svg += "</svg>\n";
    return svg;
}

namespace {

// Leaves its own pen, brush and font set on the painter; the caller saves and restores them.
void paintBubble(QPainter& painter, const QRectF& body, const QPointF& tail, const QString& mark)
{
    QPainterPath bubble;
    bubble.addRoundedRect(body, body.width() * 0.3, body.height() * 0.3);
    QPainterPath pointer;
    // The pointer's base sits inside the body, at 80% of its height, so that uniting the two
    // shapes leaves one outline with no line across the joint.
    const QPointF base = body.center() + QPointF(0, body.height() * 0.3);
    pointer.moveTo(base + QPointF(-body.width() * 0.15, 0));
    pointer.lineTo(tail);
    pointer.lineTo(base + QPointF(body.width() * 0.15, 0));
    pointer.closeSubpath();
    bubble = bubble.united(pointer);

    QLinearGradient shade(body.topLeft(), body.bottomRight());
    shade.setColorAt(0, QColor(120, 180, 255));
    shade.setColorAt(1, QColor(30, 90, 200));
    painter.setPen(QPen(QColor(20, 60, 150), body.width() * 0.05));
    painter.setBrush(shade);
    painter.drawPath(bubble);

    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    // Qt needs a pixel size above zero, hence the lower bound for a tiny box.
    font.setPixelSize(static_cast<int>(std::max(1.0, body.height() * 0.8)));
    painter.setFont(font);
    painter.setPen(QColor(220, 20, 20));
    painter.drawText(body, Qt::AlignCenter, mark);
}

} // namespace

// All places are fractions of the box. The bodies overlap between 0.42 and 0.60 of the width and
// 0.36 and 0.54 of the height, where the second bubble covers the first.
void paintQuestionPicture(QPainter& painter, const QRectF& box)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const qreal w = box.width();
    const qreal h = box.height();
    paintBubble(painter, QRectF(box.x() + w * 0.04, box.y() + h * 0.04, w * 0.56, h * 0.5),
                QPointF(box.x() + w * 0.12, box.y() + h * 0.7), QStringLiteral("?"));
    paintBubble(painter, QRectF(box.x() + w * 0.42, box.y() + h * 0.36, w * 0.54, h * 0.46),
                QPointF(box.x() + w * 0.85, box.y() + h * 0.96), QStringLiteral("!"));
    painter.restore();
}

void paintCupPicture(QPainter& painter, const QRectF& box)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Drawn on a 99 x 84 grid, scaled to the box; the cup stands at the
    // bottom of it, a little smaller, so that a line of text fits above.
    painter.translate(box.topLeft());
    // Width and height scale separately, so a box that isn't 99 : 84 stretches the cup.
    painter.scale(box.width() / 99.0, box.height() / 84.0);
    constexpr double kCupScale = 0.8;
    // The shift is in grid units and comes before the shrinking: 9.9 to the right keeps the cup
    // centred, and 16.8 down keeps the grid's bottom edge at 84.
    painter.translate(99 * (1 - kCupScale) / 2, 84 * (1 - kCupScale));
    painter.scale(kCupScale, kCupScale);

    // The gradient is laid in grid coordinates, so the bowl, stem, foot and base share one run of
    // light, brightest near x = 43. Beyond its ends the end colors carry on.
    QLinearGradient metal(QPointF(28, 0), QPointF(72, 0));
    metal.setColorAt(0, QColor(150, 170, 195));
    metal.setColorAt(0.35, QColor(225, 235, 248));
    metal.setColorAt(1, QColor(95, 115, 145));
    const QPen outline(QColor(60, 75, 100), 1.6);

    // Handles first, so that the bowl covers their inner ends.
    painter.setPen(QPen(QColor(95, 115, 145), 5, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, counterclockwise from the right: this one
    // runs from the top through the left to the bottom, the next from the bottom through the right
    // to the top.
    painter.drawArc(QRectF(16, 10, 24, 30), 90 * 16, 180 * 16);
    painter.drawArc(QRectF(59, 10, 24, 30), 270 * 16, 180 * 16);

    QPainterPath bowl;
    bowl.moveTo(26, 8);
    bowl.lineTo(73, 8);
    bowl.cubicTo(73, 38, 62, 50, 53, 54);
    bowl.lineTo(46, 54);
    bowl.cubicTo(37, 50, 26, 38, 26, 8);
    bowl.closeSubpath();
    // Replaces the handles' thick pen and empty brush; the stem, foot and base are drawn with this
    // pair too.
    painter.setPen(outline);
    painter.setBrush(metal);
    painter.drawPath(bowl);

    painter.drawRect(QRectF(45, 54, 9, 12));              // stem
    painter.drawRoundedRect(QRectF(33, 66, 33, 7), 2, 2); // foot
    painter.drawRoundedRect(QRectF(29, 73, 41, 8), 2, 2); // base
    painter.setPen(QPen(QColor(255, 255, 255, 180), 2));
    painter.drawLine(QPointF(34, 14), QPointF(37, 34)); // shine
    painter.restore();
}

// The function is kept for the widget's life and called at each paint, so it must not be empty,
// and whatever it refers to must outlive the widget.
PictureWidget::PictureWidget(Painter paint, QWidget* parent)
    : QWidget(parent)
    , m_paint(std::move(paint))
{
    // The pictures don't fill their box, and what lies behind the widget shows through the rest.
    setAttribute(Qt::WA_TranslucentBackground);
}

void PictureWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The box is the widget's current rectangle in logical pixels, so a resized widget gets its
    // picture drawn anew at that size.
    m_paint(painter, QRectF(rect()));
}

} // namespace kubaro::ui
