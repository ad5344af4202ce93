#pragma once

#include <functional>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

namespace kubaro::test {

// Answers the confirmation dialogs that the code under test opens, by
// pressing their real buttons, and writes down each question asked.
class DialogAnswerer : public QObject {
public:
    QStringList asked;
    // Called with the open dialog before it is answered; may wait or look.
    std::function<void(QWidget*)> beforeAnswer;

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
        if (!dialog || dialog->objectName() != QLatin1String("frmNewG") || !dialog->isVisible() || m_busy)
            return;
        m_busy = true;
        asked.append(dialog->findChild<QLabel*>(QStringLiteral("lblAsk"))->text());
        if (beforeAnswer)
            beforeAnswer(dialog);
        if (dialog->isVisible()) // beforeAnswer may have closed it some other way
            dialog->findChild<QPushButton*>(m_yes ? QStringLiteral("cmdYes") : QStringLiteral("cmdNo"))->click();
        m_busy = false;
    }

    bool m_yes;
    bool m_busy = false;
    QTimer m_poll;
};

} // namespace kubaro::test
