// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include <QAccessible>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "AppIcon.h"
#include "Artwork.h"
#include "BoardPoints.h"
#include "BoardSurface.h"
#include "DialogAnswerer.h"
#include "HelpLauncher.h"
#include "NewGameFigures.h"
#include "PanoControls.h"
#include "QtTranslation.h"
#include "Settings.h"
#include "StoreKeys.h"
#include "UiStyle.h"
#include "UiTestSupport.h"
#include "WindowFrame.h"
#include "frmName.h"
#include "frmNewG.h"
#include "frmPano.h"

using namespace kubaro;
using namespace kubaro::ui;
using namespace kubaro::app;
using kubaro::test::DialogAnswerer;
using Controls = kubaro::test::PanoControls;

namespace {

// What a screen reader is told of a widget.
QString spoken(QWidget* widget, QAccessible::Text text = QAccessible::Name)
{
    // The interface belongs to Qt's own cache, so it is not deleted here. A widget without one
    // gives a visible marker text, so that a comparison fails with a readable message instead of a
    // null dereference.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(text) : QStringLiteral("<no interface>");
}

QColor toColor(Rgb rgb)
{
    return QColor(rgb.red, rgb.green, rgb.blue);
}

// The paint events that a window and its widgets get while it lives.
class PaintRecorder : public QObject {
public:
    // The region is in the widget's own coordinates, so it has to be moved by mapTo before regions
    // of different widgets can be compared. The pointer is not owned and serves for identity and
    // position while the window lives.
    struct Paint {
        QWidget* widget;
        QRegion region;
    };
    QList<Paint> paints;

    // Filters go on the window and on the descendants it has at this moment, at any depth; a
    // widget created later is not recorded. Qt drops the filters by itself when the recorder is
    // destroyed, so a recorder in a loop body starts each pass with an empty list.
    explicit PaintRecorder(QWidget& window)
    {
        window.installEventFilter(this);
        for (QWidget* widget : window.findChildren<QWidget*>())
            widget->installEventFilter(this);
    }
    // Counts paint events, not painted area: two events for one widget count as 2 even if their
    // regions overlap.
    qsizetype count(const QWidget* widget) const
    {
        return std::count_if(paints.begin(), paints.end(), [widget](const Paint& p) { return p.widget == widget; });
    }

protected:
    // The cast to QWidget holds because the filter is installed on widgets alone. The region is
    // copied, since the event dies after delivery, and returning false lets the widget go on to
    // paint itself as usual.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            paints.append({static_cast<QWidget*>(watched), static_cast<QPaintEvent*>(event)->region()});
        return false;
    }
};

// Stand-ins for the desktop's programs (xdg-mime, xdg-open), alone on PATH
// while it lives.
class FakeDesktop {
public:
    // The old PATH is saved in the initializer list, before the body overwrites it. The temporary
    // folder is declared first among the members and so exists by the time its path is put into
    // the environment.
    FakeDesktop()
        : m_path(qgetenv("PATH"))
    {
        qputenv("PATH", QFile::encodeName(m_bin.path()));
    }
    // Restoring in the destructor also covers a test that leaves early, since a failed QVERIFY is
    // a plain return. The folder and its scripts are removed after this, when the members are
    // destroyed.
    ~FakeDesktop() { qputenv("PATH", m_path); }
    FakeDesktop(const FakeDesktop&) = delete;
    FakeDesktop& operator=(const FakeDesktop&) = delete;

    // A shell script of that name that runs body.
    void script(const char* name, const QByteArray& body) const
    {
        // The local variable hides the method of the same name from its own declaration on, hence
        // the explicit this.
        QFile file(this->file(name));
        // On failure this returns from script alone: the test is marked as failed, but its caller
        // runs on.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n" + body + "\n");
        // Closed before it is made executable: the contents are flushed, and Linux refuses to run
        // a file that is still open for writing.
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // A file beside the scripts, for them to leave what they saw.
    QString file(const char* name) const { return m_bin.filePath(QString::fromLatin1(name)); }

private:
    QTemporaryDir m_bin;
    QByteArray m_path;
};

} // namespace

// Qt Test runs the private slots in the order of declaration on one object, with init before and
// cleanup after each test or data row. A slot ending in _data fills the table for the test of the
// same name, which reads its row with QFETCH. The store and the window are members shared with the
// fixture, so the helpers below work on whichever window is open.
class PanoTest : public kubaro::test::WindowFixture {
    Q_OBJECT

    int m_second = 0;

    // The window reads its clock through a callback that returns m_second, so a test moves time by
    // assigning that member and then letting the event loop run, without waiting for real seconds.
    // The callback captures this, so the window must not outlive the test object; cleanup closes
    // it after each test.
    frmPano& openWindow()
    {
        return showWindow([this] { return std::make_unique<frmPano>(*m_store, [this] { return m_second; }); });
    }
    // Reads the raw text under the settings key, past the functions that load and save settings,
    // so that a test sees what was really written. Numbers are kept as text, such as "0" for the
    // level.
    std::string stored(std::string_view value) const
    {
        return m_store->RegGetString(Root::LocalMachine, storeKeys::kSetsKey, value);
    }
    // Gives the cell in device pixels of the board's image, not in the logical pixels of the
    // widget; the two differ on a dense screen. Column comes first, both count from 0, and the
    // cell size is that of the current game, so a rectangle from before a change of level must not
    // be reused.
    QRect cellRect(int col, int row) const
    {
        return Controls(*m_window).picPano->deviceCell(col, row, m_window->state().cellSize);
    }
    // Looks into the image the board is drawn in, not at the screen, so a test can check a cell
    // right after a click without waiting for a paint event.
    QColor pixel(QPoint at) const { return Controls(*m_window).picPano->image().pixelColor(at); }
    // The centre of a cell lies inside its bevel, so this is the fill and not an edge color.
    QColor fillOf(int col, int row) const { return pixel(cellRect(col, row).center()); }

private Q_SLOTS:
    // Runs once before all tests. The check of Qt's own context menu near the end depends on it.
    void initTestCase() { loadQtTranslation(); }

    // Gives each test and each data row its own store, so commits are counted from 0 and no
    // setting is left over from the test before. A test that needs another level saves it after
    // this and before it opens the window.
    void init() { freshStore(); }
    void cleanup() { closeWindow(); }

    void firstRunOpensIdleAndWritesTheDefaults()
    {
        // Built by hand rather than by openWindow, because the store has to be looked at between
        // construction and the first showing.
        m_window = std::make_unique<frmPano>(*m_store, [this] { return m_second; });
        // Gives a write that was queued during construction its chance to run; the count must
        // still be 0 after it.
        QCoreApplication::processEvents();
        QCOMPARE(m_store->commits(), 0); // the window is painted first, then the disk
        kubaro::test::showActive(*m_window);
        // The write comes through the event loop after the showing, so it is waited for. Exactly
        // one commit is expected, with both defaults in it.
        QTRY_COMPARE(m_store->commits(), 1);
        frmPano& w = *m_window;
        QVERIFY(!w.state().inGame);
        QVERIFY(Controls(w).mnuUrovN->isChecked());
        QVERIFY(Controls(w).mnuColFl->isChecked());
        QVERIFY(!Controls(w).cmdGameS->isEnabled());
        QVERIFY(!Controls(w).mnuSaveG->isEnabled());
        QCOMPARE(stored("Level"), std::string("0"));
        QCOMPARE(stored("Color"), std::string("1"));
        // Goes through the widget's own painting, unlike pixel(), and so shows what an idle board
        // puts on the screen: plain background where cells would be.
        QCOMPARE(Controls(w).picPano->grab().toImage().pixelColor(10, 10), Controls(w).picPano->background());
        QCOMPARE(w.windowTitle(), QStringLiteral("Игра \"Kubaro\""));

        // F2 starts the first game: beginner board, violet cubes.
        QTest::keyClick(&w, Qt::Key_F2);
        QVERIFY(w.state().inGame);
        // Rows count from 0, so 6 means a board of seven rows; the professional level has 20 for
        // its 21.
        QCOMPARE(w.state().lastRow, 6);
        QCOMPARE(fillOf(3, 0), toColor(makePalette(1)[Palette::CubeFill]));
        QVERIFY(Controls(w).cmdGameS->isEnabled());
    }

    void panelFiguresShowTheirColors()
    {
        frmPano& w = openWindow();
        Controls(w).mnuNewG->trigger();
        // Asks for the role that the label really draws with, so the check holds whichever palette
        // role carries the color.
        const auto textColor = [](QWidget* label) { return label->palette().color(label->foregroundRole()); };
        QCOMPARE(textColor(Controls(w).lblSum), QColor(0, 128, 0));
        QCOMPARE(textColor(Controls(w).lblVar), QColor(192, 0, 0));
        QCOMPARE(textColor(w.findChild<QLabel*>(QStringLiteral("lblMain"))), QColor(130, 130, 130));
        QCOMPARE(textColor(Controls(w).lblSqr), w.palette().color(QPalette::Highlight));
        // The move number and the time share the color of an active title.
        QCOMPARE(textColor(Controls(w).lblTime), textColor(Controls(w).lblHod));
        // Without this line the comparison above would also pass if both labels had simply kept
        // the default text color.
        QVERIFY(textColor(Controls(w).lblHod) != w.palette().color(QPalette::WindowText));
    }

    // The desktop switches its theme while a game runs, to a dark one and
    // back: every figure reads on the panel at 4.5:1 or better in the dark,
    // and on the light theme the design's colors come back to the byte.
    void panelFollowsAThemeSwitchedMidGame()
    {
        frmPano& w = openWindow();
        Controls(w).mnuNewG->trigger();
        QLabel* lblMain = w.findChild<QLabel*>(QStringLiteral("lblMain"));
        const QList<QWidget*> figures = {Controls(w).lblSqr, Controls(w).lblSum,  Controls(w).lblHod,
                                         Controls(w).lblVar, Controls(w).lblTime, lblMain};
        const auto textColor = [](QWidget* label) { return label->palette().color(label->foregroundRole()); };
        const auto background = [](QWidget* label) { return label->palette().color(label->backgroundRole()); };
        // The colors before the switch, in the order of figures. The last loop pairs the two lists
        // by index to see that each figure got its own color back.
        QList<QColor> light;
        for (QWidget* figure : figures)
            light.append(textColor(figure));

        const QPalette before = QApplication::palette();
        // A dark scheme as Breeze Dark has it.
        QPalette dark = before;
        dark.setColor(QPalette::Window, QColor(42, 46, 50));
        dark.setColor(QPalette::WindowText, QColor(252, 252, 252));
        dark.setColor(QPalette::Base, QColor(27, 30, 32));
        dark.setColor(QPalette::Text, QColor(252, 252, 252));
        dark.setColor(QPalette::Button, QColor(49, 54, 59));
        dark.setColor(QPalette::ButtonText, QColor(252, 252, 252));
        dark.setColor(QPalette::Highlight, QColor(61, 174, 233));
        dark.setColor(QPalette::Link, QColor(29, 153, 243));
        // This is the palette of the whole application, so it has to be put back before the test
        // ends, or later tests would run in the dark theme.
        QApplication::setPalette(dark);
        // The new palette reaches the widgets through the event loop.
        QTRY_COMPARE(background(lblMain), dark.color(QPalette::Window));
        QCoreApplication::processEvents();
        // Failures are gathered here and asserted after the old palette is back, because a QVERIFY
        // inside the loop would return with the dark one still set. It also lets one run name all
        // the figures that fail.
        QStringList unreadable;
        for (QWidget* figure : figures) {
            // The light theme's colors could not simply stay. By the WCAG formula the green (0,
            // 128, 0) on this window color (42, 46, 50) comes to about 2.7:1, well under 4.5.
            const double ratio = contrastRatio(textColor(figure), background(figure));
            // The background is checked along with the ratio: a label that had kept its light
            // background could show a fine ratio and still not have followed the theme.
            if (background(figure) != dark.color(QPalette::Window) || ratio < 4.5)
                unreadable.append(QStringLiteral("%1: %2 on %3, %4:1")
                                      .arg(figure->objectName(), textColor(figure).name(), background(figure).name())
                                      .arg(ratio, 0, 'f', 2));
        }
        QApplication::setPalette(before);
        QTRY_COMPARE(background(lblMain), before.color(QPalette::Window));
        QCoreApplication::processEvents();
        QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join(QStringLiteral("; "))));
        for (qsizetype i = 0; i < figures.size(); ++i)
            QCOMPARE(textColor(figures[i]), light[i]);
    }

    void newGameOfEachLevel_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("cubes");
        QTest::addColumn<QString>("score");
        // One row for each entry of the shared table. The level goes in as text because that is
        // how it is saved, and the figures as text because they are compared with what the labels
        // show.
        for (const kubaro::test::NewGameFigures& row : kubaro::test::kNewGameFigures)
            QTest::newRow(row.name) << QString::number(row.level) << QString::fromLatin1(row.cubes)
                                    << QString::fromLatin1(row.score);
    }
    void newGameOfEachLevel()
    {
        QFETCH(QString, level);
        QFETCH(QString, cubes);
        QFETCH(QString, score);
        QVERIFY(saveSetting(*m_store, Setting::Level, level.toStdString()));
        frmPano& w = openWindow();
        // The focus is put on the button first, so that finding it on the board afterwards proves
        // that starting a game moved it there.
        Controls(w).cmdGameN->setFocus();
        QTest::mouseClick(Controls(w).cmdGameN, Qt::LeftButton);
        QVERIFY(Controls(w).picPano->hasFocus());
        QCOMPARE(Controls(w).lblSqr->text(), cubes);
        QCOMPARE(Controls(w).lblSum->text(), score);
        QCOMPARE(Controls(w).lblHod->text(), QStringLiteral("0"));
        QCOMPARE(Controls(w).lblVar->text(), QStringLiteral("4"));
        // A clock that has not ticked reads 00:00; from the first second on it has hours too, as
        // in 0:00:01, which other tests wait for.
        QCOMPARE(Controls(w).lblTime->text(), QStringLiteral("00:00"));
        // The clock is polled every 100 ms rather than once a second, so a new second shows soon
        // after it begins.
        QVERIFY(Controls(w).tmrClock->isActive());
        QCOMPARE(Controls(w).tmrClock->interval(), 100);
        QCOMPARE(Controls(w).tmrClock->timerType(), Qt::PreciseTimer); // a coarse one drifts by up to 5 %
        QVERIFY(Controls(w).cmdGameS->isEnabled());
    }

    void screenReaderHearsTheFiguresWithTheirCaptionsAndTheBoard()
    {
        QVERIFY(saveSetting(*m_store, Setting::Level, "2"));
        frmPano& w = openWindow();
        QCOMPARE(spoken(Controls(w).picPano), QStringLiteral("Доска"));
        QCOMPARE(spoken(Controls(w).picPano, QAccessible::Description),
                 QStringLiteral("Уровень «Профессионал», 21×21. Кубиков на доске нет."));
        // An idle window has a level but no cubes, so the figure is 0 here and becomes 376 once
        // the game starts.
        QCOMPARE(spoken(Controls(w).lblSqr), QStringLiteral("Кубиков осталось: 0"));

        Controls(w).mnuNewG->trigger();
        QCOMPARE(spoken(Controls(w).lblSqr), QStringLiteral("Кубиков осталось: 376"));
        QCOMPARE(spoken(Controls(w).lblSum), QStringLiteral("Счёт: 100"));
        QCOMPARE(spoken(Controls(w).lblHod), QStringLiteral("Ход: 0"));
        QCOMPARE(spoken(Controls(w).lblVar), QStringLiteral("Вариантов: 4"));
        QCOMPARE(spoken(Controls(w).picPano, QAccessible::Description),
                 QStringLiteral("Уровень «Профессионал», 21×21. Кубиков осталось: 376."));
        // The reading jumps from 0 to 30, yet one second is expected on the label: what counts is
        // that the reading changed, not by how much.
        m_second = 30;
        QTRY_COMPARE(spoken(Controls(w).lblTime), QStringLiteral("Время: 0:00:01"));

        // After a stop the description goes back to the wording for an empty board, while the
        // level and its size stay in it.
        w.StopGame();
        QCOMPARE(spoken(Controls(w).picPano, QAccessible::Description),
                 QStringLiteral("Уровень «Профессионал», 21×21. Кубиков на доске нет."));
        QCOMPARE(spoken(Controls(w).cmdGameN), QStringLiteral("Новая игра"));
    }

    void tabShowsTheFocusOnEachFigure()
    {
        frmPano& w = openWindow();
        Controls c(w);
        const QList<PanelFigure*> figures = {c.lblSqr, c.lblSum, c.lblHod, c.lblVar, c.lblTime};
        // Keeps the focus off all five figures while their unfocused pictures are taken.
        c.cmdGameN->setFocus();
        QList<QImage> unfocused;
        for (PanelFigure* figure : figures)
            unfocused.append(figure->grab().toImage());
        for (qsizetype i = 0; i < figures.size(); ++i) {
            PanelFigure* figure = figures[i];
            // Real Tab presses: a style shows the focus once the keyboard moved it.
            for (int press = 0; press < 20 && !figure->hasFocus(); ++press)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            // The loop above gives up after 20 presses, so a figure that Tab cannot reach fails
            // here instead of hanging the test.
            QVERIFY(figure->hasFocus());
            // A frame: pixels of the focused figure that the unfocused one
            // lacks, on either side of its text.
            const QImage focused = figure->grab().toImage();
            int changedLeft = 0;
            int changedRight = 0;
            for (int y = 0; y < focused.height(); ++y) {
                // Each differing pixel counts for the half it lies in. In a figure 41 pixels wide
                // the half is 20, so columns 0 to 19 count as left and 20 to 40 as right. Both
                // counts must rise, so a mark on one side alone does not pass for a frame.
                for (int x = 0; x < focused.width(); ++x) {
                    if (focused.pixel(x, y) != unfocused[i].pixel(x, y))
                        ++(x < focused.width() / 2 ? changedLeft : changedRight);
                }
            }
            QVERIFY2(changedLeft > 0 && changedRight > 0, qPrintable(figure->objectName()));
            // And none left once the focus moves on.
            QTest::keyClick(figure, Qt::Key_Tab);
            QVERIFY(!figure->hasFocus());
            // The whole picture must match the one taken at the start, so a single leftover pixel
            // of the frame fails. The next pass goes on from wherever this Tab has put the focus.
            QCOMPARE(figure->grab().toImage(), unfocused[i]);
        }
    }

    // A figure whose text changes repaints itself alone, once: no other
    // figure, caption or button, and of what lies under it no more than its
    // own rectangle. A figure that keeps its text repaints nothing: a pick
    // counts the jumps again and finds as many.
    void changedFigureRepaintsItselfAlone()
    {
        frmPano& w = openWindow();
        Controls c(w);
        c.mnuNewG->trigger();
        const QList<QWidget*> figures = {c.lblSqr, c.lblSum, c.lblHod, c.lblVar, c.lblTime};
        const LevelSpec& level = levels()[0];
        // The act is a user's action on the running game. The flag says whether at least one
        // figure must change through it, which keeps a case from passing because nothing happened
        // at all.
        struct Case {
            const char* name;
            std::function<void()> act;
            bool changes; // some figure
        };
        // The cases share one game, so their order matters: the pick at (3, 1) selects the cube
        // that the last case sends over (3, 2) into the empty centre (3, 3).
        const Case cases[] = {
            {"a tick of the clock",
             [&] {
                 // The wait ends as soon as the label has the new text. Its repaint may still be
                 // pending then, so the loop below processes events once more before it counts.
                 m_second = 30;
                 QVERIFY(QTest::qWaitFor([&] { return c.lblTime->text() == QStringLiteral("0:00:01"); }));
             },
             true},
            {"a pick", [&] { QTest::mouseClick(c.picPano, Qt::LeftButton, {}, kubaro::test::cellPoint(level, 3, 1)); },
             false},
            {"a jump", [&] { QTest::mouseClick(c.picPano, Qt::LeftButton, {}, kubaro::test::cellPoint(level, 3, 3)); },
             true},
        };
        for (const Case& test : cases) {
            QCoreApplication::processEvents(); // what is due to be painted before
            // The spoken names are taken as the state before the act. They contain the figure's
            // value, so any change of value shows as a change of name.
            QStringList before;
            for (QWidget* figure : figures)
                before.append(spoken(figure));
            // Made after the pending paints are done and before the act, so what it holds was
            // caused by the act.
            PaintRecorder painted(w);
            test.act();
            // A QVERIFY that fails inside the act returns from that lambda alone; this check is
            // what ends the test then.
            QVERIFY(!QTest::currentTestFailed());
            QCoreApplication::processEvents();

            // The rectangles of the changed figures in window coordinates: the one area that
            // widgets other than the board may repaint.
            QRegion changed;
            for (qsizetype i = 0; i < figures.size(); ++i) {
                const bool differs = spoken(figures[i]) != before[i];
                if (differs)
                    changed += QRect(figures[i]->mapTo(&w, QPoint()), figures[i]->size());
                // Exactly one paint for a changed figure and none for the others; two paints for
                // one change fail as well.
                QVERIFY2(painted.count(figures[i]) == (differs ? 1 : 0),
                         qPrintable(QStringLiteral("%1: %2 painted %3 times")
                                        .arg(QLatin1String(test.name), figures[i]->objectName())
                                        .arg(painted.count(figures[i]))));
            }
            // The two sides must be opposite. A case that changes figures needs a region that is
            // not empty (false != true), and one that changes none needs an empty region (true !=
            // false).
            QVERIFY2(changed.isEmpty() != test.changes, test.name);
            for (const PaintRecorder::Paint& paint : painted.paints) {
                if (paint.widget == c.picPano)
                    continue; // the board draws its own cells
                // The paint is moved from the widget's coordinates to the window's before the
                // allowed area is taken away. A panel at (500, 0) that paints from (10, 20) thus
                // paints from (510, 20) in the window. Whatever is left lies outside the changed
                // figures.
                const QRegion beyond = paint.region.translated(paint.widget->mapTo(&w, QPoint())) - changed;
                QVERIFY2(beyond.isEmpty(),
                         qPrintable(
                             QStringLiteral("%1: %2 painted %3 pixels past the changed figures")
                                 .arg(QLatin1String(test.name), QLatin1String(paint.widget->metaObject()->className()))
                                 .arg(beyond.boundingRect().width() * beyond.boundingRect().height())));
            }
        }
    }

    void windowIconIsTheArtworkDrawnAtBuildTime()
    {
        const QIcon icon = appIcon();
        QCOMPARE(icon.availableSizes(), (QList<QSize>{{16, 16}, {32, 32}, {48, 48}}));
        for (const int size : {16, 32, 48}) {
            QImage drawn(size, size, QImage::Format_ARGB32_Premultiplied);
            // A new QImage has undefined contents, so without the fill the pixels the artwork
            // leaves clear would differ at random.
            drawn.fill(Qt::transparent);
            QPainter painter(&drawn);
            paintAppIcon(painter, QRectF(0, 0, size, size));
            // Drawing must be finished before the image is compared.
            painter.end();
            // The ratio 1.0 asks for the exact pixel size even on a dense screen. Both sides need
            // the same format, because QImage counts images of different formats as unequal.
            QCOMPARE(icon.pixmap(QSize(size, size), 1.0).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
                     drawn);
        }
    }

    void dialogsNameTheirBoxesAndButtons()
    {
        frmName name(nullptr);
        QCOMPARE(spoken(name.txtName), QStringLiteral("Введите Ваше имя:"));
        QCOMPARE(spoken(name.cmdOK), QStringLiteral("OK"));
        frmNewG ask(nullptr, DialogMode::NoSave);
        QCOMPARE(spoken(ask.cmdYes), QStringLiteral("Да"));
        QCOMPARE(spoken(ask.cmdNo), QStringLiteral("Нет"));
        QCOMPARE(spoken(ask.lblAsk), QStringLiteral("Нет сохраненных игр. Желаете начать новую игру?"));
    }

    void levelChosenWhileIdleStartsAtOnce()
    {
        frmPano& w = openWindow();
        // Set to answer No, so a question that should not come up would be recorded and would also
        // keep the game from starting.
        DialogAnswerer answerer(false);
        Controls(w).mnuUrovP->trigger();
        QVERIFY(answerer.asked.isEmpty());
        QVERIFY(w.state().inGame);
        QCOMPARE(w.state().lastRow, 20);
        QCOMPARE(Controls(w).lblSqr->text(), QStringLiteral("376"));
        QVERIFY(Controls(w).mnuUrovP->isChecked());
        QCOMPARE(stored("Level"), std::string("2"));
    }

    void checkedItemActsLikeAnyOther()
    {
        frmPano& w = openWindow();
        DialogAnswerer answerer(false);
        // In an exclusive group Qt emits triggered for an item that is already checked, but not
        // toggled, so a handler tied to toggled would miss this choice.
        Controls(w).mnuUrovN->trigger(); // already checked, window idle: a game at once
        QVERIFY(answerer.asked.isEmpty());
        QVERIFY(w.state().inGame);
        QVERIFY(Controls(w).mnuUrovN->isChecked());
        Controls(w).mnuColFl->trigger(); // already checked, game running: the question
        QCOMPARE(answerer.asked, QStringList{questionText(DialogMode::NewGame)});
        QVERIFY(Controls(w).mnuColFl->isChecked());
    }

    void declinedColorChangeKeepsTheGameAndItsColors()
    {
        frmPano& w = openWindow();
        Controls(w).mnuNewG->trigger();
        const QColor violet = toColor(makePalette(1)[Palette::CubeFill]);
        QCOMPARE(fillOf(3, 0), violet);

        DialogAnswerer answerer(false);
        Controls(w).mnuColOr->trigger();
        QCOMPARE(answerer.asked, QStringList{questionText(DialogMode::NewGame)});
        QVERIFY(w.state().inGame);
        QVERIFY(Controls(w).mnuColOr->isChecked());
        QVERIFY(!Controls(w).mnuColFl->isChecked());
        // The choice itself is kept despite the No: the menu and the store have color 2 at once,
        // while the running game stays violet until another one starts.
        QCOMPARE(stored("Color"), std::string("2"));
        QCOMPARE(fillOf(3, 0), violet);

        // The next trigger asks again because the game still runs; with Yes the new board takes
        // the color chosen earlier.
        answerer.answer(true);
        Controls(w).mnuNewG->trigger();
        QCOMPARE(fillOf(3, 0), toColor(makePalette(2)[Palette::CubeFill]));
    }

    void declinedNewGameLeavesTheClockCounting()
    {
        frmPano& w = openWindow();
        Controls(w).mnuNewG->trigger();
        QTest::mouseClick(Controls(w).picPano, Qt::RightButton, {},
                          kubaro::test::cellPoint(levels()[0], 3, 1)); // any button picks
        QVERIFY(w.state().selActive);

        DialogAnswerer answerer(false);
        // Runs while the question is on the screen. The clock has to reach its next second in that
        // time, so the game's timer must go on under the open dialog.
        answerer.beforeAnswer = [this, &w](QWidget*) {
            m_second = 30;
            QTRY_COMPARE(Controls(w).lblTime->text(), QStringLiteral("0:00:01"));
        };
        // The question is asked and answered within this call, so the checks after it see the
        // state that the No left behind.
        Controls(w).cmdGameN->click();
        QCOMPARE(answerer.asked.size(), 1);
        QVERIFY(w.state().inGame);
        QVERIFY(w.state().selActive);
        // Still the full count of the beginner board: picking a cube removes none.
        QCOMPARE(Controls(w).lblSqr->text(), QStringLiteral("32"));
    }

    void closeAsksWhatTheStateCallsFor()
    {
        frmPano& w = openWindow();
        DialogAnswerer answerer(false);
        // A declined question makes the window refuse the close, which close() reports as false.
        // The window is idle here, so this is the plain exit question; the menu item below meets a
        // running game and gets the other one.
        QVERIFY(!w.close());
        QVERIFY(w.isVisible());
        Controls(w).mnuNewG->trigger();
        Controls(w).mnuExit->trigger();
        QVERIFY(w.isVisible());
        QVERIFY(w.state().inGame);
        QCOMPARE(answerer.asked, (QStringList{questionText(DialogMode::Exit), questionText(DialogMode::ExitInGame)}));
        answerer.answer(true);
        QVERIFY(w.close());
        QVERIFY(!w.isVisible());
    }

    void cellsAreDrawnInTheirLooks()
    {
        frmPano& w = openWindow();
        Controls(w).mnuNewG->trigger();
        const Palette p = makePalette(1);
        struct Probe {
            int col, row;
            Look look;
        };
        // One cell for each look: a corner outside the cross of the beginner board, a cube in the
        // top row and the empty centre.
        for (const Probe probe : {Probe{0, 0, Look::Void}, Probe{3, 0, Look::Cube}, Probe{3, 3, Look::Empty}}) {
            const CellColors colors = colorsOf(probe.look, p);
            const QRect r = cellRect(probe.col, probe.row);
            const QPoint mid = r.center();
            QCOMPARE(pixel(mid), toColor(colors.fill));
            // The edges are probed at their middles, since two edge colors meet in a corner.
            QCOMPARE(pixel({mid.x(), r.top()}), toColor(colors.topLeft));
            QCOMPARE(pixel({r.left(), mid.y()}), toColor(colors.topLeft));
            QCOMPARE(pixel({mid.x(), r.bottom()}), toColor(colors.bottomRight));
            QCOMPARE(pixel({r.right(), mid.y()}), toColor(colors.bottomRight));
            // The bevel is one unit wide: the next pixel in is the fill.
            const int bevel = Controls(*m_window).picPano->bevelWidth();
            QCOMPARE(pixel({mid.x(), r.top() + bevel}), toColor(colors.fill));
            QCOMPARE(pixel({r.right() - bevel, mid.y()}), toColor(colors.fill));
        }
        // The centre cell spans board units 162 ... 215 in both directions.
        const QRect centre = cellRect(3, 3);
        // Neighbouring cells share no pixel and leave no gap, even where rounding makes their
        // widths differ.
        QCOMPARE(centre.left(), cellRect(2, 3).right() + 1);
        // Device pixels for one board unit. At a pixel ratio of 1, 162 units give 163.51, rounded
        // to 164, and 216 units give 218.01, rounded to 218, so the centre cell covers pixels 164
        // to 217.
        const double devicePerUnit = 382.533 / 379 * Controls(w).picPano->devicePixelRatioF();
        QCOMPARE(centre.left(), qRound(162 * devicePerUnit));
        // QRect::right() is the last pixel inside the rectangle, so 1 is added to get the edge
        // that the unit 216 stands for.
        QCOMPARE(centre.right() + 1, qRound(216 * devicePerUnit));
        // Past the grid the surface keeps its background.
        const QImage& image = Controls(w).picPano->image();
        QCOMPARE(image.pixelColor(image.width() - 1, image.height() / 2), Controls(w).picPano->background());
    }

    // The board's image is made again only for another size or pixel
    // density: a new game of the same level, or of a level whose surface is
    // as large, draws into the image the window has. A board that is clear
    // already is cleared again only to another color, the theme's.
    void boardImageIsMadeAgainOnlyForAnotherSize()
    {
        frmPano& w = openWindow();
        Controls c(w);
        c.mnuNewG->trigger();
        // The side the image must have, rounded up so that a fractional density leaves no
        // uncovered strip: 383 logical pixels at 1.25 are 478.75 and need 479.
        const auto sideOf = [&c] {
            return static_cast<int>(std::ceil(c.picPano->width() * c.picPano->devicePixelRatioF()));
        };
        // Each entry is compared with the game before it, the first with the one started above, so
        // the order is part of the data.
        const struct {
            QAction* start;
            bool sameSize; // as the level before
        } games[] = {
            {c.mnuNewG, true}, {c.mnuUrovP, true}, {c.mnuUrovL, false}, {c.mnuNewG, true}, {c.mnuUrovN, false}};
        for (const auto& game : games) {
            // The address of the pixels tells whether the image was kept. constBits() is needed
            // for that, as bits() may detach a shared image and give another address.
            const uchar* const before = c.picPano->image().constBits();
            const int side = sideOf();
            // Stopped first, because starting over a running game brings up the question, and
            // nothing here would answer it.
            w.StopGame();
            game.start->trigger();
            const QString what = game.start->objectName();
            // Checks the table's own assumption about the sizes before the image is judged by it.
            QCOMPARE(sideOf() == side, game.sameSize);
            QCOMPARE(c.picPano->image().size(), QSize(sideOf(), sideOf()));
            QVERIFY2((c.picPano->image().constBits() == before) == game.sameSize, qPrintable(what));
            // Half of the last row's index is the middle column too, as the board is square: 6
            // gives 3 and 20 gives 10. The cube there shows that a kept image was really drawn
            // into.
            QCOMPARE(fillOf(w.state().lastRow / 2, 0), toColor(makePalette(1)[Palette::CubeFill]));
        }

        w.StopGame();
        const QPalette before = QApplication::palette();
        QPalette other = before;
        // The board's background follows the text color of the palette, so this is the entry to
        // change.
        other.setColor(QPalette::WindowText, QColor(12, 34, 56));
        QApplication::setPalette(other);
        QTRY_COMPARE(c.picPano->background(), QColor(12, 34, 56));
        // The board is clear already, so this call clears it again for the new color alone.
        w.StopGame();
        // Read while the other palette is set and compared after the restore, so a wrong color
        // does not leave the palette changed for later tests.
        const QColor corner = c.picPano->image().pixelColor(0, 0);
        QApplication::setPalette(before);
        QCOMPARE(corner, QColor(12, 34, 56));
    }

    // A jump repaints the board where its cells were drawn: every logical
    // pixel that a drawn device pixel touches, at any pixel density, and
    // nothing past the cells' bounds.
    void jumpRepaintsTheCellsItDrew()
    {
        frmPano& w = openWindow();
        Controls c(w);
        c.mnuNewG->trigger();
        QCoreApplication::processEvents();
        const PaintRecorder painted(w);
        QTest::mouseClick(c.picPano, Qt::LeftButton, {}, kubaro::test::cellPoint(levels()[0], 3, 1));
        QTest::mouseClick(c.picPano, Qt::LeftButton, {}, kubaro::test::cellPoint(levels()[0], 3, 3));
        QCoreApplication::processEvents();
        // The board may be painted in several events, so their regions are joined before they are
        // judged.
        QRegion board;
        for (const PaintRecorder::Paint& paint : painted.paints) {
            if (paint.widget == c.picPano)
                board += paint.region;
        }
        const qreal dpr = c.picPano->devicePixelRatioF();
        QRect bounds;
        // The three cells of the jump in column 3: where the cube left, the one it passed over and
        // where it landed.
        for (const int row : {1, 2, 3}) {
            const QRect cell = cellRect(3, row);
            // Device pixels are turned into logical ones and rounded outwards. At a density of
            // 1.25 a cell from 205 with a width of 68 runs from 164 to 218.4 and so needs the
            // logical pixels 164 to 218; rounding to the nearest could leave a drawn edge
            // unpainted.
            const QRect logical =
                QRectF(cell.x() / dpr, cell.y() / dpr, cell.width() / dpr, cell.height() / dpr).toAlignedRect();
            // Nothing of the cell may be left once the painted region is taken away. The check
            // after the loop is the reverse: nothing painted may lie outside the three cells.
            QVERIFY2((QRegion(logical) - board).isEmpty(), qPrintable(QStringLiteral("row %1").arg(row)));
            bounds |= logical;
        }
        QVERIFY((board - bounds).isEmpty());
    }

    void pickedCubeIsLitAndNoLitCellIsLeftAfterAJump()
    {
        frmPano& w = openWindow();
        Controls(w).mnuNewG->trigger();
        const Palette p = makePalette(1);
        QTest::mouseClick(Controls(w).picPano, Qt::LeftButton, {}, kubaro::test::cellPoint(levels()[0], 3, 1));
        // Read without processing events, so the cube must be lit by the click itself and not by
        // the first tick of the timer.
        QCOMPARE(fillOf(3, 1), toColor(p[Palette::LitFill]));
        QVERIFY(Controls(w).tmrSelSqr->isActive());
        QCOMPARE(Controls(w).tmrSelSqr->interval(), 600);
        QCOMPARE(Controls(w).tmrSelSqr->timerType(), Qt::PreciseTimer);
        // The lit cube goes back to its normal fill after 600 ms; 1500 ms leaves room for a slow
        // machine.
        QTRY_COMPARE_WITH_TIMEOUT(fillOf(3, 1), toColor(p[Palette::CubeFill]), 1500);

        QTest::mouseClick(Controls(w).picPano, Qt::LeftButton, {}, kubaro::test::cellPoint(levels()[0], 3, 3));
        QCOMPARE(Controls(w).lblHod->text(), QStringLiteral("1"));
        // The blinking has to stop with the jump, or a later tick could light a cell that no
        // longer holds the picked cube.
        QVERIFY(!Controls(w).tmrSelSqr->isActive());
        for (int r = 0; r < 7; ++r)
            for (int c = 0; c < 7; ++c)
                QVERIFY(fillOf(c, r) != toColor(p[Palette::LitFill]));
        QCOMPARE(fillOf(3, 1), toColor(p[Palette::EmptyFill]));
        QCOMPARE(fillOf(3, 3), toColor(p[Palette::CubeFill]));
    }

    void dialogShowsEachQuestionWithTheFocusOnYes()
    {
        // The six questions word for word, by their modes.
        const QString questions[] = {
            QStringLiteral("Вы действительно желаете начать новую игру?"),
            QStringLiteral("Игра закончена. Желаете сыграть еще раз?"),
            QStringLiteral("Игра еще не закончилась. Вы действительно желаете выйти?"),
            QStringLiteral("Вы действительно желаете выйти?"),
            QStringLiteral("Игра еще не закончилась. Вы действительно желаете загрузить игру?"),
            QStringLiteral("Нет сохраненных игр. Желаете начать новую игру?"),
        };
        // Each mode after every other, so that no question is left over from the one before.
        for (const int mode : {0, 1, 2, 3, 4, 5, 3, 0, 5, 2, 4, 1}) {
            // The mode's number is also the index of its question above, so the two orders must
            // stay the same.
            frmNewG dialog(nullptr, static_cast<DialogMode>(mode));
            dialog.show();
            QCOMPARE(dialog.lblAsk->text(), questions[mode]);
            // Qt reports a focus widget for the active window alone, so the check of the focus has
            // to wait for this.
            QVERIFY(QTest::qWaitForWindowActive(&dialog));
            QCOMPARE(QApplication::focusWidget(), dialog.cmdYes);
        }
    }

    void closingTheDialogAnswersNoEvenAfterAYes()
    {
        DialogAnswerer answerer(true);
        QVERIFY(AskConfirm(nullptr, DialogMode::LoadInGame));
        // The dialog is closed before the Yes is given. AskConfirm must then return No, although
        // the call before it returned Yes, so no answer may carry over from one dialog to the
        // next.
        answerer.beforeAnswer = [](QWidget* dialog) { dialog->close(); };
        QVERIFY(!AskConfirm(nullptr, DialogMode::NoSave));
    }

    void helpOpensTheChmOrItsHtmlPages()
    {
        QTemporaryDir folder;
        // The folder ends in a separator, so file names are appended to it directly.
        const QString appDir = modPano::appDirFrom(folder.path());
        // With no HTML pages beside it, the .chm is opened whatever the desktop has.
        QCOMPARE(helpTarget(appDir, false), appDir + QStringLiteral("Tavlo.chm"));
        QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("help")));
        // An empty page is enough, because the choice depends on whether the file exists and not
        // on its contents.
        QFile page(appDir + QStringLiteral("help/index.html"));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.close();
        // The second argument tells whether the desktop has a viewer for the .chm. With one, the
        // .chm wins even though the pages are there; without one, the pages do.
        QCOMPARE(helpTarget(appDir, true), appDir + QStringLiteral("Tavlo.chm"));
        QCOMPARE(helpTarget(appDir, false), appDir + QStringLiteral("help/index.html"));
    }

    void helpAsksForAViewerOfEachChmType_data()
    {
        // The one type the desktop has a viewer for, and the file opened then.
        QTest::addColumn<QByteArray>("viewed");
        QTest::addColumn<QString>("opened");
        QTest::newRow("application/vnd.ms-htmlhelp")
            << QByteArray("application/vnd.ms-htmlhelp") << QStringLiteral("Tavlo.chm");
        QTest::newRow("application/x-chm") << QByteArray("application/x-chm") << QStringLiteral("Tavlo.chm");
        QTest::newRow("neither") << QByteArray("none") << QStringLiteral("help/index.html");
    }
    void helpAsksForAViewerOfEachChmType()
    {
        QFETCH(QByteArray, viewed);
        QFETCH(QString, opened);
        // A desktop whose xdg-mime names a viewer for one type alone, and
        // whose xdg-open writes down what it was asked to open.
        const FakeDesktop desktop;
        const QByteArray asked = QFile::encodeName(desktop.file("asked"));
        const QByteArray shown = QFile::encodeName(desktop.file("shown"));
        // Notes each type it is asked about, one on a line, and names a viewer when the whole
        // request matches the row's type. It ends with 0 either way, so "no viewer" is told by
        // empty output and not by a failure. The row "none" matches neither type.
        desktop.script("xdg-mime", "echo \"$3\" >>'" + asked + "'; [ \"$1 $2 $3\" = 'query default " + viewed
                                       + "' ] && echo xchm.desktop; exit 0");
        // The path is written without a line end, so it can be compared as it is. The .done file
        // comes after it, so whoever waits for that file finds the path complete.
        desktop.script("xdg-open", "printf %s \"$1\" >'" + shown + "'; : >'" + shown + ".done'; exit 0");
        QTemporaryDir folder;
        const QString appDir = modPano::appDirFrom(folder.path());
        QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("help")));
        QFile page(appDir + QStringLiteral("help/index.html"));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.close();
        DialogAnswerer answerer;
        QWidget owner;
        openHelp(&owner, appDir);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(QFile::decodeName(shown + ".done")), 5000);
        QFile target(QFile::decodeName(shown));
        QVERIFY(target.open(QIODevice::ReadOnly));
        QCOMPARE(QFile::decodeName(target.readAll()), appDir + opened);
        QFile types(QFile::decodeName(asked));
        QVERIFY(types.open(QIODevice::ReadOnly));
        // The types are asked for in order, and the asking stops at the first that has a viewer.
        // The second line is therefore expected both when the second type has one and when neither
        // has.
        const QByteArray expected = viewed == "application/vnd.ms-htmlhelp"
                                        ? QByteArray("application/vnd.ms-htmlhelp\n")
                                        : QByteArray("application/vnd.ms-htmlhelp\napplication/x-chm\n");
        QCOMPARE(types.readAll(), expected);
        QCOMPARE(answerer.told, QStringList());
    }

    void helpFailuresAreToldTruly_data()
    {
        // How xdg-open ends, and what the player is told then ("" nothing).
        QTest::addColumn<QByteArray>("ending");
        QTest::addColumn<QString>("told");
        QTest::newRow("no program found") << QByteArray("exit 3")
                                          << QStringLiteral("Не удалось открыть помощь: не найдено программы, которая "
                                                            "показала бы файл справки (для файлов CHM, например xchm, "
                                                            "или веб-браузера).\n\nФайл: ");
        QTest::newRow("no such file") << QByteArray("exit 2")
                                      << QStringLiteral("Не удалось открыть помощь: файл справки не найден.\n\nФайл: ");
        QTest::newRow("shown") << QByteArray("exit 0") << QString();
        QTest::newRow("viewer ended by a signal, or refused to start") << QByteArray("exit 4") << QString();
        // The shell sends the signal to itself, so the process ends by a signal and not with an
        // exit code.
        QTest::newRow("xdg-open itself ended by a signal") << QByteArray("kill -TERM $$") << QString();
    }
    void helpFailuresAreToldTruly()
    {
        QFETCH(QByteArray, ending);
        QFETCH(QString, told);
        // A desktop whose xdg-mime names no viewer, and whose xdg-open ends
        // as the row says: both answer in the background.
        const FakeDesktop desktop;
        const QString done = desktop.file("done");
        desktop.script("xdg-mime", "exit 0");
        // The marker is made before the ending, so it appears in every row, also in the one where
        // the script kills itself.
        desktop.script("xdg-open", "sleep 0.2; : >'" + QFile::encodeName(done) + "'; " + ending);
        QTemporaryDir folder;
        // The folder has no help pages, so the .chm is the file to open in each row, and its path
        // is what the message ends with.
        const QString appDir = modPano::appDirFrom(folder.path());
        DialogAnswerer answerer;
        QWidget owner;
        openHelp(&owner, appDir);
        QVERIFY(answerer.told.isEmpty()); // nothing has waited for the desktop
        if (told.isEmpty()) {
            QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(done), 5000);
            // A message that must not come cannot be waited for by a condition, so the test gives
            // it a full second to appear before it finds none.
            QTest::qWait(1000); // time for the ending to reach the program
            QCOMPARE(answerer.told, QStringList());
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(answerer.told.size(), 1, 5000);
            QCOMPARE(answerer.told[0], told + appDir + QStringLiteral("Tavlo.chm"));
            // Centred as it came, although it sized itself to its text on the
            // way to the screen (to the pixel that an odd size leaves over).
            QVERIFY2(answerer.toldOffCentre[0].manhattanLength() <= 2,
                     qPrintable(QStringLiteral("%1, %2 off centre")
                                    .arg(answerer.toldOffCentre[0].x())
                                    .arg(answerer.toldOffCentre[0].y())));
        }
    }

    void windowsStayInsideTheScreen_data()
    {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QPoint>("placed");
        // Half of what the frame leaves free goes before it: (1000 - 200) / 2 = 400 across and
        // (800 - 100) / 2 = 350 down.
        QTest::newRow("fits: centred") << QRect(0, 0, 200, 100) << QRect(0, 0, 1000, 800) << QPoint(400, 350);
        QTest::newRow("fits, area with a panel")
            << QRect(0, 0, 200, 100) << QRect(0, 30, 1000, 770) << QPoint(400, 365);
        // Centring would give (640 - 782) / 2 = -71 across, so the position is held at the area's
        // own left and top. With the panel in the next row the lowest allowed top is 24, not 0.
        QTest::newRow("too big: top left on screen") << QRect(0, 0, 782, 610) << QRect(0, 0, 640, 480) << QPoint(0, 0);
        QTest::newRow("too big, panel at the top") << QRect(0, 0, 782, 610) << QRect(0, 24, 640, 456) << QPoint(0, 24);
        // The area's origin counts too: 1000 + (400 - 200) / 2 = 1100, so the window stays on its
        // own screen.
        QTest::newRow("second screen") << QRect(0, 0, 200, 100) << QRect(1000, 0, 400, 300) << QPoint(1100, 100);
    }
    void windowsStayInsideTheScreen()
    {
        QFETCH(QRect, frame);
        QFETCH(QRect, area);
        QFETCH(QPoint, placed);
        QCOMPARE(centredIn(frame, area), placed);
    }

    // Where no frame is to come (a window without one, which Qt knows at
    // once off X), nothing watches the window after it is first exposed: its
    // later moves and exposures cost nothing.
    void theFirstShowingLetsGoOnceNoFrameIsToCome()
    {
        QWidget window(nullptr, Qt::FramelessWindowHint);
        const qsizetype before = window.children().size();
        prepareToShow(window, TitleBoxes::CloseOnly);
        // The watcher is a child object of the window, so the number of children shows when it
        // comes and, after the exposure, when it is gone.
        QCOMPARE(window.children().size(), before + 1);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(window.children().size(), before);
    }

    void qtsOwnTextsAreRussian()
    {
        QLineEdit box;
        box.setText(QStringLiteral("Вася"));
        // The menu belongs to the caller, so it is held in a smart pointer to be deleted.
        std::unique_ptr<QMenu> menu(box.createStandardContextMenu());
        int texts = 0;
        for (const QAction* action : menu->actions()) {
            if (action->isSeparator())
                continue;
            ++texts;
            const QString text = action->text();
            // One Cyrillic letter is enough, because an item's text can also carry its shortcut in
            // Latin letters.
            QVERIFY2(
                std::any_of(text.begin(), text.end(), [](QChar c) { return c.script() == QChar::Script_Cyrillic; }),
                qPrintable(text));
        }
        // Without the count, a menu with no items would pass the loop above.
        QCOMPARE(texts, 7); // undo, redo, cut, copy, paste, delete, select all
    }

    void appDirEndsInOneSeparator()
    {
        // The root already ends in a separator and must not get a second one.
        QCOMPARE(modPano::appDirFrom(QStringLiteral("/")), QStringLiteral("/"));
        QCOMPARE(modPano::appDirFrom(QStringLiteral("/opt/kubaro")), QStringLiteral("/opt/kubaro/"));
    }
};

// Makes a main function that creates the application and runs the test slots. The class has
// Q_OBJECT and is defined in a source file, so its generated meta-object code is included below
// it.
QTEST_MAIN(PanoTest)
#include "pano_test.moc"
