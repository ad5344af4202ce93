// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#pragma once

#include <functional>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace kubaro::test {

// Answers the dialogs that the code under test opens, by pressing their real
// buttons: a question gets the answer set here, the name entry gets a name
// typed into its box. Writes down each question asked and each name entry.
class DialogAnswerer : public QObject {
public:
    QStringList asked;
    // The texts of the messages shown (a write the store refused, help
    // that nothing could show).
    QStringList told;
    // How far the middle of each message's frame was from the middle of its
    // screen's free area when it came up.
    QList<QPoint> toldOffCentre;
    int namesAsked = 0;
    QString name = QStringLiteral("Вася");
    // Answers for the next questions, in order; then the default answer.
    QList<bool> answers;
    // Called with the open dialog before it is answered; may wait or look.
    std::function<void(QWidget*)> beforeAnswer;
    // Object names of other dialogs that the test itself handles. Any other
    // dialog fails the test at once and is closed, as is every dialog once
    // a check has failed: a test never waits on a window nobody answers.
    QStringList leftAlone;

    explicit DialogAnswerer(bool yes = false)
        : m_yes(yes)
    {
        m_poll.setInterval(5);
        connect(&m_poll, &QTimer::timeout, this, &DialogAnswerer::poll);
        m_poll.start();
    }

    void answer(bool yes) { m_yes = yes; }

private:
    void poll()
    {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog || !dialog->isVisible() || m_busy)
            return;
        m_busy = true;
        if (QTest::currentTestFailed()) {
            dialog->close();
            m_busy = false;
            return;
        }
        if (dialog->objectName() == QLatin1String("frmName")) {
            ++namesAsked;
            // keyClicks types Latin-1 only; insert goes through the box's limits too.
            dialog->findChild<QLineEdit*>(QStringLiteral("txtName"))->insert(name);
            dialog->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
            m_busy = false;
            return;
        }
        if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
            told.append(box->text());
            toldOffCentre.append(box->frameGeometry().center() - box->screen()->availableGeometry().center());
            box->button(QMessageBox::Ok)->click();
            m_busy = false;
            return;
        }
        if (dialog->objectName() != QLatin1String("frmNewG")) {
            if (!leftAlone.contains(dialog->objectName())) {
                const QByteArray what = "a dialog nobody expected: " + dialog->objectName().toUtf8() + " \""
                                        + dialog->windowTitle().toUtf8() + "\"";
                QTest::qFail(what.constData(), __FILE__, __LINE__);
                dialog->close();
            }
            m_busy = false;
            return;
        }
        asked.append(dialog->findChild<QLabel*>(QStringLiteral("lblAsk"))->text());
        if (beforeAnswer)
            beforeAnswer(dialog);
        const bool yes = answers.isEmpty() ? m_yes : answers.takeFirst();
        if (dialog->isVisible()) // beforeAnswer may have closed it some other way
            dialog->findChild<QPushButton*>(yes ? QStringLiteral("cmdYes") : QStringLiteral("cmdNo"))->click();
        m_busy = false;
    }

    bool m_yes;
    bool m_busy = false;
    QTimer m_poll;
};

} // namespace kubaro::test
