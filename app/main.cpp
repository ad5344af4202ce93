// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#include <QApplication>

#include <csignal>
#include <optional>

#include "AppIcon.h"
#include "CommandLine.h"
#include "DisplayConnection.h"
#include "EndSignals.h"
#include "PlatformChoice.h"
#include "QtTranslation.h"
#include "SettingsStore.h"
#include "SingleInstance.h"
#include "WindowFrame.h"
#include "frmPano.h"

int main(int argc, char* argv[])
{
    // --help and --version answer before anything else: no window, no store.
    if (const int code = kubaro::app::handleCommandLine(argc, argv); code >= 0)
        return code;

    // Qt reads the launch's ids as the application object is made, and passes
    // them on; one that the program would not pass on goes before that.
    kubaro::app::forgetUnacceptableLaunchIdsInEnvironment();

    // A second copy on the same store brings the running one to the front
    // and ends at once, quietly, writing nothing; when no running copy
    // answers, it runs. The check comes before the application object: a
    // second copy connects to no display, and the running copy, which does,
    // answers for the launch (its busy cursor, the focus).
    // Copies on one store are told by the file the kernel finds, so that
    // two links to one file are one store.
    kubaro::SettingsStore store(kubaro::SettingsStore::defaultFilePath());
    kubaro::app::SingleInstance instance(store.realFilePath());
    if (!instance.acquire())
        return 0;

    // Qt picks its platform as the application object is made: on Wayland,
    // the desktop's XWayland where the compositor would leave the window's
    // frame to Qt. The choice is Qt's alone: the programs the game starts
    // make their own.
    std::optional<kubaro::app::PlatformChoice> platform(std::in_place, argc, argv);
    std::optional<kubaro::app::DisplayConnection> connecting(std::in_place);
    QApplication app(argc, argv);
    connecting.reset();
    platform.reset();
    QApplication::setApplicationName(QStringLiteral("kubaro"));
    QApplication::setDesktopFileName(QStringLiteral(KUBARO_APP_ID));
    // Every window of the program shows the application's icon.
    QApplication::setWindowIcon(kubaro::app::appIcon());

    // A write past a file size limit fails with EFBIG, which the store
    // reports, instead of killing the program.
    std::signal(SIGXFSZ, SIG_IGN);

    kubaro::ui::frmPano window(store);
    const kubaro::app::EndSignals endSignals([&window] { window.endNow(); });
    instance.listen([&window](const kubaro::ui::LaunchIds& launch) { window.bringToFront(launch); });
    kubaro::ui::prepareToShow(window, kubaro::ui::TitleBoxes::MinimizeAndClose);
    kubaro::ui::loadQtTranslationAfterFirstPaint(window);
    window.show();
    return app.exec();
}
