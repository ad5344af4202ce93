// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

// The program's texts as the start-up leaves them: the font family found
// once among the installed ones.
#include <QFontDatabase>
#include <QFontInfo>
#include <QTest>

#include "UiStyle.h"

using namespace kubaro::ui;

class TextsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theFamilyIsFoundOnceAmongTheInstalledOnes_data()
    {
        QTest::addColumn<QFont>("font");
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<bool>("bold");
        QTest::newRow("window") << windowFont() << 11 << false;
        QTest::newRow("window, bold") << windowFont(true) << 11 << true;
        QTest::newRow("credit line") << creditFont() << 9 << false;
    }
    void theFamilyIsFoundOnceAmongTheInstalledOnes()
    {
        QFETCH(QFont, font);
        QFETCH(int, pixelSize);
        QFETCH(bool, bold);
        // The family Qt itself finds for the look the game was made with:
        // Verdana, else DejaVu Sans, else the nearest sans font.
        QFont designed;
        designed.setFamilies({QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans")});
        designed.setStyleHint(QFont::SansSerif);
        designed.setPixelSize(pixelSize);
        designed.setBold(bold);
        const QString found = QFontInfo(designed).family();
        QCOMPARE(textFamily(), found);
        QVERIFY(QFontDatabase::families().contains(textFamily()));
        // The font names that family alone: nothing is left to search.
        QCOMPARE(font.families(), QStringList{textFamily()});
        const QFontInfo got(font);
        QCOMPARE(got.family(), found);
        QCOMPARE(got.pixelSize(), pixelSize);
        QCOMPARE(got.bold(), bold);
    }
};

QTEST_MAIN(TextsTest)
#include "texts_test.moc"
