// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#include "UserFolders.h"

#include <QDir>
#include <QFile>

#include <pwd.h>
#include <unistd.h>

namespace kubaro {

namespace {

// An unset or empty variable is no absolute path either, so one test covers all the cases and
// gives an empty string.
QString absoluteFromEnvironment(const char* name)
{
    const QString value = qEnvironmentVariable(name);
    return QDir::isAbsolutePath(value) ? QDir::cleanPath(value) : QString();
}

// The fallback begins with its own slash: with the variable unset and a home of "/home/u",
// "/.config" gives "/home/u/.config".
QString under(const char* xdgName, const char* fallback)
{
    const QString base = absoluteFromEnvironment(xdgName);
    return base.isEmpty() ? homeFolder() + QLatin1String(fallback) : base;
}

} // namespace

QString homeFolder()
{
    if (QString home = absoluteFromEnvironment("HOME"); !home.isEmpty())
        return home;
    // The entry is that of the real user id, and it is null when that user has none.
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir && entry->pw_dir[0] == '/')
        return QDir::cleanPath(QFile::decodeName(entry->pw_dir));
    return QDir::rootPath();
}

QString configHome()
{
    return under("XDG_CONFIG_HOME", "/.config");
}

} // namespace kubaro
