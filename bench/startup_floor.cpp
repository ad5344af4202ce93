// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

// The floor of the start-up comparison (scripts/compare-startup.sh): the
// least a Qt Widgets program does to put a window of the game's kind on the
// screen. A main window of the same size, with a menu bar of three menus and
// a panel of labels and buttons, and nothing else: no store, no board, no
// running-copy check.
//
// With --game-faces, the panel shows its texts in the faces the game's
// panel uses, each made once by Qt at the first paint: the captions and the
// buttons in one face of 11 pixels, a figure under each caption in its bold
// face, and a line of small print in 9 pixels.
#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstring>

namespace {

// The game's family, looked up once as the game does: Verdana where
// installed, else DejaVu Sans.
QFont face(int pixelSize, bool bold)
{
    static const QString family = QFontDatabase::families().contains(QStringLiteral("Verdana"), Qt::CaseInsensitive)
                                      ? QStringLiteral("Verdana")
                                      : QStringLiteral("DejaVu Sans");
    QFont font(family);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

} // namespace

int main(int argc, char* argv[])
{
    const bool gameFaces = argc > 1 && std::strcmp(argv[1], "--game-faces") == 0;
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Игра \"Kubaro\""));
    for (const char* menu : {"&Игра", "&Настройки", "?"})
        window.menuBar()->addMenu(QString::fromUtf8(menu))->addAction(QStringLiteral("-"));
    auto* panel = new QWidget(&window);
    auto* column = new QVBoxLayout(panel);
    if (gameFaces)
        window.setFont(face(11, false));
    for (const char* text : {"Кубиков осталось:", "Счёт:", "Ход:", "Вариантов:", "Время:"}) {
        column->addWidget(new QLabel(QString::fromUtf8(text), panel));
        if (gameFaces) {
            auto* figure = new QLabel(QStringLiteral("0:00:00"), panel);
            figure->setFont(face(11, true));
            column->addWidget(figure);
        }
    }
    for (const char* text : {"Новая игра", "Сохранить игру", "Загрузить игру"})
        column->addWidget(new QPushButton(QString::fromUtf8(text), panel));
    if (gameFaces) {
        auto* credit = new QLabel(QStringLiteral("Kubaro для Linux, 2026"), panel);
        credit->setFont(face(9, false));
        column->addWidget(credit);
    }
    window.setCentralWidget(panel);
    window.setFixedSize(521, 408);
    window.show();
    return QApplication::exec();
}
