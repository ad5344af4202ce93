// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

// The floor of the start-up comparison (scripts/compare-startup.sh): the
// least a Qt Widgets program does to put a window of the game's kind on the
// screen. A main window of the same size, with a menu bar of three menus and
// a panel of labels and buttons, and nothing else: no store, no board, no
// running-copy check.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Игра \"Kubaro\""));
    for (const char* menu : {"&Игра", "&Настройки", "?"})
        window.menuBar()->addMenu(QString::fromUtf8(menu))->addAction(QStringLiteral("-"));
    auto* panel = new QWidget(&window);
    auto* column = new QVBoxLayout(panel);
    for (const char* text : {"Кубиков осталось:", "Счёт:", "Ход:", "Вариантов:", "Время:"})
        column->addWidget(new QLabel(QString::fromUtf8(text), panel));
    for (const char* text : {"Новая игра", "Сохранить игру", "Загрузить игру"})
        column->addWidget(new QPushButton(QString::fromUtf8(text), panel));
    window.setCentralWidget(panel);
    window.setFixedSize(521, 408);
    window.show();
    return QApplication::exec();
}
