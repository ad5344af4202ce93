// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#pragma once

#include <QDialog>

#include "modPano.h"

class QLabel;
class QPushButton;

namespace kubaro::ui {

QString QuestionText(DialogMode mode);

// The Yes/No question window.
class frmNewG : public QDialog {
    Q_OBJECT

public:
    explicit frmNewG(QWidget* owner);

    QLabel* lblAsk = nullptr;
    QPushButton* cmdYes = nullptr;
    QPushButton* cmdNo = nullptr;

private:
    void cmdYes_Click();
    void cmdNo_Click();
};

// Ask a question modally, owned by owner. True only after "Да": closing the
// window any other way answers "Нет".
bool AskConfirm(QWidget* owner, DialogMode mode);

} // namespace kubaro::ui
