// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace kubaro::ui {

// The name entry, shown when a finished game enters the records table.
// Whichever way it closes, the text of its box goes into playerName.
class frmName : public QDialog {
    Q_OBJECT

public:
    explicit frmName(QWidget* owner);

    QLineEdit* txtName = nullptr;
    QPushButton* cmdOK = nullptr;

    void done(int result) override; // Form_Unload

protected:
    bool event(QEvent* event) override;
};

// Show the name entry modally and return the name typed.
QString AskPlayerName(QWidget* owner);

} // namespace kubaro::ui
