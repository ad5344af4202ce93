// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

// Writes what the end-to-end tests know of the windows, as a shell fragment
// that their lib.sh sources: where the cells of a first start's level lie in
// the main window, from the level table and the board surface's placing;
// where the controls that the tests look at or press lie in their windows,
// read from the windows themselves, made on the offscreen platform; and the
// beginner's solution that the tests play. Every place is in logical pixels
// from the corner of its window's client area (the main window's under its
// menu bar), so that a test only adds where that corner is on the screen.
//   e2e_facts OUTPUT_FILE
#include <fstream>
#include <sstream>
#include <string>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include "BeginnerSolution.h"
#include "BoardPoints.h"
#include "BoardSurface.h"
#include "Levels.h"
#include "SettingsStore.h"
#include "UiStyle.h"
#include "frmNewG.h"
#include "frmPano.h"
#include "frmRes.h"

namespace {

bool onBoard(const kubaro::Layout& layout, int col, int row)
{
    return layout.contains(col, row) && layout.at(col, row) != static_cast<std::uint8_t>(kubaro::CellState::Void);
}

// "left top width height" of a box.
std::string boxWords(const QRect& box)
{
    std::ostringstream words;
    words << box.left() << ' ' << box.top() << ' ' << box.width() << ' ' << box.height();
    return words.str();
}

// Where a control lies in its window's client area.
QRect boxIn(const QWidget& control, const QWidget& client)
{
    return {control.mapTo(&client, QPoint(0, 0)), control.size()};
}

// NAME="left top width height" of a control in its window's client area,
// and NAME_middle="x y" of the pixel in its middle, where a click goes.
void writeControl(std::ostream& out, const std::string& name, const QWidget& control, const QWidget& client)
{
    const QRect box = boxIn(control, client);
    out << name << "=\"" << boxWords(box) << "\"\n"
        << name << "_middle=\"" << box.left() + box.width() / 2 << ' ' << box.top() + box.height() / 2 << "\"\n";
}

template <typename T>
const T& control(const QWidget& window, const char* name)
{
    const T* found = window.findChild<const T*>(QString::fromLatin1(name));
    if (!found)
        qFatal("%s has no %s", qPrintable(window.objectName()), name);
    return *found;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2)
        return 2;
    // The windows are made and measured, never shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QTemporaryDir storeDir;
    kubaro::SettingsStore store(storeDir.filePath(QStringLiteral("kubaro.ini")));

    const kubaro::LevelSpec& level = kubaro::levels()[kubaro::kDefaultLevel];
    const QRect surface = kubaro::ui::BoardSurface::placement(level);
    const int clientHeight =
        kubaro::ui::twipsRect(0, 0, kubaro::ui::kPanoClientWidth, kubaro::ui::kPanoClientHeight).height();

    std::ostringstream solution;
    const kubaro::Layout layout = kubaro::makeLayout(level);
    for (const kubaro::test::Jump& jump : kubaro::test::kBeginnerSolution) {
        // The tests play it on this level's board.
        if (!onBoard(layout, jump.fromCol, jump.fromRow) || !onBoard(layout, jump.toCol, jump.toRow))
            return 1;
        solution << (solution.tellp() > 0 ? " " : "") << jump.fromCol << ',' << jump.fromRow << ',' << jump.toCol << ','
                 << jump.toRow;
    }
    std::ostringstream columns;
    std::ostringstream rows;
    for (int i = 0; i < level.side; ++i) {
        const QPoint middle = surface.topLeft() + kubaro::test::cellPoint(level, i, i);
        columns << (i > 0 ? " " : "") << middle.x();
        rows << (i > 0 ? " " : "") << middle.y();
    }

    std::ofstream out(argv[1], std::ios::trunc);
    out << "# Made by e2e_facts from the program's own tables and windows. Places are\n"
        << "# in pixels from the corner of a window's client area, the main window's\n"
        << "# under its menu bar.\n"
        << "# The height of the main window's client area under its menu bar.\n"
        << "client_height=" << clientHeight << '\n'
        << "# The middles of the cells of a first start's level: the x of each column\n"
        << "# and the y of each row, from the first.\n"
        << "cell_column_x=(" << columns.str() << ")\n"
        << "cell_row_y=(" << rows.str() << ")\n"
        << "# A solution of the beginner's cross, a jump \"from_col,from_row,to_col,to_row\" a word.\n"
        << "beginner_solution=\"" << solution.str() << "\"\n";

    const kubaro::ui::frmPano pano(store);
    const QWidget& client = *pano.centralWidget();
    out << "# The main window's figures and buttons.\n";
    for (const char* name : {"lblSqr", "lblSum", "lblHod", "lblVar", "lblTime"})
        writeControl(out, std::string("frmPano_") + name, control<QWidget>(pano, name), client);
    for (const char* name : {"cmdGameN", "cmdGameS", "cmdGameL"})
        writeControl(out, std::string("frmPano_") + name, control<QPushButton>(pano, name), client);
    // The panel has nothing on it between its last figure and its first
    // button but the rule that divides them, below the middle.
    const QRect last = boxIn(control<QWidget>(pano, "lblTime"), client);
    const QRect firstButton = boxIn(control<QPushButton>(pano, "cmdGameN"), client);
    out << "# A point of the panel with nothing on it, between the figures and the buttons.\n"
        << "frmPano_bare_middle=\"" << last.center().x() << ' ' << (last.bottom() + firstButton.top()) / 2 << "\"\n";

    const kubaro::ui::frmNewG question(nullptr, kubaro::ui::DialogMode::Exit);
    out << "# The question's buttons.\n";
    writeControl(out, "frmNewG_cmdYes", *question.cmdYes, question);
    writeControl(out, "frmNewG_cmdNo", *question.cmdNo, question);

    // The row that has the keyboard focus draws a frame along its edges,
    // over its labels: the part of a name inside that frame shows the name
    // alone.
    const kubaro::ui::frmRes records(store, nullptr);
    out << "# The names of the records window's first three places, inside the\n"
        << "# frame of a row with the focus: frmRes_name_PLACE=\"left top width height\".\n";
    for (std::size_t row = 0; row < 3; ++row) {
        const QWidget& line = *records.rows.at(row);
        const QRect name = records.lblName.at(row)->geometry().intersected(line.rect().adjusted(1, 1, -1, -1));
        out << "frmRes_name_" << row + 1 << "=\"" << boxWords(name.translated(line.mapTo(&records, QPoint(0, 0))))
            << "\"\n";
    }
    out.flush();
    return out ? 0 : 1;
}
