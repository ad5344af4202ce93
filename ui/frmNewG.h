// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#pragma once

#include <QDialog>

#include "modPano.h"

class QLabel;
class QPushButton;

namespace kubaro::ui {

QString questionText(DialogMode mode);

// The Yes/No question window.
class frmNewG : public QDialog {
    Q_OBJECT

public:
    frmNewG(QWidget* owner, DialogMode mode);

    QLabel* lblAsk = nullptr;
    QPushButton* cmdYes = nullptr;
    QPushButton* cmdNo = nullptr;

    // True only after "Да": a window closed any other way answers "Нет".
    bool answer() const { return m_answer; }

private:
    void cmdYes_Click();
    void cmdNo_Click();

    bool m_answer = false;
};

// Asks the question dlgMode names modally, owned by owner, and returns the
// answer, dlgAnswer ("Да" is true).
bool AskConfirm(QWidget* owner, DialogMode dlgMode);

} // namespace kubaro::ui
