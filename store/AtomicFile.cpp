// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#include "AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "NumberText.h"

namespace kubaro {

namespace {

QByteArray folderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray(slash == 0 ? "/" : ".") : path.left(slash);
}

bool writeAll(int fd, const QByteArray& bytes, int& error)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            error = written < 0 ? errno : EIO;
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

void syncFolder(const QByteArray& folder)
{
    // Makes the rename itself survive a power loss. The new content is in
    // place whatever this reports, so a failure here changes nothing.
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

AtomicFile::AtomicFile(QString path, Owner owner)
    : m_path(std::move(path))
    , m_owner(owner)
{
}

AtomicFile::~AtomicFile()
{
    if (!m_tempPath.isEmpty())
        ::unlink(m_tempPath.constData());
    if (m_hold >= 0)
        ::close(m_hold);
}

bool AtomicFile::fail(int code)
{
    m_error = code != 0 ? code : EIO;
    if (!m_tempPath.isEmpty()) {
        ::unlink(m_tempPath.constData());
        m_tempPath.clear();
    }
    if (m_hold >= 0) {
        ::close(m_hold);
        m_hold = -1;
    }
    return false;
}

bool AtomicFile::write(const QByteArray& bytes)
{
    const QByteArray target = QFile::encodeName(m_path);
    const QByteArray name = target.mid(target.lastIndexOf('/') + 1);
    QByteArray temp = folderOf(target) + "/." + name + ".XXXXXX";
    int error = 0;
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return fail(errno);
    m_tempPath = temp;
    // The lock lasts as long as this writer holds the file: the kernel drops
    // it with a killed writer, which is how a file left over is told.
    m_hold = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (m_hold < 0 || ::flock(m_hold, LOCK_EX | LOCK_NB) != 0) {
        error = errno;
        ::close(fd);
        return fail(error);
    }

    // The new file keeps the old one's owner, group and permissions; a first
    // one is the user's alone.
    struct stat old {};
    if (::lstat(target.constData(), &old) == 0) {
        if (!S_ISREG(old.st_mode)) {
            ::close(fd);
            return fail(S_ISDIR(old.st_mode) ? EISDIR : EINVAL);
        }
        struct stat made {};
        if (m_owner == Owner::OfReplaced
            && (::fstat(fd, &made) != 0
                || ((made.st_uid != old.st_uid || made.st_gid != old.st_gid)
                    && ::fchown(fd, old.st_uid, old.st_gid) != 0))) {
            error = errno;
            ::close(fd);
            return fail(error);
        }
        ::fchmod(fd, old.st_mode & 07777);
    }

    if (!writeAll(fd, bytes, error)) {
        ::close(fd);
        return fail(error);
    }
    if (::fdatasync(fd) != 0) {
        error = errno;
        ::close(fd);
        return fail(error);
    }
    if (::close(fd) != 0)
        return fail(errno);
    return true;
}

bool AtomicFile::commit()
{
    if (m_tempPath.isEmpty())
        return fail(m_error);
    const QByteArray target = QFile::encodeName(m_path);
    if (::rename(m_tempPath.constData(), target.constData()) != 0)
        return fail(errno);
    m_tempPath.clear();
    ::close(m_hold);
    m_hold = -1;
    syncFolder(folderOf(target));
    return true;
}

bool AtomicFile::commitDisplacing()
{
    if (m_tempPath.isEmpty())
        return fail(m_error);
    const QByteArray target = QFile::encodeName(m_path);
    if (::renameat2(AT_FDCWD, m_tempPath.constData(), AT_FDCWD, target.constData(), RENAME_EXCHANGE) != 0)
        return fail(errno);
    m_displaced = QFile::decodeName(m_tempPath);
    m_tempPath.clear();
    ::close(m_hold);
    m_hold = -1;
    syncFolder(folderOf(target));
    return true;
}

QString resolveLinks(const QString& path, int& error)
{
    QByteArray current = QFile::encodeName(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        if (::lstat(current.constData(), &info) != 0 || !S_ISLNK(info.st_mode))
            return QFile::decodeName(current); // the file itself, or nothing there yet
        QByteArray target(static_cast<qsizetype>(info.st_size > 0 ? info.st_size : 4096) + 1, '\0');
        const ssize_t length = ::readlink(current.constData(), target.data(), static_cast<size_t>(target.size()));
        if (length < 0 || length >= target.size()) {
            error = length < 0 ? errno : ENAMETOOLONG;
            return {};
        }
        target.truncate(length);
        if (!target.startsWith('/'))
            target = folderOf(current) + '/' + target;
        current = QFile::encodeName(QDir::cleanPath(QFile::decodeName(target)));
    }
    error = ELOOP;
    return {};
}

namespace {

QByteArray keptName(const QByteArray& file, const QString& suffix, int n)
{
    return file
           + QFile::encodeName(n == 0 ? suffix : suffix + QLatin1Char('.') + QString::fromStdString(formatNumber(n)));
}

// Moves the copies kept one place back, dropping the oldest.
void moveKeptBack(const QByteArray& file, const QString& suffix, int keep)
{
    for (int n = keep - 1; n > 0; --n)
        ::rename(keptName(file, suffix, n - 1).constData(),
                 keptName(file, suffix, n).constData()); // a copy not there yet is no failure
    ::unlink(keptName(file, suffix, 0).constData());
}

bool sameFile(const QByteArray& a, const QByteArray& b)
{
    struct stat first {};
    struct stat second {};
    return ::lstat(a.constData(), &first) == 0 && ::lstat(b.constData(), &second) == 0 && first.st_dev == second.st_dev
           && first.st_ino == second.st_ino;
}

// The name mkostemp gives: "." + the file's name + "." + six letters or digits.
bool isTemporaryName(const QByteArray& name, const QByteArray& fileName)
{
    const QByteArray head = '.' + fileName + '.';
    if (name.size() != head.size() + 6 || !name.startsWith(head))
        return false;
    for (const char c : name.mid(head.size())) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

} // namespace

Aside keepAside(const QString& path, const QString& suffix, int keep, int& error)
{
    const QByteArray file = QFile::encodeName(path);
    const QByteArray kept = keptName(file, suffix, 0);
    if (sameFile(file, kept))
        return Aside::Kept; // kept at an earlier write that then failed
    // A second name for the same bytes, made first under a name of its own
    // so that the copies kept earlier move back only once it is there. A
    // file that can have none (another user's, where the kernel protects
    // hard links, or on a file system without them) is moved aside instead;
    // it is never copied.
    const QByteArray staged = kept + ".new";
    ::unlink(staged.constData());
    if (::link(file.constData(), staged.constData()) != 0)
        return Aside::Move;
    moveKeptBack(file, suffix, keep);
    if (::rename(staged.constData(), kept.constData()) != 0) {
        error = errno;
        ::unlink(staged.constData());
        return Aside::Failed;
    }
    return Aside::Kept;
}

bool putAside(const QString& displaced, const QString& path, const QString& suffix, int keep, int& error)
{
    const QByteArray file = QFile::encodeName(path);
    moveKeptBack(file, suffix, keep);
    if (::rename(QFile::encodeName(displaced).constData(), keptName(file, suffix, 0).constData()) != 0) {
        error = errno;
        return false;
    }
    return true;
}

void removeLeftovers(const QString& path)
{
    const QByteArray file = QFile::encodeName(path);
    const QByteArray folder = folderOf(file);
    const QByteArray fileName = file.mid(file.lastIndexOf('/') + 1);
    DIR* entries = ::opendir(folder.constData());
    if (!entries)
        return;
    while (const dirent* entry = ::readdir(entries)) {
        const QByteArray name(entry->d_name);
        if (!isTemporaryName(name, fileName))
            continue;
        const QByteArray leftover = folder + '/' + name;
        const int fd = ::open(leftover.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened {};
        struct stat named {};
        // Held by no writer, and still the file of that name when it goes.
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_uid == ::geteuid()
            && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(leftover.constData(), &named) == 0
            && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
            ::unlink(leftover.constData());
        ::close(fd);
    }
    ::closedir(entries);
}

bool makeFolder(const QString& path, int& error)
{
    const QByteArray folder = QFile::encodeName(QDir::cleanPath(path));
    struct stat info {};
    if (::stat(folder.constData(), &info) == 0) {
        if (S_ISDIR(info.st_mode))
            return true;
        error = ENOTDIR;
        return false;
    }
    const QByteArray parent = folderOf(folder);
    if (parent != folder && !makeFolder(QFile::decodeName(parent), error))
        return false;
    if (::mkdir(folder.constData(), 0700) != 0 && errno != EEXIST) {
        error = errno;
        return false;
    }
    return true;
}

} // namespace kubaro
