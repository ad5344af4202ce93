// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#pragma once

#include <array>

#include <QMainWindow>
#include <QTimer>

#include "Game.h"
#include "GameView.h"
#include "LaunchIds.h"
#include "Settings.h"
#include "SettingsStore.h"
#include "StoreMessage.h"
#include "modPano.h"

class QAction;
class QActionGroup;
class QFrame;
class QLabel;
class QPushButton;

namespace kubaro::ui {

class BoardSurface;
class PanelFigure;

// Client area of the main window, under its menu bar, in twips.
inline constexpr int kPanoClientWidth = 7815;
inline constexpr int kPanoClientHeight = 5805;

// The main window: the board surface, the side panel with the game's figures
// and three command buttons, the menus, and the game flow.
class frmPano : public QMainWindow, private GameView {
    Q_OBJECT

public:
    explicit frmPano(SettingsStore& store, SecondOfMinute secondOfMinute = localSecondOfMinute);

    const GameState& state() const { return m_game.state(); }

    // Read the settings and leave the window ready for a game start, idle.
    void LoadSettings();
    // Clear the board and leave the window idle.
    void StopGame();
    // End the program as a confirmed exit does, without asking: for a
    // signal to end. A records update under way stops before it writes.
    void endNow();
    // Show the window above the others, with the keyboard focus: for a
    // later copy of the program that ends in its favour, answering that
    // copy's launch.
    void bringToFront(const LaunchIds& launch);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Controls and timers, under the names the window is designed with (their
    // object names, by which tests find them).
    BoardSurface* picPano = nullptr;
    PanelFigure* lblSqr = nullptr;
    PanelFigure* lblSum = nullptr;
    PanelFigure* lblHod = nullptr;
    PanelFigure* lblVar = nullptr;
    PanelFigure* lblTime = nullptr;
    QLabel* lblMain = nullptr;
    QPushButton* cmdGameN = nullptr;
    QPushButton* cmdGameS = nullptr;
    QPushButton* cmdGameL = nullptr;
    QAction* mnuNewG = nullptr;
    QAction* mnuSaveG = nullptr;
    QAction* mnuLoadG = nullptr;
    QAction* mnuExit = nullptr;
    QAction* mnuRecords = nullptr;
    QAction* mnuHelp = nullptr;
    std::array<QAction*, kLevelCount> m_levelItems{};       // mnuUrovN, mnuUrovL, mnuUrovP
    std::array<QAction*, kColorSchemeCount> m_colorItems{}; // mnuColBl, mnuColFl, mnuColOr, mnuColKr
    QTimer tmrClock;
    QTimer tmrSelSqr;
    QTimer tmrEndG;

    void createBoard(QWidget* client);
    void createPanel(QWidget* client);
    void createFigures(QWidget* panel);
    // The panel's figures and credit line in their colors, readable on the
    // theme's background.
    void colorPanel();
    void createButtons(QWidget* panel);
    void createMenus();
    void createTimers();
    void storeMissingDefaults(const StoredSettings& found);

    void cmdGameN_Click();
    void cmdGameS_Click();
    void cmdGameL_Click();
    void mnuNewG_Click();
    void mnuSaveG_Click();
    void mnuLoadG_Click();
    void mnuRecords_Click();
    void mnuHelp_Click();
    void mnuExit_Click();
    // The level and color items: check the item, store its value, then
    // start a game (asking first when one is in progress).
    void chooseSetting(Setting setting, QAction* item);
    bool Form_QueryUnload();
    void Form_Unload();
    void tmrEndG_Timer();
    void UpdateRecords();
    // The finished game's result through the records table, name included.
    void recordResult();
    // Settings, then a game start: every new game goes this way.
    void newGame();

    void SaveGame();
    void LoadGame();

    // Tells the player why the store refused a write; for the records and
    // the settings only the first time in a run.
    void reportStoreFailure(StoreWrite what, const WriteResult& failed);

    // GameView
    void setCaption(Caption caption, const std::string& text) override;
    void setTimer(Timer timer, int periodMs) override;
    void drawCell(int col, int row, Look look) override;
    void beginCells() override;
    void endCells() override;
    void placeBoard(const LevelSpec& level) override;
    void clearBoard() override;
    void checkLevel(int level) override;
    void checkColor(ColorScheme scheme) override;
    void setSaveEnabled(bool enabled) override;
    // The board's accessible description: the level and the cubes shown.
    void describeBoard();

    SettingsStore& m_store;
    Game m_game;
    int m_boardLevel = 0;        // the level the board surface is placed for
    bool m_defaultsLater = true; // the first load writes its defaults after the window shows
    bool m_watchingScreen = false;
    bool m_ending = false;
    std::array<bool, kStoreWrites> m_reported{};
    bool m_toldOthers = false;
};

} // namespace kubaro::ui
