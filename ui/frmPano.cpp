// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#include "frmPano.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSessionManager>
#include <QWindow>

#include "BoardSurface.h"
#include "FirstPaint.h"
#include "HelpLauncher.h"
#include "LaunchActivation.h"
#include "NumberText.h"
#include "PanelFigure.h"
#include "Records.h"
#include "SavedGame.h"
#include "Settings.h"
#include "UiStyle.h"
#include "WindowFrame.h"
#include "frmName.h"
#include "frmNewG.h"
#include "frmRes.h"

namespace kubaro::ui {

namespace {

// Colors of the panel's figures.
const QColor kScoreColor(0, 128, 0);
const QColor kJumpsColor(192, 0, 0);
const QColor kCreditColor(130, 130, 130);

// The panel's captions, in the order of Caption; a screen reader hears each
// figure with its caption.
const char* const kFigureCaptions[] = {"Кубиков осталось:", "Счёт:", "Ход:", "Вариантов:", "Время:"};

QString figureCaption(Caption caption)
{
    return QString::fromUtf8(kFigureCaptions[static_cast<int>(caption)]);
}

// A checkable menu item that chooses a setting: its object name and caption.
struct SettingItem {
    const char* name;
    const char* caption;
};
// The level menu's items, in the order of the levels; the color menu's, in
// the order of the color schemes. Each item carries its value as its data.
const std::array<SettingItem, kLevelCount> kLevelItems = {
    {{"mnuUrovN", "Начинающий"}, {"mnuUrovL", "Любитель"}, {"mnuUrovP", "Профессионал"}}};
const std::array<SettingItem, kColorSchemeCount> kColorItems = {
    {{"mnuColBl", "Синий"}, {"mnuColFl", "Фиолетовый"}, {"mnuColOr", "Оранжевый"}, {"mnuColKr", "Коричневый"}}};

// Puts the check mark on one item of a group and takes it off the others.
void checkOnly(QAction* chosen)
{
    for (QAction* item : chosen->actionGroup()->actions())
        item->setChecked(item == chosen);
}

// The items of a table in a menu, in one group with exactly one checked. The
// group keeps the mark on one item itself: a group that Qt keeps exclusive
// draws radio dots, where the menus have check marks.
template <std::size_t N>
std::array<QAction*, N> addSettingItems(QMenu* menu, QActionGroup* group, const std::array<SettingItem, N>& table,
                                        int checked)
{
    std::array<QAction*, N> items{};
    for (std::size_t value = 0; value < N; ++value) {
        QAction* action = menu->addAction(QString::fromUtf8(table[value].caption));
        action->setObjectName(QString::fromLatin1(table[value].name));
        action->setCheckable(true);
        action->setData(static_cast<int>(value));
        group->addAction(action);
        items[value] = action;
    }
    checkOnly(items.at(static_cast<std::size_t>(checked)));
    return items;
}

} // namespace

frmPano::frmPano(SettingsStore& store, SecondOfMinute secondOfMinute)
    : m_store(store)
    , m_game(*this, std::move(secondOfMinute))
{
    setObjectName(QStringLiteral("frmPano"));
    setWindowTitle(QStringLiteral("Игра \"Kubaro\""));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFont(windowFont());

    auto* client = new QWidget(this);
    client->setFixedSize(twipsRect(0, 0, kPanoClientWidth, kPanoClientHeight).size());
    setCentralWidget(client);
    createBoard(client);
    createPanel(client);
    createMenus();
    createTimers();
    layout()->setSizeConstraint(QLayout::SetFixedSize);

#ifndef QT_NO_SESSIONMANAGER
    // A desktop session that wants the program to end gets the same question
    // as a close of the window.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
        if (manager.allowsInteraction()) {
            const bool quit = Form_QueryUnload();
            if (quit)
                tmrEndG.stop(); // as at a confirmed exit: nothing is recorded
            manager.release();
            if (!quit)
                manager.cancel();
        }
    });
#endif

    // Form_Load
    LoadSettings();
    picPano->setFocus();
}

void frmPano::createBoard(QWidget* client)
{
    picPano = new BoardSurface(client);
    picPano->setObjectName(QStringLiteral("picPano"));
    picPano->setAccessibleName(QStringLiteral("Доска"));
    connect(picPano, &BoardSurface::pressed, this, [this](float x, float y) { m_game.picPano_MouseDown(x, y); });
}

void frmPano::createPanel(QWidget* client)
{
    auto* fraPanoGL = new QFrame(client);
    fraPanoGL->setObjectName(QStringLiteral("fraPanoGL"));
    fraPanoGL->setFrameStyle(QFrame::Box | QFrame::Sunken);
    fraPanoGL->setGeometry(twipsRect(5820, -40, 1980, 5828));
    createFigures(fraPanoGL);

    // linBr_02 and linBr_01: an etched separator.
    auto* separator = new QFrame(fraPanoGL);
    separator->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    separator->setGeometry(twipsRect(15, 3810, 1940, 30));

    createButtons(fraPanoGL);

    lblMain = new QLabel(QStringLiteral("Kubaro для Linux, 2026"), fraPanoGL);
    lblMain->setObjectName(QStringLiteral("lblMain"));
    lblMain->setGeometry(twipsRect(120, 5660, 1695, 255));
    lblMain->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblMain->setFont(creditFont());
    colorPanel();
}

void frmPano::createFigures(QWidget* panel)
{
    // Each figure under its caption; Tab reaches the figures, read-only, so
    // that a screen reader reads each with its caption; the board stays for
    // the mouse alone.
    const auto figure = [panel](const char* name, Caption caption, int top) {
        auto* label = new QLabel(figureCaption(caption), panel);
        label->setGeometry(twipsRect(45, top, 1905, 255));
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        label->setFont(windowFont());
        label->setTextFormat(Qt::PlainText);
        auto* value = new PanelFigure(figureCaption(caption), panel);
        value->setObjectName(QString::fromLatin1(name));
        value->setGeometry(twipsRect(45, top + 240, 1905, 255));
        value->setFont(windowFont(true));
        return value;
    };
    lblSqr = figure("lblSqr", Caption::CubesLeft, 120);
    lblSum = figure("lblSum", Caption::Score, 600);
    lblHod = figure("lblHod", Caption::Move, 1080);
    lblVar = figure("lblVar", Caption::Jumps, 1560);
    lblTime = figure("lblTime", Caption::Time, 2040);
    setCaption(Caption::CubesLeft, "0");
    setCaption(Caption::Score, "0");
    setCaption(Caption::Move, "0");
    setCaption(Caption::Jumps, "0");
    setCaption(Caption::Time, "00:00");
}

void frmPano::colorPanel()
{
    // The system's colors come from the theme. An active title bar's color
    // is the theme's link color: the color it gives text that must stand out
    // as active, which every theme keeps readable on its own background.
    const QPalette& theme = palette();
    setTextColor(*lblSqr, theme.color(QPalette::Highlight), theme);
    setTextColor(*lblSum, kScoreColor, theme);
    setTextColor(*lblHod, theme.color(QPalette::Link), theme);
    setTextColor(*lblVar, kJumpsColor, theme);
    setTextColor(*lblTime, theme.color(QPalette::Link), theme);
    setTextColor(*lblMain, kCreditColor, theme);
}

void frmPano::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange && lblMain)
        colorPanel(); // the desktop changed its theme
    QMainWindow::changeEvent(event);
}

void frmPano::createButtons(QWidget* panel)
{
    const auto button = [this, panel](const char* name, const char* caption, int top, void (frmPano::*click)()) {
        auto* push = new QPushButton(QString::fromUtf8(caption), panel);
        push->setObjectName(QString::fromLatin1(name));
        push->setGeometry(twipsRect(140, top, 1695, 300));
        push->setFocusPolicy(Qt::TabFocus);
        connect(push, &QPushButton::clicked, this, click);
        return push;
    };
    cmdGameN = button("cmdGameN", "Новая игра", 4560, &frmPano::cmdGameN_Click);
    cmdGameS = button("cmdGameS", "Сохранить игру", 4920, &frmPano::cmdGameS_Click);
    cmdGameL = button("cmdGameL", "Загрузить игру", 5280, &frmPano::cmdGameL_Click);
    setTabOrder(picPano, cmdGameN);
    setTabOrder(cmdGameN, cmdGameS);
    setTabOrder(cmdGameS, cmdGameL);
    // After the buttons, the figures from the top of the panel down.
    setTabOrder(cmdGameL, lblSqr);
    setTabOrder(lblSqr, lblSum);
    setTabOrder(lblSum, lblHod);
    setTabOrder(lblHod, lblVar);
    setTabOrder(lblVar, lblTime);
}

void frmPano::createMenus()
{
    const auto item = [this](QMenu* menu, const char* name, const char* caption, void (frmPano::*handler)()) {
        QAction* action = menu->addAction(QString::fromUtf8(caption));
        action->setObjectName(QString::fromLatin1(name));
        if (handler)
            connect(action, &QAction::triggered, this, handler);
        return action;
    };

    QMenu* mnuGameS = menuBar()->addMenu(QStringLiteral("&Игра"));
    mnuNewG = item(mnuGameS, "mnuNewG", "Новая игра", &frmPano::mnuNewG_Click);
    mnuNewG->setShortcut(QKeySequence(Qt::Key_F2));
    mnuGameS->addSeparator();
    mnuSaveG = item(mnuGameS, "mnuSaveG", "Сохранить игру", &frmPano::mnuSaveG_Click);
    mnuLoadG = item(mnuGameS, "mnuLoadG", "Загрузить игру", &frmPano::mnuLoadG_Click);
    mnuGameS->addSeparator();
    mnuExit = item(mnuGameS, "mnuExit", "Выход", &frmPano::mnuExit_Click);

    QMenu* mnuSets = menuBar()->addMenu(QStringLiteral("&Настройки"));
    QMenu* mnuUrov = mnuSets->addMenu(QStringLiteral("&Уровень"));
    QMenu* mnuCol = mnuSets->addMenu(QStringLiteral("&Цвет кубиков"));

    auto* levels = new QActionGroup(this);
    auto* colors = new QActionGroup(this);
    levels->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
    colors->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
    m_levelItems = addSettingItems(mnuUrov, levels, kLevelItems, kDefaultLevel);
    m_colorItems = addSettingItems(mnuCol, colors, kColorItems, kDefaultColorScheme);
    connect(levels, &QActionGroup::triggered, this, [this](QAction* chosen) { chooseSetting(Setting::Level, chosen); });
    connect(colors, &QActionGroup::triggered, this, [this](QAction* chosen) { chooseSetting(Setting::Color, chosen); });

    QMenu* mnuHelpS = menuBar()->addMenu(QStringLiteral("?"));
    mnuRecords = item(mnuHelpS, "mnuRecords", "&Рекорды", &frmPano::mnuRecords_Click);
    mnuHelpS->addSeparator();
    mnuHelp = item(mnuHelpS, "mnuHelp", "Помощь", &frmPano::mnuHelp_Click);
}

void frmPano::createTimers()
{
    // Children of the window under their designed names, like its controls.
    // Each fires on its period to the millisecond: a coarse timer may come
    // up to 5 % early or late, 75 ms on the end-of-game delay.
    for (const auto& [timer, name] :
         {std::pair{&tmrClock, "tmrClock"}, {&tmrSelSqr, "tmrSelSqr"}, {&tmrEndG, "tmrEndG"}}) {
        timer->setParent(this);
        timer->setObjectName(QString::fromLatin1(name));
        timer->setTimerType(Qt::PreciseTimer);
    }
    connect(&tmrClock, &QTimer::timeout, this, [this] { m_game.tmrClock_Timer(); });
    connect(&tmrSelSqr, &QTimer::timeout, this, [this] { m_game.tmrSelSqr_Timer(); });
    connect(&tmrEndG, &QTimer::timeout, this, &frmPano::tmrEndG_Timer);
}

void frmPano::LoadSettings()
{
    modPano::appDir = modPano::appDirFrom(QCoreApplication::applicationDirPath());
    const StoredSettings settings = readSettings(m_store);
    if (m_defaultsLater) {
        // At start-up the window comes first: the defaults go to the disk
        // once it is painted on the screen.
        m_defaultsLater = false;
        afterFirstPaint(*this, [this] { storeMissingDefaults(readSettings(m_store)); });
    } else {
        storeMissingDefaults(settings);
    }
    m_game.applySettings(settings.level, settings.color);
}

void frmPano::storeMissingDefaults(const StoredSettings& found)
{
    if (const WriteResult written = kubaro::storeMissingDefaults(m_store, found); !written)
        reportStoreFailure(StoreWrite::Settings, written);
}

void frmPano::StopGame()
{
    m_game.StopGame();
}

void frmPano::cmdGameN_Click()
{
    picPano->setFocus();
    mnuNewG_Click();
}

void frmPano::mnuNewG_Click()
{
    if (state().inGame && !AskConfirm(this, DialogMode::NewGame))
        return;
    newGame();
}

void frmPano::cmdGameS_Click()
{
    picPano->setFocus();
    mnuSaveG_Click();
}

void frmPano::mnuSaveG_Click()
{
    if (state().inGame)
        SaveGame();
}

void frmPano::cmdGameL_Click()
{
    picPano->setFocus();
    mnuLoadG_Click();
}

void frmPano::mnuLoadG_Click()
{
    if (state().inGame && !AskConfirm(this, DialogMode::LoadInGame))
        return;
    LoadGame();
}

void frmPano::chooseSetting(Setting setting, QAction* item)
{
    checkOnly(item); // a choice of the item that had the mark leaves it on
    if (const WriteResult written = saveSetting(m_store, setting, formatNumber(item->data().toInt())); !written)
        reportStoreFailure(StoreWrite::Settings, written);
    if (state().inGame && !AskConfirm(this, DialogMode::NewGame))
        return; // the game goes on as it started; the new choice waits for the next one
    newGame();
}

void frmPano::mnuRecords_Click()
{
    frmRes records(m_store, this);
    if (!records.defaultsStored())
        reportStoreFailure(StoreWrite::RecordsTable, records.defaultsStored());
    prepareToShow(records, TitleBoxes::CloseOnly);
    records.exec();
}

void frmPano::mnuHelp_Click()
{
    openHelp(this, modPano::appDir);
}

void frmPano::mnuExit_Click()
{
    close();
}

bool frmPano::Form_QueryUnload()
{
    return AskConfirm(this, state().inGame ? DialogMode::ExitInGame : DialogMode::Exit);
}

void frmPano::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The board image is made at the screen's pixel density; a window moved
    // to a screen of another density gets it made anew and redrawn.
    if (QWindow* window = windowHandle(); window && !m_watchingScreen) {
        m_watchingScreen = true;
        connect(window, &QWindow::screenChanged, this, [this] {
            if (picPano->matchDevicePixelRatio())
                m_game.redrawCells();
        });
    }
    if (picPano->matchDevicePixelRatio())
        m_game.redrawCells();
}

void frmPano::closeEvent(QCloseEvent* event)
{
    if (!Form_QueryUnload()) {
        event->ignore();
        return;
    }
    event->accept();
    Form_Unload();
}

void frmPano::Form_Unload()
{
    // Nothing is saved: a game in progress is lost unless it was saved, and
    // a finished game still waiting for its records update is not recorded.
    tmrEndG.stop();
    QCoreApplication::quit();
}

void frmPano::endNow()
{
    m_ending = true;
    tmrEndG.stop();            // as at a confirmed exit
    QCoreApplication::exit(0); // also ends the loop of any dialog still open
}

void frmPano::bringToFront(const LaunchIds& launch)
{
    showNormal();
    raise();
    // An open question comes up on top of the window it belongs to and takes
    // the focus: under the main window no click could reach it.
    QWidget* front = this;
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != this) {
        modal->raise();
        front = modal;
    }
    if (!activateForLaunch(*front, launch))
        activateAtServerTime(*front);
}

void frmPano::newGame()
{
    LoadSettings();
    m_game.StartGame();
}

void frmPano::tmrEndG_Timer()
{
    // The update runs once per finished game: the timer stops before any
    // window of the update opens and lets events run.
    tmrEndG.stop();
    UpdateRecords();
}

void frmPano::UpdateRecords()
{
    recordResult();
    if (m_ending)
        return;
    if (AskConfirm(this, DialogMode::PlayAgain))
        newGame();
    else
        StopGame();
}

void frmPano::recordResult()
{
    const GameState& s = state();
    RecordsUpdate records(m_store, modPano::appDir);
    records.dump();
    records.merge({std::string(), s.levelTag, s.score, static_cast<std::int16_t>(s.cubesLeft)},
                  [this] { return askPlayerName(this).toStdString(); });
    if (m_ending)
        return; // the work files go with the update
    if (const WriteResult written = records.writeBack(); !written)
        reportStoreFailure(StoreWrite::Records, written);
}

void frmPano::SaveGame()
{
    if (const WriteResult written = writeSavedGame(m_store, saveText(state())); !written)
        reportStoreFailure(StoreWrite::SavedGame, written);
}

void frmPano::reportStoreFailure(StoreWrite what, const WriteResult& failed)
{
    // A game and a result the store did not keep are told each time; the
    // settings and the table's default rows, which every later change tries
    // again, once. Run as root on another user's files, the game keeps
    // nothing, and says so once.
    const bool others = failed.error == reason::kOthersFolder || failed.error == reason::kOthersLink;
    bool& reported = others ? m_toldOthers : m_reported.at(static_cast<std::size_t>(what));
    const bool eachTime = !others && (what == StoreWrite::SavedGame || what == StoreWrite::Records);
    if (!eachTime && reported)
        return;
    reported = true;
    const QString file = failed.file.isEmpty() ? m_store.filePath() : failed.file;
    const int error = failed.error;
    if (isVisible()) {
        showStoreFailure(this, what, file, error);
        return;
    }
    // Found before the window is shown (at start-up): told once it is.
    QTimer::singleShot(0, this, [this, what, file, error] { showStoreFailure(this, what, file, error); });
}

void frmPano::LoadGame()
{
    // A text that describes no game that can go on counts as no save.
    const std::optional<RestoredGame> restored = parseSaveText(readSavedGame(m_store));
    if (!restored) {
        if (AskConfirm(this, DialogMode::NoSave))
            newGame();
        return;
    }
    if (const WriteResult written = saveSetting(m_store, Setting::Level, restored->levelText); !written)
        reportStoreFailure(StoreWrite::Settings, written);
    LoadSettings();
    m_game.restore(*restored);
}

void frmPano::setCaption(Caption caption, const std::string& text)
{
    PanelFigure* label = nullptr;
    switch (caption) {
    case Caption::CubesLeft: label = lblSqr; break;
    case Caption::Score: label = lblSum; break;
    case Caption::Move: label = lblHod; break;
    case Caption::Jumps: label = lblVar; break;
    case Caption::Time: label = lblTime; break;
    }
    label->setText(QString::fromStdString(text)); // shown as it is, never as markup
    if (caption == Caption::CubesLeft)
        describeBoard();
}

void frmPano::describeBoard()
{
    const auto level = static_cast<std::size_t>(m_boardLevel);
    const QString cubes = lblSqr->text();
    QString text = QStringLiteral("Уровень «%1», %2×%2. ")
                       .arg(QString::fromUtf8(kLevelItems.at(level).caption))
                       .arg(levels().at(level).side);
    if (cubes == QLatin1String("0"))
        text += QStringLiteral("Кубиков на доске нет.");
    else
        text += QStringLiteral("Кубиков осталось: %1.").arg(cubes);
    picPano->setAccessibleDescription(text);
}

void frmPano::setTimer(Timer timer, int periodMs)
{
    QTimer* t = timer == Timer::Clock ? &tmrClock : timer == Timer::Blink ? &tmrSelSqr : &tmrEndG;
    if (periodMs > 0)
        t->start(periodMs);
    else
        t->stop();
}

void frmPano::drawCell(int col, int row, Look look)
{
    picPano->drawCell(col, row, state().cellSize, colorsOf(look, state().palette));
}

void frmPano::beginCells()
{
    picPano->beginCells();
}

void frmPano::endCells()
{
    picPano->endCells();
}

void frmPano::placeBoard(const LevelSpec& level)
{
    picPano->place(level);
    m_boardLevel = level.level;
    describeBoard();
}

void frmPano::clearBoard()
{
    picPano->clear();
}

void frmPano::checkLevel(int level)
{
    checkOnly(m_levelItems.at(static_cast<std::size_t>(level)));
}

void frmPano::checkColor(ColorScheme scheme)
{
    checkOnly(m_colorItems.at(static_cast<std::size_t>(scheme)));
}

void frmPano::setSaveEnabled(bool enabled)
{
    cmdGameS->setEnabled(enabled);
    mnuSaveG->setEnabled(enabled);
}

} // namespace kubaro::ui
