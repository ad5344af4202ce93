// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#include "UserFolders.h"

#include <QDir>
#include <QFile>

#include <pwd.h>
#include <unistd.h>

namespace kubaro {

namespace {

QString AbsoluteFromEnvironment(const char* name)
{
    const QString value = qEnvironmentVariable(name);
    return QDir::isAbsolutePath(value) ? QDir::cleanPath(value) : QString();
}

QString Under(const char* xdgName, const char* fallback)
{
    const QString base = AbsoluteFromEnvironment(xdgName);
    return base.isEmpty() ? HomeFolder() + QLatin1String(fallback) : base;
}

} // namespace

QString HomeFolder()
{
    if (QString home = AbsoluteFromEnvironment("HOME"); !home.isEmpty())
        return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir && entry->pw_dir[0] == '/')
        return QDir::cleanPath(QFile::decodeName(entry->pw_dir));
    return QDir::rootPath();
}

QString ConfigHome()
{
    return Under("XDG_CONFIG_HOME", "/.config");
}

QString CacheHome()
{
    return Under("XDG_CACHE_HOME", "/.cache");
}

QString RuntimeFolder()
{
    return AbsoluteFromEnvironment("XDG_RUNTIME_DIR");
}

} // namespace kubaro
