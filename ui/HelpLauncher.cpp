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

// Runs a program without waiting for it; done gets whether it ran and ended
// well, and its output. The process object outlives the call and goes when
// the program has ended.
void RunInBackground(const QString& program, const QStringList& arguments,
                     std::function<void(bool ok, const QByteArray& output)> done)
{
    if (program.isEmpty()) {
        done(false, {});
        return;
    }
    auto* process = new QProcess;
    process->setProgram(program);
    process->setArguments(arguments);
    process->setStandardInputFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, process,
                     [process, done](int code, QProcess::ExitStatus status) {
                         done(status == QProcess::NormalExit && code == 0, process->readAllStandardOutput());
                         process->deleteLater();
                     });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, done](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return; // a crash or a timeout still ends in finished
        done(false, {});
        process->deleteLater();
    });
    process->start();
}

// Asks xdg-mime for a default application of each .chm type in turn.
void AskForChmViewer(int type, std::function<void(bool)> answer)
{
    if (type >= kChmTypes.size()) {
        answer(false);
        return;
    }
    RunInBackground(QStandardPaths::findExecutable(QStringLiteral("xdg-mime")),
                    {QStringLiteral("query"), QStringLiteral("default"), kChmTypes[type]},
                    [type, answer](bool ok, const QByteArray& output) {
                        if (ok && !output.trimmed().isEmpty())
                            answer(true);
                        else
                            AskForChmViewer(type + 1, answer);
                    });
}

} // namespace

QString HelpTarget(const QString& appDir, bool chmViewer)
{
    const QString html = appDir + QLatin1String(kHelpHtmlIndex);
    if (!chmViewer && QFileInfo::exists(html))
        return html;
    return appDir + QLatin1String(kHelpFile);
}

QString HelpFailureText(const QString& target)
{
    return QStringLiteral("Не удалось открыть помощь: не найдено программы, которая показала бы файл справки "
                          "(для файлов CHM, например xchm, или веб-браузера).\n\nФайл: %1")
        .arg(target);
}

void OpenHelp(QWidget* owner, const QString& appDir)
{
    const QPointer<QWidget> guard(owner);
    AskForChmViewer(0, [guard, appDir](bool chmViewer) {
        const QString target = HelpTarget(appDir, chmViewer);
        RunInBackground(QStandardPaths::findExecutable(QStringLiteral("xdg-open")), {target},
                        [guard, target](bool ok, const QByteArray&) {
                            if (!ok && guard)
                                ShowWarning(guard, QStringLiteral("msgHelp"), HelpFailureText(target));
                        });
    });
}

} // namespace kubaro::ui
