// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#include "QtTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

// Looks for the qtbase texts in Qt's own translations folder; if they do not load, nothing is
// installed.
void kubaro::app::loadQtTranslation()
{
    // Static because installTranslator does not take ownership.
    static QTranslator translator;
    if (translator.load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&translator);
}
