#include "BoardSurface.h"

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
    setGeometry(TwipsRect(kDesignPos, kDesignPos, kDesignSize, kDesignSize));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    resetImage();
}

QColor BoardSurface::background() const
{
    return palette().color(QPalette::WindowText);
}

void BoardSurface::place(const LevelSpec& spec)
{
    const int left = static_cast<int>(std::lround(spec.surfaceLeft));
    const int top = static_cast<int>(std::lround(spec.surfaceTop));
    const int right = static_cast<int>(std::lround(spec.surfaceLeft + spec.surfaceSize));
    setGeometry(left, top, right - left, right - left);
    m_sizePixels = spec.surfaceSize;
    m_scaleUnits = spec.scale;
    resetImage();
}

void BoardSurface::clear()
{
    m_image.fill(background());
    update();
}

void BoardSurface::resetImage()
{
    const qreal dpr = devicePixelRatioF();
    const int side = static_cast<int>(std::ceil(width() * dpr));
    m_image = QImage(side, side, QImage::Format_RGB32);
    clear();
}

int BoardSurface::deviceEdge(double units) const
{
    return static_cast<int>(std::lround(units * m_sizePixels / m_scaleUnits * devicePixelRatioF()));
}

void BoardSurface::fillUnits(QPainter& painter, double x0, double y0, double x1, double y1, Rgb color)
{
    // Both corners land on whole device pixels, so neighbouring cells meet
    // without a gap or an overlap at any scale.
    const int left = deviceEdge(x0);
    const int top = deviceEdge(y0);
    painter.fillRect(left, top, deviceEdge(x1) - left, deviceEdge(y1) - top, QColor(color.red, color.green, color.blue));
}

void BoardSurface::drawCell(int col, int row, int cellSize, const CellColors& colors)
{
    // The cell spans x0 ... x1 and y0 ... y1 in board units, both ends
    // included; here a unit is the band from u to u + 1.
    const double x0 = col * cellSize;
    const double y0 = row * cellSize;
    const double x1 = x0 + cellSize - 1;
    const double y1 = y0 + cellSize - 1;

    QPainter painter(&m_image);
    fillUnits(painter, x0, y0, x1 + 1, y1 + 1, colors.fill);
    fillUnits(painter, x0, y0, x1 + 1, y0 + 1, colors.topLeft);     // top edge
    fillUnits(painter, x0, y0, x0 + 1, y1 + 1, colors.topLeft);     // left edge
    fillUnits(painter, x0, y1, x1 + 1, y1 + 1, colors.bottomRight); // bottom edge
    fillUnits(painter, x1, y0, x1 + 1, y1 + 1, colors.bottomRight); // right edge
    painter.end();

    const qreal dpr = devicePixelRatioF();
    const QRectF logical(deviceEdge(x0) / dpr, deviceEdge(y0) / dpr, (deviceEdge(x1 + 1) - deviceEdge(x0)) / dpr,
                         (deviceEdge(y1 + 1) - deviceEdge(y0)) / dpr);
    update(logical.toAlignedRect());
}

void BoardSurface::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const qreal dpr = devicePixelRatioF();
    const QRect dirty = event->rect();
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
