// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#include "UiStyle.h"

#include <cmath>

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <QTranslator>
#include <QWidget>

#include "WindowFrame.h"


namespace kubaro::ui {

int TwipsToPixels(int twips)
{
    return static_cast<int>(std::lround(twips / kTwipsPerPixel));
}

QRect TwipsRect(int left, int top, int width, int height)
{
    // Round both corners, so that neighbouring controls keep their spacing.
    const int x0 = TwipsToPixels(left);
    const int y0 = TwipsToPixels(top);
    return {x0, y0, TwipsToPixels(left + width) - x0, TwipsToPixels(top + height) - y0};
}

namespace {

QFont SansFont(int pixelSize, bool bold)
{
    QFont font;
    font.setFamilies({QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

} // namespace

QFont WindowFont(bool bold)
{
    return SansFont(11, bold); // 8.25 pt at 96 dpi
}

QFont CreditFont()
{
    return SansFont(9, false); // 6.75 pt at 96 dpi
}

} // namespace kubaro::ui

void kubaro::ui::ShowWarning(QWidget* owner, const QString& name, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Игра \"Kubaro\""), text, QMessageBox::Ok, owner);
    box.setObjectName(name);
    box.setTextFormat(Qt::PlainText); // a path is never markup
    box.button(QMessageBox::Ok)->setText(QStringLiteral("ОК"));
    PrepareToShow(box, TitleBoxes::CloseOnly);
    box.exec();
}

void kubaro::ui::LoadQtTranslation()
{
    static QTranslator translator;
    if (translator.load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&translator);
}

void kubaro::ui::SetUpWindow(QWidget& window, const QString& name, const QString& title, int widthTwips,
                             int heightTwips)
{
    window.setObjectName(name);
    window.setWindowTitle(title);
    window.setFont(WindowFont());
    window.setFixedSize(TwipsRect(0, 0, widthTwips, heightTwips).size());
}
