// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#pragma once

#include <array>

#include <QDialog>

#include "Records.h"
#include "SettingsStore.h"

class QLabel;

namespace kubaro::ui {

// The records window: the twenty stored rows, as stored.
class frmRes : public QDialog {
    Q_OBJECT

public:
    frmRes(SettingsStore& store, QWidget* owner);

    std::array<QLabel*, kRecordRows> lblMesto{};
    std::array<QLabel*, kRecordRows> lblName{};
    std::array<QLabel*, kRecordRows> lblLev{};
    std::array<QLabel*, kRecordRows> lblSum{};
    std::array<QLabel*, kRecordRows> lblSqr{};
    // Each row as one object that takes the keyboard focus (Tab and the
    // arrow keys go from row to row) and names its five items with their
    // columns, as a screen reader reads it; it shows nothing of its own.
    std::array<QWidget*, kRecordRows> rows{};

    // How the store took the default rows given to empty places as the
    // table was read (a success when there were none).
    WriteResult defaultsStored() const { return m_defaults; }

private:
    // The five labels of a row of the table, showing the default row.
    void createRow(QWidget* frame, int i);
    void Form_Load(SettingsStore& store);
    // Each row's accessible name from the texts its labels show.
    void nameRows();

    WriteResult m_defaults;
};

} // namespace kubaro::ui
