// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#include "HelpLauncher.h"

#include <functional>

#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QWidget>

#include "UiStyle.h"

namespace kubaro::ui {

namespace {

const QStringList kChmTypes = {QStringLiteral("application/vnd.ms-htmlhelp"), QStringLiteral("application/x-chm")};

// How a program run in the background ended.
struct Ending {
    bool started = false; // false: the program could not be run at all
    bool exited = false;  // ended by itself, not by a signal
    int code = 0;         // its exit status, when it exited
    QByteArray output;
};

// Runs a program without waiting for it; done gets how it ended. The
// process object outlives the call and goes when the program has ended.
void runInBackground(const QString& program, const QStringList& arguments,
                     const std::function<void(const Ending&)>& done)
{
    if (program.isEmpty()) {
        done({});
        return;
    }
    auto* process = new QProcess;
    process->setProgram(program);
    process->setArguments(arguments);
    process->setStandardInputFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, process, [process, done](int code, QProcess::ExitStatus status) {
        done({true, status == QProcess::NormalExit, code, process->readAllStandardOutput()});
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, done](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return; // a crash or a timeout still ends in finished
        done({});
        process->deleteLater();
    });
    process->start();
}

// xdg-open's exit statuses that say what it could not do: the file is not
// there, or no program can open it. Any other ending means a program was
// found and run, and whatever it showed is the player's answer: a viewer
// that was closed by a signal, or a browser that refused to start, has
// spoken for itself.
constexpr int kXdgOpenNoFile = 2;
constexpr int kXdgOpenNoProgram = 3;

// Asks xdg-mime for a default application of each .chm type in turn.
void askForChmViewer(int type, const std::function<void(bool)>& answer)
{
    if (type >= kChmTypes.size()) {
        answer(false);
        return;
    }
    runInBackground(QStandardPaths::findExecutable(QStringLiteral("xdg-mime")),
                    {QStringLiteral("query"), QStringLiteral("default"), kChmTypes[type]},
                    [type, answer](const Ending& ending) {
                        if (ending.exited && ending.code == 0 && !ending.output.trimmed().isEmpty())
                            answer(true);
                        else
                            askForChmViewer(type + 1, answer);
                    });
}

} // namespace

QString helpTarget(const QString& appDir, bool chmViewer)
{
    QString html = appDir + QLatin1String(kHelpHtmlIndex);
    if (!chmViewer && QFileInfo::exists(html))
        return html;
    return appDir + QLatin1String(kHelpFile);
}

QString helpCaption()
{
    return QStringLiteral("\"Kubaro\": справка");
}

QString helpFailureText(const QString& target)
{
    return QStringLiteral("Не удалось открыть помощь: не найдено программы, которая показала бы файл справки "
                          "(для файлов CHM, например xchm, или веб-браузера).\n\nФайл: %1")
        .arg(target);
}

QString helpMissingText(const QString& target)
{
    return QStringLiteral("Не удалось открыть помощь: файл справки не найден.\n\nФайл: %1").arg(target);
}

void openHelp(QWidget* owner, const QString& appDir)
{
    const QPointer<QWidget> guard(owner);
    askForChmViewer(0, [guard, appDir](bool chmViewer) {
        const QString target = helpTarget(appDir, chmViewer);
        runInBackground(QStandardPaths::findExecutable(QStringLiteral("xdg-open")), {target},
                        [guard, target](const Ending& ending) {
                            if (!guard)
                                return;
                            if (!ending.started || (ending.exited && ending.code == kXdgOpenNoProgram))
                                showWarning(guard, QStringLiteral("msgHelp"), helpCaption(), helpFailureText(target));
                            else if (ending.exited && ending.code == kXdgOpenNoFile)
                                showWarning(guard, QStringLiteral("msgHelp"), helpCaption(), helpMissingText(target));
                        });
    });
}

} // namespace kubaro::ui
