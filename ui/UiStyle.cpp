// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#include "UiStyle.h"

#include <algorithm>
#include <cmath>

#include <QAbstractButton>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QWidget>

#include "PanelFigure.h"
#include "QtTranslation.h"
#include "WindowFrame.h"

namespace kubaro::ui {

// Holds what the windows share: layout in twips turned into pixels, fonts, text colors that stay
// readable, the focus frame and the warning box. Both fonts take their family from textFamily,
// which finds it on the first call and keeps it, so the QGuiApplication must exist by then. The
// color functions all rest on luminance: setTextColor asks isDarkTheme, and on a dark theme passes
// the color through readableOn.
int twipsToPixels(int twips)
{
    return static_cast<int>(std::lround(twips / kTwipsPerPixel));
}

QRect twipsRect(int left, int top, int width, int height)
{
    // Round both corners, so that neighbouring controls keep their spacing.
    const int x0 = twipsToPixels(left);
    const int y0 = twipsToPixels(top);
    // The size is the difference of the rounded edges. With left 20 and width 20 the edges fall on
    // pixels 1 and 3, so the width is 2 and a neighbour at 40 twips touches it; rounding the width
    // alone would give 1 and leave a gap.
    return {x0, y0, twipsToPixels(left + width) - x0, twipsToPixels(top + height) - y0};
}

const QString& textFamily()
{
    // Asking Qt for a family the machine lacks costs a search through the
    // fontconfig substitutes for every size and weight asked for; the
    // family is found once, among the installed ones, as Qt would find it.
    static const QString family = [] {
        const QStringList installed = QFontDatabase::families();
        for (const QString& wanted : {QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans")}) {
            if (installed.contains(wanted, Qt::CaseInsensitive))
                return wanted;
        }
        QFont nearest(QStringLiteral("Verdana"));
        nearest.setStyleHint(QFont::SansSerif);
        // QFontInfo names the family really matched, where the QFont itself would only repeat
        // "Verdana".
        return QFontInfo(nearest).family();
    }();
    return family;
}

namespace {

QFont sansFont(int pixelSize, bool bold)
{
    QFont font;
    font.setFamily(textFamily());
    font.setStyleHint(QFont::SansSerif);
    // A size in pixels does not follow the desktop's font DPI, so texts keep their proportion to
    // the controls laid out in twips.
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

} // namespace

QFont windowFont(bool bold)
{
    return sansFont(11, bold); // 8.25 pt at 96 dpi
}

QFont creditFont()
{
    return sansFont(9, false); // 6.75 pt at 96 dpi
}

void measureTexts(const QWidget& window)
{
    for (const QWidget* control : window.findChildren<QWidget*>()) {
        QString text;
        if (const auto* label = qobject_cast<const QLabel*>(control))
            text = label->text();
        else if (const auto* button = qobject_cast<const QAbstractButton*>(control))
            text = button->text();
        else if (const auto* figure = qobject_cast<const PanelFigure*>(control))
            text = figure->text();
        else
            continue;
        // The width is thrown away: the call is made for its effect on Qt's fonts. A control
        // hidden on its own account is skipped, as its text will not be painted.
        if (!control->isHidden())
            static_cast<void>(QFontMetrics(control->font()).horizontalAdvance(text));
    }
}

} // namespace kubaro::ui

namespace {

// The relative luminance of a color, from 0 (black) to 1 (white).
double luminance(const QColor& color)
{
    // Undoes the sRGB curve, since only linear values may be weighted and added: a channel of 0.5
    // counts as about 0.21.
    const auto channel = [](double value) {
        return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = color.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}

constexpr double kReadableContrast = 4.5;

} // namespace

double kubaro::ui::contrastRatio(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // The 0.05 keeps black from dividing by zero, and max over min makes the order of the colors
    // irrelevant: white and black give 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool kubaro::ui::isDarkTheme(const QPalette& palette)
{
    return luminance(palette.color(QPalette::Window)) < luminance(palette.color(QPalette::WindowText));
}

QColor kubaro::ui::readableOn(const QColor& color, const QColor& background)
{
    if (contrastRatio(color, background) >= kReadableContrast)
        return color;
    const QColor hsl = color.toHsl();
    // At 0.18 both directions can still succeed: white gives 1.05 / 0.23, about 4.57, and black
    // 0.23 / 0.05 = 4.6. A much different limit would leave some backgrounds where the walk below
    // ends short of 4.5.
    const bool lighter = luminance(background) < 0.18; // nearer black than white
    QColor candidate = hsl;
    // Starts at the color's own lightness and stops at the first step that reads well, so the
    // change is the smallest in that direction.
    for (int lightness = hsl.lightness(); lightness >= 0 && lightness <= 255; lightness += lighter ? 1 : -1) {
        candidate = QColor::fromHsl(hsl.hslHue(), hsl.hslSaturation(), lightness);
        if (contrastRatio(candidate, background) >= kReadableContrast)
            break;
    }
    return candidate.toRgb();
}

void kubaro::ui::setTextColor(QWidget& label, const QColor& color, const QPalette& theme)
{
    QPalette colors = label.palette();
    // Sets the role for the active, inactive and disabled groups alike. The palette keeps only the
    // adjusted color, so after a theme change the caller must pass the original one again.
    colors.setColor(QPalette::WindowText,
                    isDarkTheme(theme) ? readableOn(color, theme.color(QPalette::Window)) : color);
    label.setPalette(colors);
}

void kubaro::ui::drawFocusFrame(QWidget& widget, const QRect& around)
{
    if (!widget.hasFocus())
        return;
    QStyleOptionFocusRect frame;
    frame.initFrom(&widget);
    frame.rect = around.intersected(widget.rect());
    frame.backgroundColor = widget.palette().color(widget.backgroundRole());
    // Qt lets a widget be painted only during its paint event and by one painter at a time, so
    // call this from there, after any other painter on it has ended.
    QPainter painter(&widget);
    widget.style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, &widget);
}

void kubaro::ui::showWarning(QWidget* owner, const QString& name, const QString& caption, const QString& text)
{
    loadQtTranslation();
    QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::Ok, owner);
    box.setObjectName(name);
    box.setTextFormat(Qt::PlainText); // a path is never markup
    box.button(QMessageBox::Ok)->setText(QStringLiteral("ОК"));
    // Must come before exec, because it waits for the box's first show event to set the title bar
    // and centre it.
    prepareToShow(box, TitleBoxes::CloseOnly);
    box.exec();
}

void kubaro::ui::setUpWindow(QWidget& window, const QString& name, const QString& title, int widthTwips,
                             int heightTwips)
{
    window.setObjectName(name);
    window.setWindowTitle(title);
    // Child controls without a font of their own inherit this one.
    window.setFont(windowFont());
    window.setFixedSize(twipsRect(0, 0, widthTwips, heightTwips).size());
}
