// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#include "frmName.h"

#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>

#include "Artwork.h"
#include "QtTranslation.h"
#include "UiStyle.h"
#include "WindowFrame.h"

namespace kubaro::ui {

namespace {

// Asks for a player's name in a modal window. Enter in the box and the OK button both lead to
// accept, which, like reject, ends in done; that copies the text into m_name before the base class
// closes the window. askPlayerName then reads the copy, whatever exec returned.
constexpr int kNameLength = 10;

// Refuses "," and ";", whether typed or pasted: the records cannot carry them.
class NameValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Invalid makes the line edit refuse the whole change: pasting "a,b" into an empty box leaves
    // it empty. Empty text is Acceptable, so Enter works there too; returnPressed comes only for
    // acceptable text.
    State validate(QString& input, int&) const override
    {
        return input.contains(QLatin1Char(',')) || input.contains(QLatin1Char(';')) ? Invalid : Acceptable;
    }
};

} // namespace

frmName::frmName(QWidget* owner)
    : QDialog(owner, kDialogFlags)
{
    setUpWindow(*this, QStringLiteral("frmName"), QStringLiteral("Регистрация рекордсмена..."), 6270, 1470);

    auto* fraName = new QFrame(this);
    fraName->setFrameStyle(QFrame::Box | QFrame::Sunken);
    fraName->setGeometry(twipsRect(0, 0, 6255, 1455));

    // The cups are made first so that later siblings stack above them: the label, from 120 to 6015
    // across, overlaps both.
    for (const int left : {480, 4320}) {
        auto* imgName = new PictureWidget(paintCupPicture, fraName);
        imgName->setGeometry(twipsRect(left, 120, 1485, 1260));
        imgName->setAccessibleName(QStringLiteral("Кубок"));
    }

    auto* lblName = new QLabel(QStringLiteral("Поздравляем, Вы попали в таблицу рекордсменов!"), fraName);
    lblName->setGeometry(twipsRect(120, 240, 5895, 495));
    lblName->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblName->setWordWrap(true);
    lblName->setFont(windowFont(true));

    auto* fraNameS = new QGroupBox(QStringLiteral("Введите Ваше имя: "), fraName);
    fraNameS->setGeometry(twipsRect(1680, 720, 2895, 615));

    auto* lblNameS = new QLabel(QStringLiteral(">"), fraNameS);
    lblNameS->setGeometry(twipsRect(240, 260, 255, 285));

    loadQtTranslation(); // the text box's context menu
    txtName = new QLineEdit(fraNameS);
    txtName->setObjectName(QStringLiteral("txtName"));
    txtName->setAccessibleName(fraNameS->title().trimmed());
    txtName->setGeometry(twipsRect(480, 240, 2295, 285));
    txtName->setMaxLength(kNameLength);
    txtName->setValidator(new NameValidator(txtName));
    connect(txtName, &QLineEdit::returnPressed, this, &QDialog::accept);

    cmdOK = new QPushButton(QStringLiteral("OK"), fraName);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(twipsRect(5040, 1080, 1095, 300));
    // Enter in the box already reaches accept through returnPressed; an auto-default button would
    // make the dialog act on that key too.
    cmdOK->setAutoDefault(false);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
}

bool frmName::event(QEvent* event)
{
    // Each activation puts the focus back in the box, also after a switch away and back.
    if (event->type() == QEvent::WindowActivate) // Form_Activate
        txtName->setFocus();
    return QDialog::event(event);
}

void frmName::done(int result)
{
    // Closing is no cancel: the box's text counts however the window closes.
    m_name = txtName->text();
    QDialog::done(result);
}

QString askPlayerName(QWidget* owner)
{
    frmName dialog(owner);
    prepareToShow(dialog, TitleBoxes::CloseOnly);
    dialog.exec();
    // A copy, since name() refers to a member that goes with the dialog.
    QString playerName = dialog.name();
    return playerName;
}

} // namespace kubaro::ui
