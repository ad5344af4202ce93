// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#include "AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "NumberText.h"

namespace kubaro {

namespace {

QByteArray FolderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray(slash == 0 ? "/" : ".") : path.left(slash);
}

bool WriteAll(int fd, const QByteArray& bytes, int& error)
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

void SyncFolder(const QByteArray& folder)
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

AtomicFile::AtomicFile(QString path)
    : m_path(std::move(path))
{
}

AtomicFile::~AtomicFile()
{
    if (!m_tempPath.isEmpty())
        ::unlink(m_tempPath.constData());
}

bool AtomicFile::fail(int code)
{
    m_error = code != 0 ? code : EIO;
    if (!m_tempPath.isEmpty()) {
        ::unlink(m_tempPath.constData());
        m_tempPath.clear();
    }
    return false;
}

bool AtomicFile::write(const QByteArray& bytes)
{
    const QByteArray target = QFile::encodeName(m_path);
    const QByteArray name = target.mid(target.lastIndexOf('/') + 1);
    QByteArray temp = FolderOf(target) + "/." + name + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return fail(errno);
    m_tempPath = temp;

    int error = 0;
    // The new file keeps the old one's owner, group and permissions; a first
    // one is the user's alone.
    struct stat old {};
    if (::lstat(target.constData(), &old) == 0) {
        if (!S_ISREG(old.st_mode)) {
            ::close(fd);
            return fail(S_ISDIR(old.st_mode) ? EISDIR : EINVAL);
        }
        struct stat made {};
        if (::fstat(fd, &made) != 0
            || ((made.st_uid != old.st_uid || made.st_gid != old.st_gid) && ::fchown(fd, old.st_uid, old.st_gid) != 0)) {
            error = errno;
            ::close(fd);
            return fail(error);
        }
        ::fchmod(fd, old.st_mode & 07777);
    }

    if (!WriteAll(fd, bytes, error)) {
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
    SyncFolder(FolderOf(target));
    return true;
}

QString ResolveLinks(const QString& path, int& error)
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
            target = FolderOf(current) + '/' + target;
        current = QFile::encodeName(QDir::cleanPath(QFile::decodeName(target)));
    }
    error = ELOOP;
    return {};
}

bool KeepAside(const QString& path, const QString& suffix, int keep, int& error)
{
    const QByteArray file = QFile::encodeName(path);
    const auto copy = [&file, &suffix](int n) {
        return file + QFile::encodeName(n == 0 ? suffix : suffix + QLatin1Char('.') + QString::fromStdString(FormatNumber(n)));
    };
    for (int n = keep - 1; n > 0; --n)
        ::rename(copy(n - 1).constData(), copy(n).constData()); // a copy not there yet is no failure
    ::unlink(copy(0).constData());
    // A second name for the same bytes; where the file system has no such
    // thing, a copy.
    if (::link(file.constData(), copy(0).constData()) == 0)
        return true;
    QFile original(path);
    if (!original.open(QIODevice::ReadOnly)) {
        error = EIO;
        return false;
    }
    AtomicFile aside(QFile::decodeName(copy(0)));
    if (aside.write(original.readAll()) && aside.commit())
        return true;
    error = aside.error();
    return false;
}

bool MakeFolder(const QString& path, int& error)
{
    const QByteArray folder = QFile::encodeName(QDir::cleanPath(path));
    struct stat info {};
    if (::stat(folder.constData(), &info) == 0) {
        if (S_ISDIR(info.st_mode))
            return true;
        error = ENOTDIR;
        return false;
    }
    const QByteArray parent = FolderOf(folder);
    if (parent != folder && !MakeFolder(QFile::decodeName(parent), error))
        return false;
    if (::mkdir(folder.constData(), 0700) != 0 && errno != EEXIST) {
        error = errno;
        return false;
    }
    return true;
}

} // namespace kubaro
