// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#pragma once

#include <cstdint>

#include <QString>

// The program-wide variables that the windows share.
namespace kubaro::ui {

// The six questions of the confirmation dialog.
enum class DialogMode : std::uint8_t {
    NewGame = 0,    // a new game, a level or a color while a game runs
    PlayAgain = 1,  // after a finished game
    ExitInGame = 2, // closing the window while a game runs
    Exit = 3,       // closing the window while idle
    LoadInGame = 4, // restoring the saved game while a game runs
    NoSave = 5,     // a restore found no saved game
};

namespace modPano {

// The program's folder, with one trailing separator.
inline QString appDir;
// The question asked, its answer and the name typed are not kept here: they
// travel as AskConfirm's dlgMode and its result dlgAnswer (frmNewG.h), and
// as askPlayerName's result playerName (frmName.h).

// folder with exactly one trailing "/" ("/" stays "/").
QString appDirFrom(const QString& folder);

} // namespace modPano
} // namespace kubaro::ui
