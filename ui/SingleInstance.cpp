// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#include "SingleInstance.h"

#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "AtomicFile.h"
#include "UserFolders.h"

namespace kubaro::ui {

namespace {

constexpr const char* kLockName = "kubaro.lock";
constexpr const char* kPipeName = "kubaro.raise";

// A real folder (not a link) that this user owns and nobody else may write.
bool IsPrivateFolder(const QString& folder)
{
    struct stat info {};
    return !folder.isEmpty() && ::lstat(QFile::encodeName(folder).constData(), &info) == 0 && S_ISDIR(info.st_mode)
           && info.st_uid == ::getuid() && (info.st_mode & 022) == 0;
}

} // namespace

SingleInstance::SingleInstance(QString folder)
    : m_folder(std::move(folder))
{
}

SingleInstance::~SingleInstance()
{
    m_notifier.reset();
    if (m_pipeFd >= 0)
        ::close(m_pipeFd);
    if (m_lockFd >= 0)
        ::close(m_lockFd); // drops the lock; the file stays, and harms nobody
}

QString SingleInstance::PrivateFolder()
{
    if (const QString runtime = RuntimeFolder(); IsPrivateFolder(runtime))
        return runtime;
    const QString cache = CacheHome() + QStringLiteral("/kubaro");
    int error = 0;
    if (MakeFolder(cache, error) && IsPrivateFolder(cache))
        return cache;
    return {};
}

QString SingleInstance::path(const char* name) const
{
    return m_folder + QLatin1Char('/') + QLatin1String(name);
}

bool SingleInstance::acquire()
{
    if (m_folder.isEmpty())
        return true;
    m_lockFd = ::open(QFile::encodeName(path(kLockName)).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (m_lockFd < 0)
        return true; // something else at the name: no lock, but no reason to refuse
    if (::flock(m_lockFd, LOCK_EX | LOCK_NB) == 0)
        return true;
    const bool running = errno == EWOULDBLOCK;
    ::close(m_lockFd);
    m_lockFd = -1;
    return !running;
}

void SingleInstance::listen(std::function<void()> raise)
{
    if (m_lockFd < 0)
        return; // without the lock the pipe may be another copy's
    const QByteArray pipe = QFile::encodeName(path(kPipeName));
    struct stat info {};
    if (::lstat(pipe.constData(), &info) == 0 && !S_ISFIFO(info.st_mode))
        ::unlink(pipe.constData());
    if (::mkfifo(pipe.constData(), 0600) != 0 && errno != EEXIST)
        return;
    // Open for writing too, so that the pipe never reads as closed between
    // two later copies.
    m_pipeFd = ::open(pipe.constData(), O_RDWR | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (m_pipeFd < 0)
        return;
    m_raise = std::move(raise);
    m_notifier = std::make_unique<QSocketNotifier>(m_pipeFd, QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] {
        char bytes[64];
        while (::read(m_pipeFd, bytes, sizeof bytes) > 0) {
        }
        m_raise();
    });
}

void SingleInstance::askToRaise() const
{
    if (m_folder.isEmpty())
        return;
    // Fails at once when nobody listens: then there is nothing to raise.
    const int fd = ::open(QFile::encodeName(path(kPipeName)).constData(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    const char raise = 'r';
    [[maybe_unused]] const ssize_t written = ::write(fd, &raise, 1);
    ::close(fd);
}

} // namespace kubaro::ui
