// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#include "frmRes.h"

#include <QFrame>
#include <QLabel>

#include "Artwork.h"
#include "NumberText.h"
#include "UiStyle.h"

namespace kubaro::ui {

namespace {

const QColor kCubesColor(70, 121, 255);

struct Column {
    int left;
    int width;
    Qt::Alignment alignment;
    bool bold;
    const char* tooltip;
};

// Place, name, level, score and cubes left, left to right.
const Column kColumns[] = {
    {120, 495, Qt::AlignRight, false, "Место"},
    {720, 3495, Qt::AlignLeft, false, "Имя"},
    {4200, 735, Qt::AlignHCenter, false, "Уровень"},
    {4920, 1095, Qt::AlignHCenter, true, "Очки"},
    {6000, 735, Qt::AlignHCenter, true, "Кубиков осталось"},
};

} // namespace

frmRes::frmRes(SettingsStore& store, QWidget* owner)
    : QDialog(owner, kDialogFlags)
{
    SetUpWindow(*this, QStringLiteral("frmRes"), QStringLiteral("\"Kubaro\" Top 20"), 6975, 5655);

    auto* fraRes = new QFrame(this);
    fraRes->setFrameStyle(QFrame::Box | QFrame::Sunken);
    fraRes->setGeometry(TwipsRect(0, 0, 6975, 5655));

    auto* lblResNaz = new QLabel(QStringLiteral("Лучшие результаты"), fraRes);
    lblResNaz->setGeometry(TwipsRect(120, 240, 6735, 255));
    lblResNaz->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblResNaz->setFont(WindowFont(true));

    auto* rule = new QFrame(fraRes); // linBr_02 and linBr_01
    rule->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    rule->setGeometry(TwipsRect(10, 600, 6930, 30));

    for (int i = 0; i < kRecordRows; ++i)
        createRow(fraRes, i);
    Form_Load(store);
}

void frmRes::createRow(QWidget* frame, int i)
{
    std::array<QLabel*, kRecordRows>* arrays[] = {&lblMesto, &lblName, &lblLev, &lblSum, &lblSqr};
    const RecordRow start = DefaultRecordRow();
    const QString texts[] = {QStringLiteral("%1.").arg(i + 1), QString::fromStdString(start.name),
                             QString::fromStdString(start.levelTag), QString::fromStdString(FormatNumber(start.score)),
                             QString::fromStdString(FormatNumber(start.cubesLeft))};
    const auto row = static_cast<std::size_t>(i);
    for (std::size_t k = 0; k < std::size(kColumns); ++k) {
        const Column& column = kColumns[k];
        auto* label = new QLabel(texts[k], frame);
        label->setGeometry(TwipsRect(column.left, 720 + 240 * i, column.width, 255));
        label->setAlignment(column.alignment | Qt::AlignTop);
        label->setFont(WindowFont(column.bold));
        label->setToolTip(QString::fromUtf8(column.tooltip));
        label->setTextFormat(Qt::PlainText); // a stored name is never markup
        (*arrays[k])[row] = label;
    }
    SetTextColour(*lblSum[row], palette().color(QPalette::Highlight));
    SetTextColour(*lblSqr[row], kCubesColor);
}

void frmRes::Form_Load(SettingsStore& store)
{
    const std::vector<std::string> values = ReadRecordValues(store);
    for (std::size_t row = 0; row < values.size(); ++row) {
        // Shown as stored, numbers included; items a value lacks keep the
        // default row's text.
        const std::vector<std::string> items = SplitRecordValue(values[row]);
        QLabel* const labels[] = {lblName[row], lblLev[row], lblSum[row], lblSqr[row]};
        for (std::size_t k = 0; k < items.size(); ++k)
            labels[k]->setText(QString::fromStdString(items[k]));
    }
}

} // namespace kubaro::ui
