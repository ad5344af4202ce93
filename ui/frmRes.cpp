// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#include "frmRes.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>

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

// The rows span the table from the left of the place column to the right
// of the cubes column.
constexpr int kRowLeft = 120;
constexpr int kRowWidth = 6000 + 735 - kRowLeft;

// One row of the table: the parent of its five labels, which a screen
// reader takes as one item of a list, named with the columns. The arrow
// keys move to the row above or below, as Tab and Shift+Tab do.
class ResRow : public QWidget {
    Q_OBJECT

public:
    explicit ResRow(QWidget* parent)
        : QWidget(parent)
    {
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override { drawFocusFrame(*this, rect()); }

    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Down || event->key() == Qt::Key_Up) {
            focusNextPrevChild(event->key() == Qt::Key_Down);
            return;
        }
        QWidget::keyPressEvent(event);
    }
};

QAccessibleInterface* rowAccessible(const QString&, QObject* object)
{
    if (auto* row = qobject_cast<ResRow*>(object))
        return new QAccessibleWidget(row, QAccessible::ListItem);
    return nullptr;
}

} // namespace

frmRes::frmRes(SettingsStore& store, QWidget* owner)
    : QDialog(owner, kDialogFlags)
{
    setUpWindow(*this, QStringLiteral("frmRes"), QStringLiteral("\"Kubaro\" Top 20"), 6975, 5655);

    auto* fraRes = new QFrame(this);
    fraRes->setFrameStyle(QFrame::Box | QFrame::Sunken);
    fraRes->setGeometry(twipsRect(0, 0, 6975, 5655));

    auto* lblResNaz = new QLabel(QStringLiteral("Лучшие результаты"), fraRes);
    lblResNaz->setGeometry(twipsRect(120, 240, 6735, 255));
    lblResNaz->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblResNaz->setFont(windowFont(true));

    auto* rule = new QFrame(fraRes); // linBr_02 and linBr_01
    rule->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    rule->setGeometry(twipsRect(10, 600, 6930, 30));

    static const bool rowsSpeak = [] {
        QAccessible::installFactory(rowAccessible);
        return true;
    }();
    (void)rowsSpeak;
    for (int i = 0; i < kRecordRows; ++i)
        createRow(fraRes, i);
    Form_Load(store);
    nameRows();
}

void frmRes::createRow(QWidget* frame, int i)
{
    std::array<QLabel*, kRecordRows>* arrays[] = {&lblMesto, &lblName, &lblLev, &lblSum, &lblSqr};
    const RecordRow start = defaultRecordRow();
    const QString texts[] = {QStringLiteral("%1.").arg(i + 1), QString::fromStdString(start.name),
                             QString::fromStdString(start.levelTag), QString::fromStdString(formatNumber(start.score)),
                             QString::fromStdString(formatNumber(start.cubesLeft))};
    const auto row = static_cast<std::size_t>(i);
    const int top = 720 + 240 * i;
    auto* line = new ResRow(frame);
    line->setObjectName(QStringLiteral("resRow%1").arg(i));
    line->setGeometry(twipsRect(kRowLeft, top, kRowWidth, 255));
    rows[row] = line;
    for (std::size_t k = 0; k < std::size(kColumns); ++k) {
        const Column& column = kColumns[k];
        auto* label = new QLabel(texts[k], line);
        // Where the frame would place it, in the row's own coordinates.
        label->setGeometry(twipsRect(column.left, top, column.width, 255).translated(-line->pos()));
        label->setAlignment(column.alignment | Qt::AlignTop);
        label->setFont(windowFont(column.bold));
        label->setToolTip(QString::fromUtf8(column.tooltip));
        label->setTextFormat(Qt::PlainText); // a stored name is never markup
        (*arrays[k])[row] = label;
    }
    setTextColor(*lblSum[row], palette().color(QPalette::Highlight), palette());
    setTextColor(*lblSqr[row], kCubesColor, palette());
}

void frmRes::Form_Load(SettingsStore& store)
{
    const auto [values, defaults] = readRecordValues(store);
    m_defaults = defaults;
    for (std::size_t row = 0; row < values.size(); ++row) {
        // Shown as stored, numbers included; items a value lacks keep the
        // default row's text.
        const std::vector<std::string> items = SplitRecordValue(values[row]);
        QLabel* const labels[] = {lblName[row], lblLev[row], lblSum[row], lblSqr[row]};
        for (std::size_t k = 0; k < items.size(); ++k)
            labels[k]->setText(QString::fromStdString(items[k]));
    }
}

void frmRes::nameRows()
{
    for (std::size_t row = 0; row < rows.size(); ++row) {
        QLabel* const labels[] = {lblMesto[row], lblName[row], lblLev[row], lblSum[row], lblSqr[row]};
        QStringList items;
        for (std::size_t k = 0; k < std::size(kColumns); ++k) {
            // The place without the dot that closes it on the screen.
            const QString text = k == 0 ? QString::number(row + 1) : labels[k]->text();
            items.append(QString::fromUtf8(kColumns[k].tooltip) + QStringLiteral(": ") + text);
        }
        rows[row]->setAccessibleName(items.join(QStringLiteral(", ")));
    }
}

} // namespace kubaro::ui

#include "frmRes.moc"
