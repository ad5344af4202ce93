// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace kubaro::ui {

// The name entry, shown when a finished game enters the records table.
class frmName : public QDialog {
    Q_OBJECT

public:
    explicit frmName(QWidget* owner);

    QLineEdit* txtName = nullptr;
    QPushButton* cmdOK = nullptr;

    // The text of the box as the window closed, whichever way it closed.
    const QString& name() const { return m_name; }

    void done(int result) override; // Form_Unload

protected:
    bool event(QEvent* event) override;

private:
    QString m_name;
};

// Shows the name entry modally and returns the name typed, playerName.
QString askPlayerName(QWidget* owner);

} // namespace kubaro::ui
