// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#include "frmNewG.h"

#include <array>

#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "Artwork.h"
#include "UiStyle.h"
#include "WindowFrame.h"

namespace kubaro::ui {

// Puts a Yes/No question to the player and returns the answer as a bool. AskConfirm builds the
// window for a mode, whose text questionText supplies, and runs it modally. The button handlers
// set m_answer before they close the window, and AskConfirm reads that field, not the result of
// exec.
QString questionText(DialogMode mode)
{
    // The mode's number is the index, so the rows must keep the order of DialogMode: 1 gives the
    // question about playing again. A number past 5 makes at() throw.
    static const std::array<const char*, 6> questions{
        "Вы действительно желаете начать новую игру?",
        "Игра закончена. Желаете сыграть еще раз?",
        "Игра еще не закончилась. Вы действительно желаете выйти?",
        "Вы действительно желаете выйти?",
        "Игра еще не закончилась. Вы действительно желаете загрузить игру?",
        "Нет сохраненных игр. Желаете начать новую игру?",
    };
    return QString::fromUtf8(questions.at(static_cast<std::size_t>(mode)));
}

frmNewG::frmNewG(QWidget* owner, DialogMode mode)
    : QDialog(owner, kDialogFlags)
{
    setUpWindow(*this, QStringLiteral("frmNewG"), QStringLiteral("Игра \"Kubaro\"..."), 5295, 1095);

    auto* fraAsk = new QFrame(this);
    fraAsk->setGeometry(twipsRect(0, 0, 5295, 1095));

    auto* imgAsk = new PictureWidget(paintQuestionPicture, fraAsk);
    imgAsk->setGeometry(twipsRect(120, 120, 750, 750));
    imgAsk->setAccessibleName(QStringLiteral("Вопрос"));

    lblAsk = new QLabel(questionText(mode), fraAsk);
    lblAsk->setObjectName(QStringLiteral("lblAsk"));
    lblAsk->setGeometry(twipsRect(960, 240, 4095, 495));
    lblAsk->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblAsk->setWordWrap(true);
    lblAsk->setFont(windowFont(true));

    cmdYes = new QPushButton(QStringLiteral("Да"), fraAsk);
    cmdYes->setObjectName(QStringLiteral("cmdYes"));
    cmdYes->setGeometry(twipsRect(1080, 720, 1215, 300));

    cmdNo = new QPushButton(QStringLiteral("Нет"), this);
    cmdNo->setObjectName(QStringLiteral("cmdNo"));
    cmdNo->setGeometry(twipsRect(3720, 720, 1215, 300));
    // The button is a child of the window, not of fraAsk, which covers the same 5295 by 1095 area:
    // below the frame it would get no clicks.
    cmdNo->raise();

    // Neither button is fixed as the default: Enter presses whichever has
    // the focus, which is "Да" when the window opens.
    setTabOrder(cmdYes, cmdNo);
    cmdYes->setFocus();

    connect(cmdYes, &QPushButton::clicked, this, &frmNewG::cmdYes_Click);
    connect(cmdNo, &QPushButton::clicked, this, &frmNewG::cmdNo_Click);
}

void frmNewG::cmdYes_Click()
{
    m_answer = true;
    accept();
}

void frmNewG::cmdNo_Click()
{
    m_answer = false;
    reject();
}

bool AskConfirm(QWidget* owner, DialogMode dlgMode)
{
    frmNewG dialog(owner, dlgMode);
    prepareToShow(dialog, TitleBoxes::CloseOnly);
    // exec runs an event loop of its own, so the program's timers still fire while the question is
    // open.
    dialog.exec();
    const bool dlgAnswer = dialog.answer();
    return dlgAnswer;
}

} // namespace kubaro::ui
