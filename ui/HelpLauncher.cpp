#include "HelpLauncher.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace kubaro::ui {

namespace {

// Whether the desktop names an application for .chm files.
bool HasChmViewer()
{
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty())
        return false;
    for (const QString& type : {QStringLiteral("application/vnd.ms-htmlhelp"), QStringLiteral("application/x-chm")}) {
        QProcess query;
        query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), type});
        if (query.waitForFinished(2000) && query.exitCode() == 0 && !query.readAllStandardOutput().trimmed().isEmpty())
            return true;
    }
    return false;
}

} // namespace

QString HelpTarget(const QString& appDir, bool chmViewer)
{
    const QString html = appDir + QLatin1String(kHelpHtmlIndex);
    if (!chmViewer && QFileInfo::exists(html))
        return html;
    return appDir + QLatin1String(kHelpFile);
}

void OpenHelp(const QString& appDir)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(HelpTarget(appDir, HasChmViewer())));
}

} // namespace kubaro::ui
