// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#include "SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "AtomicFile.h"
#include "UserFolders.h"

namespace kubaro {

namespace {

QString rootName(Root root)
{
    switch (root) {
    case Root::LocalMachine: break;
    }
    return QStringLiteral("HKEY_LOCAL_MACHINE");
}

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The key of a value in the file: root, key path and value name joined by "/".
QString fullKey(Root root, std::string_view keyPath, std::string_view valueName)
{
    QString path = fromUtf8(keyPath);
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return rootName(root) + QLatin1Char('/') + path + QLatin1Char('/') + fromUtf8(valueName);
}

long long nanoseconds(const timespec& time)
{
    return static_cast<long long>(time.tv_sec) * 1000000000LL + time.tv_nsec;
}

// The time in whole seconds on the clock that the kernel stamps file
// times with.
long long fileClockSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return static_cast<long long>(now.tv_sec);
}

// Writers of the store in other processes take turns: each holds a kernel
// lock on a lock file beside the store while it reads, changes and replaces
// the file. The lock file is this user's alone (0600), so no other user can
// open it, let alone lock it, and anything else found at its name (a link,
// a pipe, a file of somebody else's) is refused. The kernel drops the lock
// with the process, so a writer that was killed delays nobody. A lock held
// longer than kLockWait by a writer of this user fails the write.
class StoreLock {
public:
    static constexpr long long kLockWait = 2'000'000'000LL; // ns

    StoreLock() = default;
    ~StoreLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

    bool take(const QString& lockPath, int& error)
    {
        m_fd = ::open(QFile::encodeName(lockPath).constData(),
                      O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
        if (m_fd < 0) {
            error = errno;
            return false;
        }
        struct stat info {};
        if (::fstat(m_fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()
            || (info.st_mode & 077) != 0 || info.st_nlink != 1) {
            error = EPERM;
            return false;
        }
        const long long deadline = now() + kLockWait;
        for (;;) {
            if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0)
                return true;
            if (errno != EWOULDBLOCK && errno != EINTR) {
                error = errno;
                return false;
            }
            if (now() >= deadline) {
                error = EWOULDBLOCK;
                return false;
            }
            const timespec pause{0, 10'000'000};
            ::nanosleep(&pause, nullptr);
        }
    }

private:
    static long long now()
    {
        timespec now{};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        return nanoseconds(now);
    }

    int m_fd = -1;
};

// ".kubaro.ini.lock" beside the store's own name, also when that is a link.
QString lockPathOf(const QString& storePath)
{
    const QFileInfo info(storePath);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".lock");
}

} // namespace

SettingsStore::SettingsStore(const QString& filePath)
    : m_filePath(QDir::cleanPath(QFileInfo(filePath).absoluteFilePath()))
{
}

QString SettingsStore::defaultFilePath()
{
    return configHome() + QStringLiteral("/kubaro/kubaro.ini");
}

std::string SettingsStore::RegGetString(Root root, std::string_view keyPath, std::string_view valueName) const
{
    refresh();
    const auto found = m_entries.find(fullKey(root, keyPath, valueName));
    if (found == m_entries.end() || !found->second.text)
        return {};
    return found->second.text->toStdString();
}

WriteResult SettingsStore::RegSetString(Root root, std::string_view keyPath, std::string_view valueName,
                                        std::string_view text)
{
    return regSetStrings(root, keyPath, {{std::string(valueName), std::string(text)}});
}

WriteResult SettingsStore::regSetStrings(Root root, std::string_view keyPath, const Values& values)
{
    return setStrings(root, keyPath, values, Change::Replace);
}

WriteResult SettingsStore::regSetMissingStrings(Root root, std::string_view keyPath, const Values& values)
{
    return setStrings(root, keyPath, values, Change::OnlyMissing);
}

WriteResult SettingsStore::setStrings(Root root, std::string_view keyPath, const Values& values, Change change)
{
    ini::Entries changes;
    for (const auto& [name, text] : values)
        changes[fullKey(root, keyPath, name)] = ini::textEntry(fromUtf8(text));
    int error = 0;
    if (commit(changes, change, error))
        return {};
    return {error != 0 ? error : EIO};
}

SettingsStore::Identity SettingsStore::identityOf(const QString& target)
{
    Identity identity{target};
    struct stat info {};
    if (!target.isEmpty() && ::stat(QFile::encodeName(target).constData(), &info) == 0) {
        identity.exists = true;
        identity.device = info.st_dev;
        identity.inode = info.st_ino;
        identity.size = info.st_size;
        identity.modified = nanoseconds(info.st_mtim);
        identity.changed = nanoseconds(info.st_ctim);
    } else if (!target.isEmpty() && errno != ENOENT && errno != ENOTDIR) {
        identity.error = errno; // there may be a file, but it cannot be looked at
    }
    return identity;
}

void SettingsStore::refresh() const
{
    const long long startedAt = fileClockSeconds();
    int error = 0;
    const QString target = resolveLinks(m_filePath, error);
    const Identity now = identityOf(target);
    // Where file times have whole seconds (ext4 with small inodes, say), a
    // file changed in the second of the last parse or later may have been
    // changed again since without a sign in its identity: such a parse is
    // not trusted, and the file is read again.
    const bool racy = now.exists && std::max(now.modified, now.changed) / 1'000'000'000LL >= m_parsedAt;
    if (m_loaded && now == m_seen && !racy)
        return;
    m_seen = now;
    m_parsedAt = startedAt;
    m_loaded = true;
    m_entries.clear();
    m_damaged = false;
    m_readError = now.error; // never taken for a missing file
    if (now.exists)
        load(target);
}

void SettingsStore::load(const QString& target) const
{
    // Only a regular file is read: a pipe would block the read, and opening
    // a device can have effects of its own. There is nothing to read in
    // either, and a write refuses to replace them (see AtomicFile).
    const QByteArray name = QFile::encodeName(target);
    struct stat info {};
    if (::stat(name.constData(), &info) != 0) {
        m_readError = errno == ENOENT ? 0 : errno;
        return;
    }
    if (!S_ISREG(info.st_mode))
        return;
    if (info.st_size > kLargestFile) {
        m_damaged = true;
        return;
    }
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        m_readError = errno;
        return;
    }
    struct stat opened {};
    QByteArray bytes;
    if (::fstat(fd, &opened) != 0 || opened.st_dev != info.st_dev || opened.st_ino != info.st_ino) {
        m_readError = EIO; // replaced between the look and the open
    } else {
        char buffer[65536];
        for (;;) {
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                m_readError = errno;
                break;
            }
            if (got == 0 || bytes.size() > kLargestFile)
                break;
            bytes.append(buffer, static_cast<qsizetype>(got));
        }
    }
    ::close(fd);
    if (m_readError != 0)
        return;
    if (bytes.size() > kLargestFile) {
        m_damaged = true;
        return;
    }
    ini::Parsed parsed = ini::parse(bytes);
    m_entries = std::move(parsed.entries);
    m_damaged = parsed.damaged;
}

bool SettingsStore::commit(const ini::Entries& changes, Change change, int& error)
{
    const QString target = resolveLinks(m_filePath, error);
    if (target.isEmpty())
        return false;
    struct stat info {};
    if (target != m_filePath && ::lstat(QFile::encodeName(target).constData(), &info) != 0) {
        error = errno; // a link that leads nowhere is refused, and nothing is made
        return false;
    }
    const QString folder = QFileInfo(target).absolutePath();
    // The store's own folder is made at the first write; the folder of a
    // file that a link leads to must be there already.
    if (target == m_filePath && !makeFolder(folder, error))
        return false;
    StoreLock lock;
    if (!lock.take(lockPathOf(m_filePath), error))
        return false;
    // Under the lock no writer of this store is at work, so a temporary
    // file of this user's that no writer holds is a killed writer's.
    removeLeftovers(target);

    refresh();
    if (m_readError != 0) {
        error = m_readError; // never replace what could not be read
        return false;
    }
    ini::Entries next = m_entries;
    bool changed = false;
    for (const auto& [key, entry] : changes) {
        const auto found = next.find(key);
        // A value that reads back as the text given already is left as the
        // file holds it.
        if (found != next.end() && found->second.text == entry.text)
            continue;
        const bool missing = found == next.end() || !found->second.text || found->second.text->isEmpty();
        if (change == Change::Replace || missing) {
            next[key] = entry;
            changed = true;
        }
    }
    // The file as it stands reads back as the change would leave it: no
    // write, and no sync. A damaged file is still replaced, so that it is
    // kept aside and the values that could be read are carried over.
    if (!changed && !(m_damaged && m_seen.exists))
        return true;

    const QString damagedSuffix = QStringLiteral(".damaged");
    Aside aside = Aside::Kept;
    if (m_damaged && m_seen.exists) {
        aside = keepAside(target, damagedSuffix, kDamagedCopies, error);
        if (aside == Aside::Failed)
            return false;
    }
    // A damaged file that is moved aside is not replaced: the new file is
    // this user's own.
    const bool move = aside == Aside::Move;
    AtomicFile file(target, move ? AtomicFile::Owner::Writer : AtomicFile::Owner::OfReplaced);
    if (!file.write(ini::serialize(next))) {
        error = file.error();
        return false;
    }
    const long long writtenAt = fileClockSeconds();
    if (!(move ? file.commitDisplacing() : file.commit())) {
        error = file.error();
        return false;
    }
    // The new file is in place; where the damaged one cannot then be given
    // its name, it stays under the temporary one.
    int asideError = 0;
    if (move)
        putAside(file.displaced(), target, damagedSuffix, kDamagedCopies, asideError);
    ++m_commits;
    // What was written is what a read would parse.
    m_entries = std::move(next);
    m_damaged = false;
    m_seen = identityOf(target);
    m_parsedAt = writtenAt;
    return true;
}

} // namespace kubaro
