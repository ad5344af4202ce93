// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#pragma once

#include <QString>

class QWidget;

namespace kubaro::ui {

// What the player was doing when the store refused a write.
enum class StoreWrite {
    SavedGame,
    Records, // a result going into the table
    Settings,
    RecordsTable, // the default rows of a table shown with empty places
};
inline constexpr int kStoreWrites = 4;

// The caption of that message: its own, so that a window manager never
// numbers it as a second main window.
QString storeFailureCaption();

// The message that tells the player what could not be kept, in which file,
// and why (error is an errno value).
QString storeFailureText(StoreWrite what, const QString& file, int error);

// Shows that message in a modal box over owner, and returns when it closes.
void showStoreFailure(QWidget* owner, StoreWrite what, const QString& file, int error);

} // namespace kubaro::ui
