// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#pragma once

#include <QPoint>
#include <QRect>
#include <QtGlobal>

class QWidget;

// How a top-level window meets the window manager: the boxes of its title bar
// and its place in the middle of the screen, frame included.
namespace kubaro::ui {

// The boxes a window's title bar offers. Every window has a fixed border.
enum class TitleBoxes {
    MinimizeAndClose, // the main window
    CloseOnly,        // the dialogs
};

// Before a top-level window is first shown: asks the window manager for
// exactly these boxes and a border that does not resize, and centres the
// window with its frame on its screen. The frame is known only once the
// window manager has framed the window; until then the frame of an earlier
// window stands in for it, and the window is centred again as soon as its
// own frame is known.
void prepareToShow(QWidget& window, TitleBoxes boxes);

// Where a window frame goes to be centred in an area and stay inside it; a
// frame larger than the area keeps its top left corner, with the title bar,
// inside it.
QPoint centredIn(const QRect& frame, const QRect& area);

// The _MOTIF_WM_HINTS words (flags, functions, decorations) that ask for
// these boxes and a fixed border.
struct MotifHints {
    quint32 flags;
    quint32 functions;
    quint32 decorations;
};
MotifHints motifHintsFor(TitleBoxes boxes);

} // namespace kubaro::ui
