// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#include "PanelFigure.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>
#include <QStyle>

#include "UiStyle.h"

namespace kubaro::ui {

namespace {

// Paints one line of text and gives screen readers a name made of caption and text. The first
// figure constructed registers an accessibility factory for the whole process, which makes
// interfaces for figures alone. A changed text leads to a repaint and, while accessibility is
// active, to an event after which the name can be read anew.
constexpr int kAlignment = Qt::AlignHCenter | Qt::AlignTop;

// A figure is static text to a screen reader, named with its caption.
class FigureAccessible : public QAccessibleWidget {
public:
    explicit FigureAccessible(PanelFigure* figure)
        : QAccessibleWidget(figure, QAccessible::StaticText)
    {
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return static_cast<const PanelFigure*>(widget())->spokenName();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* figureAccessible(const QString&, QObject* object)
{
    if (auto* figure = qobject_cast<PanelFigure*>(object))
        return new FigureAccessible(figure);
    // Null makes Qt go on to its other factories, so other widgets keep their usual interfaces.
    return nullptr;
}

} // namespace

PanelFigure::PanelFigure(const QString& caption, QWidget* parent)
    : QWidget(parent)
    , m_caption(caption)
{
    static const bool figuresSpeak = [] {
        QAccessible::installFactory(figureAccessible);
        return true;
    }();
    (void)figuresSpeak;
    setFocusPolicy(Qt::TabFocus);
}

void PanelFigure::setText(const QString& text)
{
    if (text == m_text)
        return;
    // Stored before the event goes out, since a reader may ask for the name while handling it.
    m_text = text;
    update();
    if (QAccessible::isActive()) {
        QAccessibleEvent changed(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&changed);
    }
}

QString PanelFigure::spokenName() const
{
    return m_caption + QLatin1Char(' ') + m_text;
}

void PanelFigure::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), kAlignment | Qt::TextForceLeftToRight, palette(), isEnabled(),
                          m_text, foregroundRole());
    // A widget takes one active painter at a time, so this one ends before the widget is handed
    // on.
    painter.end();
    if (hasFocus()) {
        // Measured with the rectangle and alignment used for drawing, so the frame follows the
        // text.
        const QRect text = fontMetrics().boundingRect(contentsRect(), kAlignment, m_text);
        drawFocusFrame(*this, text.adjusted(-3, -1, 3, 1));
    }
}

} // namespace kubaro::ui
