// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#include "QtTranslation.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "FirstPaint.h"

namespace kubaro::ui {

void loadQtTranslation()
{
    static bool loaded = false;
    if (loaded)
        return;
    loaded = true;
    static QTranslator translator;
    if (!translator.load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return;
    QCoreApplication::installTranslator(&translator);
    // Qt tells the windows already made of the new language by posted
    // events, which their children get too: one would reach a message box
    // made in between and put Qt's texts over the box's own ("OK" over its
    // "ОК"). They are handled now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
}

void loadQtTranslationAfterFirstPaint(QWidget& window)
{
    afterFirstPaint(window, loadQtTranslation);
}

} // namespace kubaro::ui
