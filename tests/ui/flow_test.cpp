// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#include <memory>

#include <unistd.h>

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "BeginnerSolution.h"
#include "BoardPoints.h"
#include "BoardSurface.h"
#include "DialogAnswerer.h"
#include "PanoControls.h"
#include "Records.h"
#include "SavedGame.h"
#include "Settings.h"
#include "StoreKeys.h"
#include "StoreMessage.h"
#include "UiTestSupport.h"
#include "WorkFiles.h"
#include "frmName.h"
#include "frmNewG.h"
#include "frmPano.h"
#include "frmRes.h"

using namespace kubaro;
using namespace kubaro::ui;
using kubaro::test::DialogAnswerer;
using Controls = kubaro::test::PanoControls;

// Plays whole games through the main window with real clicks, menu actions and dialogs, then
// checks the labels, the window's state and what reached the settings store. The store outlives
// the window within a test, so a second window over the same store stands for another run of the
// program. An action that opens a modal dialog returns only once that dialog is closed, so
// whatever answers it, a DialogAnswerer or a queued timer, has to be in place before the action is
// triggered. Checks can then follow directly after the trigger.
class FlowTest : public kubaro::test::WindowFixture {
    Q_OBJECT

    frmPano& openWindow()
    {
        // showWindow calls this only after it has destroyed the last window, so two main windows
        // never work on the store at once.
        return showWindow([this] { return std::make_unique<frmPano>(*m_store); });
    }
    // A click in the middle of a cell of the board now shown.
    void clickCell(int col, int row)
    {
        // lastRow is an index, so 20 means a side of 21 cells. The level is worked out anew for
        // each click, which keeps clicks on target after a restore has changed the board's size.
        const LevelSpec level = levelFromSide(m_window->state().lastRow + 1).value();
        QTest::mouseClick(Controls(*m_window).picPano, Qt::LeftButton, {}, kubaro::test::cellPoint(level, col, row));
    }
    // Needs a beginner's game at its starting position. Each jump takes two clicks, the cube and
    // then the cell it lands on, and the last one finishes the game and starts the records delay.
    void playBeginnerSolution()
    {
        for (const kubaro::test::Jump& step : kubaro::test::kBeginnerSolution) {
            clickCell(step.fromCol, step.fromRow);
            clickCell(step.toCol, step.toRow);
        }
    }
    // Reads one row of the table straight from the store. In a fresh store an empty result means
    // the records update never ran, while kDefaultRecordValue means it ran and filled the row; the
    // tests below depend on that difference.
    std::string record(int index) const
    {
        return m_store->RegGetString(Root::LocalMachine, storeKeys::kRecordKey, recordValueName(index));
    }
    std::string level() const { return m_store->RegGetString(Root::LocalMachine, storeKeys::kSetsKey, "Level"); }
    // Ends the records delay of the game just finished now, as its timer
    // would 1.5 s later: one test waits for the real delay.
    void endRecordsDelay()
    {
        // A failed check in here leaves only this helper, not the test that called it.
        QTimer* delay = Controls(*m_window).tmrEndG;
        QVERIFY(delay->isActive());
        QCOMPARE(delay->interval(), 1500);
        // Emitting the signal runs the connected slots before the call returns, name entry and
        // questions included, so a DialogAnswerer must already exist. It does not stop the timer
        // itself; that is left to the window.
        QVERIFY(QMetaObject::invokeMethod(delay, "timeout"));
    }
    static bool workFilesLeft() { return kubaro::test::recordsWorkFilesLeft(QCoreApplication::applicationDirPath()); }

private Q_SLOTS:
    // Qt Test calls init and cleanup around every test function, and around every row of a
    // data-driven one.
    void init() { freshStore(); }
    void cleanup() { closeWindow(); }

    void saveOutlivesTheProgramAndBringsItsLevel()
    {
        // The level has to be stored before the window opens for the first new game to use the
        // large board.
        QVERIFY(saveSetting(*m_store, Setting::Level, "2"));
        frmPano& first = openWindow();
        Controls(first).mnuNewG->trigger();
        clickCell(10, 8);
        clickCell(10, 10);
        QCOMPARE(Controls(first).lblHod->text(), QStringLiteral("1"));
        Controls(first).cmdGameS->click();
        const std::string saved = readSavedGame(*m_store);
        // These fields take 20 characters: last column and row, score 110, one move, the time and
        // level 2. After them come 21 * 21 = 441 cells and the closing semicolon, 462 in all.
        QCOMPARE(QString::fromStdString(saved.substr(0, 20)), QStringLiteral("20,20,110,1,00:00,2,"));
        QCOMPARE(saved.size(), std::size_t(20 + 441 + 1));

        // Another run, set to the beginner's board.
        m_window.reset();
        // With the stored level back at 0, the large board seen below can come only from the save.
        // The reference first is dangling from here on.
        QVERIFY(saveSetting(*m_store, Setting::Level, "0"));
        frmPano& second = openWindow();
        QVERIFY(!second.state().inGame);
        Controls(second).cmdGameL->click();
        QVERIFY(second.state().inGame);
        QCOMPARE(second.state().lastRow, 20);
        QCOMPARE(second.state().cellSize, 18);
        QVERIFY(Controls(second).mnuUrovP->isChecked());
        // Restoring also writes the game's level back to the settings, over the 0 stored above.
        QCOMPARE(level(), std::string("2"));
        QCOMPARE(Controls(second).lblSqr->text(), QStringLiteral("375"));
        QCOMPARE(Controls(second).lblSum->text(), QStringLiteral("110"));
        QCOMPARE(Controls(second).lblHod->text(), QStringLiteral("1"));
        QCOMPARE(Controls(second).lblTime->text(), QStringLiteral("00:00"));
        QCOMPARE(second.state().board.at(10, 10), CellState::Cube);

        // Restoring again, during that game, asks first and gives the same game.
        DialogAnswerer answerer(true);
        Controls(second).mnuLoadG->trigger();
        QCOMPARE(answerer.asked, QStringList{questionText(DialogMode::LoadInGame)});
        QCOMPARE(Controls(second).lblSqr->text(), QStringLiteral("375"));
        // Loading leaves the save in place, so it can be restored any number of times.
        QCOMPARE(readSavedGame(*m_store), saved);
    }

    void restoreWithoutASaveOffersANewGame_data()
    {
        QTest::addColumn<QString>("save");
        QTest::addColumn<bool>("yes");
        QTest::newRow("nothing saved, no") << "" << false;
        QTest::newRow("nothing saved, yes") << "" << true;
        // This save gives 7 as its last index, a side of 8 and so 64 cells, but holds only three.
        // It must lead to the same question as an empty one.
        QTest::newRow("damaged save, yes") << "7,7,0,0,00:00,0,111;" << true;
    }
    void restoreWithoutASaveOffersANewGame()
    {
        QFETCH(QString, save);
        QFETCH(bool, yes);
        QVERIFY(writeSavedGame(*m_store, save.toStdString()));
        frmPano& w = openWindow();
        Controls(w).mnuNewG->trigger();
        // One move is made so that the running game can be told from a new one by its move count.
        clickCell(3, 1);
        clickCell(3, 3);
        DialogAnswerer answerer;
        answerer.answers = {true, yes}; // "Да" to the question about the running game
        Controls(w).mnuLoadG->trigger();
        QCOMPARE(answerer.asked.size(), 2);
        QCOMPARE(answerer.asked.last(), questionText(DialogMode::NoSave));
        QVERIFY(w.state().inGame);
        // A game is running after either answer. "Нет" keeps the old one with its 1 move, "Да"
        // starts another at 0.
        QCOMPARE(Controls(w).lblHod->text(), yes ? QStringLiteral("0") : QStringLiteral("1"));
    }

    // The one test that lets the records delay run in real time. The answerer is made after the
    // last jump, and the wait of 3000 ms is twice the delay.
    void finishedGameEntersTheTableAndOffersAnother()
    {
        frmPano& w = openWindow();
        Controls(w).mnuNewG->trigger();
        playBeginnerSolution();
        QCOMPARE(Controls(w).lblVar->text(), QStringLiteral("Нет"));
        QCOMPARE(Controls(w).lblSum->text(), QStringLiteral("300"));
        QVERIFY(Controls(w).tmrEndG->isActive());
        // Qt's default coarse timers may be off by 5 percent, which would be 75 ms of this delay.
        QCOMPARE(Controls(w).tmrEndG->timerType(), Qt::PreciseTimer);

        DialogAnswerer answerer(false);
        answerer.name = QStringLiteral("Вася");
        // The records window opened at the end is handled by the test; without this entry the
        // answerer would fail the test on seeing it.
        answerer.leftAlone = {QStringLiteral("frmRes")};
        // The update comes by itself when the delay has run.
        QTRY_COMPARE_WITH_TIMEOUT(answerer.asked.size(), 1, 3000);
        QCOMPARE(answerer.namesAsked, 1);
        QCOMPARE(answerer.asked.first(), questionText(DialogMode::PlayAgain));
        QVERIFY(!Controls(w).tmrEndG->isActive());
        // A row holds name, level, score and cubes left. The first update also fills the remaining
        // rows with the default value.
        QCOMPARE(record(0), std::string("Вася,нач.,300,1;"));
        QCOMPARE(record(1), std::string(kDefaultRecordValue));
        QCOMPARE(record(19), std::string(kDefaultRecordValue));
        QVERIFY(!workFilesLeft());

        // "Нет": the window is idle, the board clear.
        QVERIFY(!w.state().inGame);
        QVERIFY(!Controls(w).cmdGameS->isEnabled());
        QCOMPARE(Controls(w).lblSqr->text(), QStringLiteral("0"));
        // The centre pixel of a cleared board shows the plain background.
        QCOMPARE(Controls(w).picPano->image().pixelColor(Controls(w).picPano->image().rect().center()),
                 Controls(w).picPano->background());

        // The records window shows the new row.
        QTimer::singleShot(0, [] {
            // Queued before the trigger, this runs inside the records window's own event loop. A
            // failed check returns from the lambda without closing the window; the answerer then
            // closes it, since it closes any dialog once a test has failed.
            auto* records = qobject_cast<frmRes*>(QApplication::activeModalWidget());
            QVERIFY(records);
            QCOMPARE(records->lblName[0]->text(), QStringLiteral("Вася"));
            QCOMPARE(records->lblSum[0]->text(), QStringLiteral("300"));
            records->close();
        });
        Controls(w).mnuRecords->trigger();
    }

    // A saved beginner's position with one jump left: (2,3) over (3,3) to (4,3).
    static std::string oneJumpLeft(int score)
    {
        // The board is 7 by 7, written row by row: 21 zeros for rows 0 to 2, row 3 with cubes (1)
        // in columns 2 and 3 and a free cell (2) in column 4, then 21 more zeros, 49 cells
        // together.
        return "6,6," + std::to_string(score) + ",3,0:01:00,0," + std::string(21, '0') + "0011200"
               + std::string(21, '0') + ";";
    }
    // Takes an argument, so Qt Test does not run it as a test although it stands among the slots.
    // It leaves the game finished, the records delay running and the saved position still in the
    // store. The last jump does not change the given score.
    void finishFromOneJumpLeft(int score)
    {
        QVERIFY(writeSavedGame(*m_store, oneJumpLeft(score)));
        Controls(openWindow()).cmdGameL->click();
        QVERIFY(m_window->state().inGame);
        clickCell(2, 3);
        clickCell(4, 3);
        QCOMPARE(Controls(*m_window).lblVar->text(), QStringLiteral("Нет"));
    }

    void negativeScoreAsksNoNameButOffersAnotherGame()
    {
        finishFromOneJumpLeft(-50);
        frmPano& w = *m_window;
        QCOMPARE(Controls(w).lblSum->text(), QStringLiteral("-50"));
        // The clock stops with the last jump, not with the end of the records delay.
        QVERIFY(!Controls(w).tmrClock->isActive());
        DialogAnswerer answerer(true);
        endRecordsDelay();
        QCOMPARE(answerer.asked.size(), 1);
        QCOMPARE(answerer.namesAsked, 0);
        // The update did run: it wrote the default row, where a skipped update would leave the
        // value empty.
        QCOMPARE(record(0), std::string(kDefaultRecordValue));
        // "Да": a new game at the current level.
        QVERIFY(w.state().inGame);
        QCOMPARE(Controls(w).lblSqr->text(), QStringLiteral("32"));
    }

    void aGameReplacedWithinTheRecordsDelayIsNeverRecorded()
    {
        finishFromOneJumpLeft(50);
        frmPano& w = *m_window;
        QVERIFY(Controls(w).tmrEndG->isActive());
        DialogAnswerer answerer(true);
        // Starting a game stops the pending delay, and the finished game is dropped without any
        // question. The empty record below shows that not even default rows were written.
        Controls(w).mnuNewG->trigger(); // at once, before the update was due
        QCOMPARE(answerer.namesAsked, 0);
        QVERIFY(answerer.asked.isEmpty());
        QVERIFY(!Controls(w).tmrEndG->isActive());
        QCOMPARE(record(0), std::string());
        QVERIFY(w.state().inGame);
        QCOMPARE(Controls(w).lblSqr->text(), QStringLiteral("32"));
    }

    void aDelayThatEndsDuringAQuestionRunsTheUpdate()
    {
        finishFromOneJumpLeft(50);
        frmPano& w = *m_window;
        // With no saved game left, "Загрузить игру" asks whether to start a
        // new one. Nobody answers until the delay has ended under the
        // question: the update runs then, over it.
        QVERIFY(writeSavedGame(*m_store, ""));
        // Made only inside the timer's lambda: an answerer that existed earlier would answer the
        // load question within milliseconds, before the delay could end under it.
        std::unique_ptr<DialogAnswerer> answerer;
        QString under;
        QTimer::singleShot(0, [&] {
            QWidget* question = QApplication::activeModalWidget();
            under = question ? question->objectName() : QString();
            answerer = std::make_unique<DialogAnswerer>(false);
            endRecordsDelay();
        });
        // Returns only after both questions are closed, so the locals captured by reference stay
        // alive while the lambda runs.
        Controls(w).cmdGameL->click();
        QVERIFY(answerer);
        QCOMPARE(under, QStringLiteral("frmNewG"));
        // The later question is on top and is answered first, so the order is the reverse of the
        // order in which the two were opened.
        QCOMPARE(answerer->asked, QStringList({questionText(DialogMode::PlayAgain), questionText(DialogMode::NoSave)}));
        QCOMPARE(answerer->namesAsked, 1);
        QCOMPARE(record(0), std::string("Вася,нач.,50,1;"));
    }

    void confirmedExitRecordsNothing()
    {
        finishFromOneJumpLeft(50);
        frmPano& w = *m_window;
        DialogAnswerer answerer(true);
        // Closing asks for confirmation even though the game is over, and the confirmed exit stops
        // the delay, so the result is lost.
        w.close();
        QCOMPARE(answerer.asked, QStringList{questionText(DialogMode::Exit)});
        QVERIFY(!Controls(w).tmrEndG->isActive());
        QCOMPARE(answerer.namesAsked, 0);
        QCOMPARE(record(0), std::string());
    }

    void writesTheStoreRefusesAreTold()
    {
        const QString folder = m_dir->filePath(QStringLiteral("config"));
        // The store gets a subfolder of its own, which can be moved away while the temporary
        // folder stays. This must happen before the window opens, since the window is built on the
        // store.
        m_store = std::make_unique<SettingsStore>(folder + QStringLiteral("/kubaro.ini"));
        frmPano& w = openWindow();
        DialogAnswerer answerer(true);
        Controls(w).mnuNewG->trigger();
        // The configuration folder becomes a file: no write can reach the store.
        QVERIFY(QDir().rename(folder, folder + QStringLiteral(".moved")));
        // With a plain file at the folder's path, anything below that path fails with ENOTDIR,
        // even for root, whom mere permissions would not stop.
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();

        // Every refused save is told, with the file and the reason.
        Controls(w).cmdGameS->click();
        Controls(w).cmdGameS->click();
        QCOMPARE(answerer.told.size(), 2);
        QCOMPARE(answerer.told[0], storeFailureText(StoreWrite::SavedGame, m_store->filePath(), ENOTDIR));
        QVERIFY(answerer.told[0].contains(m_store->filePath()));

        // Refused settings are told once a run; every result that does not
        // reach the table is told.
        Controls(w).mnuUrovL->trigger();
        Controls(w).mnuColOr->trigger();
        // Two settings were changed but only one message was added to the two for the saves.
        QCOMPARE(answerer.told.size(), 3);
        QCOMPARE(answerer.told[2], storeFailureText(StoreWrite::Settings, m_store->filePath(), ENOTDIR));
        for (int round = 0; round < 2; ++round) {
            playBeginnerSolution();
            endRecordsDelay();
            // Two questions had already been asked before the first round, so its play-again
            // question is the third. The answer "Да" starts the game that the second round plays.
            QCOMPARE(answerer.asked.size(), 3 + round); // the play-again question: "Да"
            QCOMPARE(answerer.told.size(), 4 + round);
            QCOMPARE(answerer.told.back(), storeFailureText(StoreWrite::Records, m_store->filePath(), ENOTDIR));
        }
        QVERIFY(!workFilesLeft());

        // So are the default rows of a records window over an empty table.
        answerer.leftAlone.append(QStringLiteral("frmRes"));
        // Repeats because the records window is opened twice. While a message lies over that
        // window, the message is the active modal widget, so the closer waits until the answerer
        // has dealt with it.
        QTimer closer;
        connect(&closer, &QTimer::timeout, [] {
            if (QWidget* open = QApplication::activeModalWidget();
                open && open->objectName() == QLatin1String("frmRes"))
                open->close();
        });
        closer.start(5);
        Controls(w).mnuRecords->trigger();
        Controls(w).mnuRecords->trigger();
        // Five messages came before, so the two openings of the records window add only one.
        QCOMPARE(answerer.told.size(), 6);
        QCOMPARE(answerer.told[5], storeFailureText(StoreWrite::RecordsTable, m_store->filePath(), ENOTDIR));
    }

    void runAsRootOnAPlayersFolderItSaysOnceThatNothingIsKept()
    {
        // Only root may give a folder away, and the case tested is root working in a folder that
        // belongs to someone else.
        if (geteuid() != 0)
            QSKIP("needs root, to give the folder to another user");
        const QString folder = m_dir->filePath(QStringLiteral("config"));
        m_store = std::make_unique<SettingsStore>(folder + QStringLiteral("/kubaro.ini"));
        frmPano& w = openWindow();
        DialogAnswerer answerer(true);
        Controls(w).mnuNewG->trigger();
        // The folder is the player's; the game runs as root.
        QCOMPARE(::chown(QFile::encodeName(folder).constData(), 65534, 65534), 0);
        // Hidden entries are listed too, so a stray work file of any name would show up in the
        // comparison.
        const auto entries = [&folder] {
            return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        };
        const QStringList before = entries();
        const auto readBytes = [](const QString& file) {
            QFile in(file);
            // The marker keeps a file that cannot be opened apart from one that is empty.
            return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<missing>");
        };
        const QByteArray bytes = readBytes(m_store->filePath());
        Controls(w).cmdGameS->click();
        Controls(w).cmdGameS->click();
        Controls(w).mnuUrovL->trigger();
        // Two saves and a settings change give one message here, unlike the refused writes of the
        // test above, where each save is told. The message names the folder, not the file.
        QCOMPARE(answerer.told.size(), 1);
        QCOMPARE(answerer.told[0], storeFailureText(StoreWrite::SavedGame, folder, reason::kOthersFolder));
        QCOMPARE(entries(), before);
        QCOMPARE(readBytes(m_store->filePath()), bytes);
    }

    void nameEntryTakesTenCharactersWithoutSeparators()
    {
        frmName dialog(nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QCOMPARE(QApplication::focusWidget(), dialog.txtName);
        // Comma and semicolon separate and end the fields of a stored record, so a name containing
        // them would break its row.
        QTest::keyClicks(dialog.txtName, QStringLiteral("Va,sya;"));
        QCOMPARE(dialog.txtName->text(), QStringLiteral("Vasya"));
        QApplication::clipboard()->setText(QStringLiteral("x,y"));
        dialog.txtName->paste();
        // A paste with a separator is refused as a whole; it is not cut down to "xy".
        QCOMPARE(dialog.txtName->text(), QStringLiteral("Vasya"));
        QTest::keyClicks(dialog.txtName, QStringLiteral("1234567"));
        // Five letters are there already, so only five of the seven digits fit into the limit of
        // ten.
        QCOMPARE(dialog.txtName->text(), QStringLiteral("Vasya12345"));
        dialog.close(); // the close box: no cancel
        QCOMPARE(dialog.name(), QStringLiteral("Vasya12345"));

        frmName again(nullptr);
        // A new dialog starts empty and does not remember the last name entered.
        QCOMPARE(again.txtName->text(), QString());
    }

    void recordsWindowShowsValuesAsStored()
    {
        // Leading zeros and the text after the semicolon show whether values are passed on
        // untouched or parsed and written anew. Rec01 is left out on purpose, to get a default row
        // between stored ones.
        QVERIFY(m_store->RegSetString(Root::LocalMachine, storeKeys::kRecordKey, "Rec00", "Петя,про.,0300,01;tail"));
        QVERIFY(m_store->RegSetString(Root::LocalMachine, storeKeys::kRecordKey, "Rec02", "<b>Маша</b>,люб.,200,2;"));
        QVERIFY(m_store->RegSetString(Root::LocalMachine, storeKeys::kRecordKey, "Rec03", "one,two"));
        // Never shown: building the window is enough to fill the labels and to store the default
        // rows.
        frmRes records(*m_store, nullptr);
        QCOMPARE(records.lblName[0]->text(), QStringLiteral("Петя"));
        QCOMPARE(records.lblLev[0]->text(), QStringLiteral("про."));
        QCOMPARE(records.lblSum[0]->text(), QStringLiteral("0300"));
        QCOMPARE(records.lblSqr[0]->text(), QStringLiteral("01"));
        QCOMPARE(records.lblName[1]->text(), QStringLiteral("Нет"));
        QCOMPARE(records.lblName[2]->text(), QStringLiteral("<b>Маша</b>"));
        // Plain text keeps the tags in a stored name visible as typed; a label left to detect the
        // format would render them as bold.
        QCOMPARE(records.lblName[2]->textFormat(), Qt::PlainText);
        QCOMPARE(records.lblName[3]->text(), QStringLiteral("one"));
        // The value "one,two" is incomplete: its name is shown, but the level falls back to the
        // default instead of "two".
        QCOMPARE(records.lblLev[3]->text(), QStringLiteral("нач."));
        QCOMPARE(records.lblMesto[19]->text(), QStringLiteral("20."));
        QCOMPARE(records.lblSqr[5]->toolTip(), QStringLiteral("Кубиков осталось"));
        QCOMPARE(record(1), std::string(kDefaultRecordValue));
        QCOMPARE(record(19), std::string(kDefaultRecordValue));
        QCOMPARE(record(0), std::string("Петя,про.,0300,01;tail")); // shown, never rewritten
        QCOMPARE(records.windowTitle(), QStringLiteral("\"Kubaro\" Top 20"));
    }
};

// Creates the QApplication and runs the slots. The moc output is included below because a class
// with Q_OBJECT is defined in this source file, not in a header.
QTEST_MAIN(FlowTest)
#include "flow_test.moc"
