// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#include "QtTranslation.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>

namespace kubaro::ui {

namespace {

// Waits for the first window to be exposed, which paints it at once; the
// translation comes right after that.
class AfterFirstPaint : public QObject {
public:
    explicit AfterFirstPaint(QCoreApplication* application)
        : QObject(application)
    {
        application->installEventFilter(this);
    }

    bool eventFilter(QObject* /*watched*/, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && !m_done) { // only windows are exposed
            m_done = true;
            QTimer::singleShot(0, this, [this] {
                loadQtTranslation();
                QCoreApplication::instance()->removeEventFilter(this);
                deleteLater();
            });
        }
        return false;
    }

private:
    bool m_done = false;
};

} // namespace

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

void loadQtTranslationAfterFirstPaint()
{
    new AfterFirstPaint(QCoreApplication::instance());
}

} // namespace kubaro::ui
