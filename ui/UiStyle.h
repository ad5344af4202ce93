// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#pragma once

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QRect>

class QPalette;
class QWidget;

// Window layouts are given in twips, 1/1440 inch: 15 twips to a pixel at
// 96 dpi. They become logical pixels here, so that Qt's high-DPI scaling keeps
// the proportions on any screen.
namespace kubaro::ui {

inline constexpr double kTwipsPerPixel = 15.0;

int twipsToPixels(int twips);
QRect twipsRect(int left, int top, int width, int height);

// The family of the program's texts: Verdana, the look the game was made
// with, where the machine has it; otherwise DejaVu Sans, a sans font with
// Cyrillic letters; otherwise the sans font that fontconfig puts in
// Verdana's place. Found once.
const QString& textFamily();

// Verdana 8.25 pt where the machine has it, otherwise the nearest sans font
// with Cyrillic letters.
QFont windowFont(bool bold = false);
// The small credit line of the main window.
QFont creditFont();

// Measures each text of the window's labels, buttons and panel figures in
// its font. Qt makes a face the first time a text is measured or drawn in
// it: a window laid out by Qt measures its texts before it is shown, and
// this is for the windows whose controls are placed by hand, which would
// otherwise have Qt make their faces in the first paint, once the window is
// already on the screen.
void measureTexts(const QWidget& window);

// A dialog's frame: a title and a close box, no minimize or maximize box.
inline constexpr Qt::WindowFlags kDialogFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

// What every window of the program shares: its name, title, the program's
// icon and font, and a fixed client size given in twips.
void setUpWindow(QWidget& window, const QString& name, const QString& title, int widthTwips, int heightTwips);

// The contrast of two colors as the eye sees it, from 1 (the same) to 21
// (black on white).
double contrastRatio(const QColor& a, const QColor& b);
// A theme with light text on a dark window.
bool isDarkTheme(const QPalette& palette);
// The color itself where it reads well enough on the background (4.5:1);
// otherwise the same hue, lighter on a dark background or darker on a light
// one, just enough to read.
QColor readableOn(const QColor& color, const QColor& background);
// Gives a label's text a color of its own. On a dark theme the color is
// made readable on the theme's window color; on a light one it is kept
// exactly. The theme is that of the label's window: when the desktop switches
// themes the window has the new palette before its labels do.
void setTextColor(QWidget& label, const QColor& color, const QPalette& theme);

// Draws the style's focus frame around the rectangle (in widget's
// coordinates), in widget's colors, while widget has the keyboard focus.
void drawFocusFrame(QWidget& widget, const QRect& around);

// A warning in a modal box over owner, under a caption of its own (never the
// main window's), with one "ОК" button; returns when it closes. The text is
// plain, never markup.
void showWarning(QWidget* owner, const QString& name, const QString& caption, const QString& text);

} // namespace kubaro::ui
