// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#pragma once

#include <memory>

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include "SettingsStore.h"
#include "frmPano.h"

namespace kubaro::test {

// Any warning from Qt fails the running test, but for one that only the
// offscreen platform gives for fixed-size windows.
inline void failOnQtWarnings()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral("^(?!This plugin does not support propagateSizeHints).*")));
}

// Show a window and wait until it has the focus, as a player's would.
inline void showActive(QWidget& window)
{
    window.show();
    if (!QTest::qWaitForWindowActive(&window))
        qFatal("the window never became active");
}

// A main window over a store of its own in a fresh temporary folder, both
// made anew for each test: a Qt Test class derives from it and calls
// freshStore() in its init() and closeWindow() in its cleanup().
class WindowFixture : public QObject {
protected:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<SettingsStore> m_store;
    std::unique_ptr<ui::frmPano> m_window;

    void freshStore()
    {
        failOnQtWarnings();
        m_dir = std::make_unique<QTemporaryDir>();
        m_store = std::make_unique<SettingsStore>(m_dir->filePath(QStringLiteral("kubaro.ini")));
    }
    // The window made by make, shown and active in place of the last one,
    // with what it does once it is painted done: as a player finds it.
    template <typename Make>
    ui::frmPano& showWindow(Make make)
    {
        m_window.reset();
        m_window = make();
        showActive(*m_window);
        QCoreApplication::processEvents();
        return *m_window;
    }
    void closeWindow()
    {
        if (m_window)
            m_window->hide();
        m_window.reset();
    }
};

} // namespace kubaro::test
