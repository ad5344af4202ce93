// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#include "AtomicFile.h"

#include <QRandomGenerator>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "NumberText.h"

namespace kubaro {

namespace {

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

void syncFolder(const StoreFolder& folder)
{
    // Makes the rename itself survive a power loss. The new content is in
    // place whatever this reports, so a failure here changes nothing.
    const int fd = ::openat(folder.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// A fresh file of this user's alone in the folder, under a name of the form
// "." + the store file's name + "." + six letters or digits.
int makeTemporary(const StoreFolder& folder, QByteArray& name)
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray candidate = folder.sideName(".");
        for (int i = 0; i < 6; ++i)
            candidate += kLetters[QRandomGenerator::global()->bounded(static_cast<int>(sizeof kLetters - 1))];
        const int fd = ::openat(folder.fd(), candidate.constData(),
                                O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
        if (fd >= 0) {
            name = candidate;
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    errno = EEXIST;
    return -1;
}

} // namespace

AtomicFile::AtomicFile(const StoreFolder& folder, Owner owner)
    : m_folder(folder)
    , m_owner(owner)
{
}

AtomicFile::~AtomicFile()
{
    if (!m_tempName.isEmpty())
        ::unlinkat(m_folder.fd(), m_tempName.constData(), 0);
    if (m_hold >= 0)
        ::close(m_hold);
}

int AtomicFile::fail(int code)
{
    if (!m_tempName.isEmpty()) {
        ::unlinkat(m_folder.fd(), m_tempName.constData(), 0);
        m_tempName.clear();
    }
    if (m_hold >= 0) {
        ::close(m_hold);
        m_hold = -1;
    }
    return code != 0 ? code : EIO;
}

int AtomicFile::write(const QByteArray& bytes)
{
    const int fd = makeTemporary(m_folder, m_tempName);
    if (fd < 0)
        return fail(errno);
    // The lock lasts as long as this writer holds the file: the kernel drops
    // it with a killed writer, which is how a file left over is told.
    m_hold = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    int error = 0;
    if (m_hold < 0 || ::flock(m_hold, LOCK_EX | LOCK_NB) != 0) {
        error = errno;
        ::close(fd);
        return fail(error);
    }

    // The new file keeps the old one's owner, group and permissions; a first
    // one is the user's alone.
    struct stat old {};
    if (::fstatat(m_folder.fd(), m_folder.name().constData(), &old, AT_SYMLINK_NOFOLLOW) == 0) {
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
        if (m_owner == Owner::OfReplaced)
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
    return 0;
}

int AtomicFile::commit()
{
    if (m_tempName.isEmpty())
        return fail(EINVAL);
    if (::renameat(m_folder.fd(), m_tempName.constData(), m_folder.fd(), m_folder.name().constData()) != 0)
        return fail(errno);
    m_tempName.clear();
    ::close(m_hold);
    m_hold = -1;
    syncFolder(m_folder);
    return 0;
}

int AtomicFile::commitDisplacing(const QByteArray& staged)
{
    if (m_tempName.isEmpty())
        return fail(EINVAL);
    const int fd = m_folder.fd();
    if (::renameat(fd, m_tempName.constData(), fd, staged.constData()) != 0)
        return fail(errno);
    m_tempName = staged;
    if (::renameat2(fd, staged.constData(), fd, m_folder.name().constData(), RENAME_EXCHANGE) != 0)
        return fail(errno == ENOSYS || errno == ENOTSUP ? EINVAL : errno);
    m_tempName.clear(); // staged now holds the old file
    ::close(m_hold);
    m_hold = -1;
    syncFolder(m_folder);
    return 0;
}

namespace {

QByteArray keptName(const StoreFolder& folder, const QString& suffix, int n)
{
    return folder.keptName(n == 0 ? suffix : suffix + QLatin1Char('.') + QString::fromStdString(formatNumber(n)));
}

// Moves the copies kept one place back, dropping the oldest.
void moveKeptBack(const StoreFolder& folder, const QString& suffix, int keep)
{
    const int fd = folder.fd();
    for (int n = keep - 1; n > 0; --n)
        ::renameat(fd, keptName(folder, suffix, n - 1).constData(), fd,
                   keptName(folder, suffix, n).constData()); // a copy not there yet is no failure
    ::unlinkat(fd, keptName(folder, suffix, 0).constData(), 0);
}

bool sameFile(const StoreFolder& folder, const QByteArray& a, const QByteArray& b)
{
    struct stat first {};
    struct stat second {};
    return ::fstatat(folder.fd(), a.constData(), &first, AT_SYMLINK_NOFOLLOW) == 0
           && ::fstatat(folder.fd(), b.constData(), &second, AT_SYMLINK_NOFOLLOW) == 0 && first.st_dev == second.st_dev
           && first.st_ino == second.st_ino;
}

// The name makeTemporary gives: "." + the file's name + "." + six letters or digits.
bool isTemporaryName(const QByteArray& name, const StoreFolder& folder)
{
    const QByteArray head = folder.sideName(".");
    if (name.size() != head.size() + 6 || !name.startsWith(head))
        return false;
    for (const char c : name.mid(head.size())) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

} // namespace

int keepAside(const StoreFolder& folder, const QString& suffix, int keep, Aside& how)
{
    how = Aside::Kept;
    const int fd = folder.fd();
    const QByteArray kept = keptName(folder, suffix, 0);
    if (sameFile(folder, folder.name(), kept))
        return 0; // kept at an earlier write that then failed
    // A second name for the same bytes, made first under a name of its own
    // so that the copies kept earlier move back only once it is there. A
    // file that can have none (another user's, where the kernel protects
    // hard links, or on a file system without them) is moved aside instead;
    // it is never copied.
    const QByteArray staged = kept + ".new";
    ::unlinkat(fd, staged.constData(), 0);
    if (::linkat(fd, folder.name().constData(), fd, staged.constData(), 0) != 0) {
        how = Aside::Move;
        return 0;
    }
    moveKeptBack(folder, suffix, keep);
    if (::renameat(fd, staged.constData(), fd, kept.constData()) != 0) {
        const int error = errno;
        ::unlinkat(fd, staged.constData(), 0);
        return error;
    }
    return 0;
}

int putAside(const StoreFolder& folder, const QByteArray& from, const QString& suffix, int keep)
{
    moveKeptBack(folder, suffix, keep);
    if (::renameat(folder.fd(), from.constData(), folder.fd(), keptName(folder, suffix, 0).constData()) != 0)
        return errno;
    return 0;
}

void removeLeftovers(const StoreFolder& folder)
{
    const int listed = ::openat(folder.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listed < 0)
        return;
    DIR* entries = ::fdopendir(listed);
    if (!entries) {
        ::close(listed);
        return;
    }
    while (const dirent* entry = ::readdir(entries)) {
        const QByteArray name(entry->d_name);
        if (!isTemporaryName(name, folder))
            continue;
        const int fd =
            ::openat(folder.fd(), name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened {};
        struct stat named {};
        // Held by no writer, and still the file of that name when it goes.
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_uid == ::geteuid()
            && ::flock(fd, LOCK_EX | LOCK_NB) == 0
            && ::fstatat(folder.fd(), name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0
            && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
            ::unlinkat(folder.fd(), name.constData(), 0);
        ::close(fd);
    }
    ::closedir(entries);
}

} // namespace kubaro
