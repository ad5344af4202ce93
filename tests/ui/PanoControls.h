// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#pragma once

#include <QAction>
#include <QPushButton>
#include <QTimer>

#include "BoardSurface.h"
#include "PanelFigure.h"
#include "frmPano.h"

namespace kubaro::test {

// The main window's controls and timers, found by the names the window is
// designed with.
struct PanoControls {
    // The window must outlive this object, because the pointers below are looked up once and never
    // refreshed. They are filled in declaration order, after m_window is bound, so a finished
    // object holds no null pointer.
    explicit PanoControls(QObject& window)
        : m_window(window)
    {
    }

private:
    // Looks through all descendants of the window, not just its direct children. Both name and
    // class must match: a QPushButton named mnuExit would count as missing when a QAction is asked
    // for.
    template <typename T>
    T* find(const char* name) const
    {
        T* found = m_window.findChild<T*>(QString::fromLatin1(name));
        // qFatal ends the whole test program here, so a renamed control is reported by name
        // instead of showing up later as a null pointer in some test.
        if (!found)
            qFatal("the main window has no %s", name);
        return found;
    }

    QObject& m_window; // first: the controls below are found in it

public:
    ui::BoardSurface* picPano = find<ui::BoardSurface>("picPano");
    ui::PanelFigure* lblSqr = find<ui::PanelFigure>("lblSqr");
    ui::PanelFigure* lblSum = find<ui::PanelFigure>("lblSum");
    ui::PanelFigure* lblHod = find<ui::PanelFigure>("lblHod");
    ui::PanelFigure* lblVar = find<ui::PanelFigure>("lblVar");
    ui::PanelFigure* lblTime = find<ui::PanelFigure>("lblTime");
    QPushButton* cmdGameN = find<QPushButton>("cmdGameN");
    QPushButton* cmdGameS = find<QPushButton>("cmdGameS");
    QPushButton* cmdGameL = find<QPushButton>("cmdGameL");
    QAction* mnuNewG = find<QAction>("mnuNewG");
    QAction* mnuSaveG = find<QAction>("mnuSaveG");
    QAction* mnuLoadG = find<QAction>("mnuLoadG");
    QAction* mnuExit = find<QAction>("mnuExit");
    QAction* mnuUrovN = find<QAction>("mnuUrovN");
    QAction* mnuUrovL = find<QAction>("mnuUrovL");
    QAction* mnuUrovP = find<QAction>("mnuUrovP");
    QAction* mnuColBl = find<QAction>("mnuColBl");
    QAction* mnuColFl = find<QAction>("mnuColFl");
    QAction* mnuColOr = find<QAction>("mnuColOr");
    QAction* mnuColKr = find<QAction>("mnuColKr");
    QAction* mnuRecords = find<QAction>("mnuRecords");
    // The timers are found like the controls, which requires them to be named and parented under
    // the window.
    QTimer* tmrClock = find<QTimer>("tmrClock");
    QTimer* tmrSelSqr = find<QTimer>("tmrSelSqr");
    QTimer* tmrEndG = find<QTimer>("tmrEndG");
};

} // namespace kubaro::test
