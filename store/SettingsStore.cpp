// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#include "SettingsStore.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/inotify.h>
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

// The start of the keys of a key path's values in the file: root and key
// path joined by "/", and a "/" before the value name.
QString keyPrefix(Root root, std::string_view keyPath)
{
    QString path = fromUtf8(keyPath);
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return rootName(root) + QLatin1Char('/') + path + QLatin1Char('/');
}

long long nanoseconds(const timespec& time)
{
    return static_cast<long long>(time.tv_sec) * 1000000000LL + time.tv_nsec;
}

// Now, on the clock that the kernel stamps file times with.
long long fileClockNow()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return nanoseconds(now);
}

// The longest step of the clock that a file time could have been stamped
// with: one of whole seconds may come from a file system that keeps whole
// seconds or two (FAT's times of change); any other from one that keeps the
// largest power of ten its nanoseconds are a multiple of, or a finer one.
long long stepOf(long long time)
{
    long long part = time % 1'000'000'000LL;
    if (part < 0)
        part += 1'000'000'000LL;
    if (part == 0)
        return 2'000'000'000LL;
    long long step = 1;
    while (part % (step * 10) == 0)
        step *= 10;
    return step;
}

// The texts of the values names in the entries under prefix; "" for one
// that is missing or not a text.
std::vector<std::string> textsOf(const ini::Entries& entries, const QString& prefix,
                                 const std::vector<std::string>& names)
{
    std::vector<std::string> texts;
    texts.reserve(names.size());
    QString key = prefix;
    for (const std::string& name : names) {
        key.truncate(prefix.size());
        key += fromUtf8(name);
        const auto found = entries.find(key);
        texts.push_back(found != entries.end() && found->second.text ? found->second.text->toStdString()
                                                                     : std::string());
    }
    return texts;
}

// The values under prefix that the entries do not hold as given already
// (with onlyMissing, only those the entries have no text for, or an empty
// one); of a name given twice, the last.
std::vector<std::pair<QString, QString>> changesOf(const ini::Entries& entries, const QString& prefix,
                                                   const SettingsStore::Values& values, bool onlyMissing)
{
    std::vector<std::pair<QString, QString>> changes;
    for (auto value = values.begin(); value != values.end(); ++value) {
        const auto later = [&value](const auto& other) { return other.first == value->first; };
        if (std::find_if(value + 1, values.end(), later) != values.end())
            continue;
        QString key = prefix + fromUtf8(value->first);
        QString text = fromUtf8(value->second);
        const auto found = entries.find(key);
        // A value that reads back as the text given already is left as the
        // file holds it.
        if (found != entries.end() && found->second.text == text)
            continue;
        const bool missing = found == entries.end() || !found->second.text || found->second.text->isEmpty();
        if (!onlyMissing || missing)
            changes.emplace_back(std::move(key), std::move(text));
    }
    return changes;
}

// Writers of the store in other processes take turns: each holds a kernel
// lock on a lock file beside the store while it reads, changes and replaces
// the file. The kernel drops the lock with the process, so a writer that was
// killed delays nobody. A lock held longer than kLockWait fails the write.
//
// The lock file is this user's alone (0600), with one name, so that nobody
// else can open it to hold the lock. Anything else found at its name (a file
// others can read, one with a second name from a hard-link backup, another
// user's file, a link, a pipe) is replaced by a fresh file. Where the file
// system cannot keep a mode (FAT, say), the file is used as it is.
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

    StoreResult take(const StoreFolder& folder)
    {
        const QByteArray name = folder.sideName(".lock");
        const long long deadline = now() + kLockWait;
        bool replaced = false;
        for (;;) {
            m_fd = ::openat(folder.fd(), name.constData(),
                            O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
            const int openError = errno;
            if (m_fd < 0 && !isThere(folder, name))
                return {openError, folder.pathOf(name)}; // it cannot be made
            if (m_fd < 0 || !isFit(m_fd)) {
                close();
                if (replaced)
                    return {reason::kSideFile, folder.pathOf(name)};
                replaced = true;
                if (const int error = replaceWithFresh(folder, name); error != 0)
                    return {error, folder.pathOf(name)};
                continue;
            }
            if (const int error = wait(deadline); error != 0) {
                close();
                return {error, folder.pathOf(name)};
            }
            // Locked: still the file of that name, or a writer replaced it
            // meanwhile and the lock is on the fresh one.
            struct stat held {};
            struct stat named {};
            if (::fstat(m_fd, &held) == 0 && ::fstatat(folder.fd(), name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0
                && held.st_dev == named.st_dev && held.st_ino == named.st_ino)
                return {};
            close();
        }
    }

private:
    static long long now()
    {
        timespec now{};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        return nanoseconds(now);
    }

    static bool isThere(const StoreFolder& folder, const QByteArray& name)
    {
        struct stat info {};
        return ::fstatat(folder.fd(), name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0;
    }

    // A file of this user's with one name, which nobody else can open, or
    // which is on a file system that cannot keep it from them.
    static bool isFit(int fd)
    {
        struct stat info {};
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid() || info.st_nlink != 1)
            return false;
        return (info.st_mode & 077) == 0 || !keepsModes(fd);
    }

    // Whether the file system keeps the mode it is given.
    static bool keepsModes(int fd)
    {
        struct stat info {};
        return ::fchmod(fd, 0600) == 0 && ::fstat(fd, &info) == 0 && (info.st_mode & 077) == 0;
    }

    // Puts a fresh lock file of this user's in place of what is at the name.
    static int replaceWithFresh(const StoreFolder& folder, const QByteArray& name)
    {
        const QByteArray fresh = name + ".new";
        ::unlinkat(folder.fd(), fresh.constData(), 0);
        const int fd =
            ::openat(folder.fd(), fresh.constData(), O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0)
            return errno;
        ::close(fd);
        if (::renameat(folder.fd(), fresh.constData(), folder.fd(), name.constData()) != 0) {
            const int error = errno;
            ::unlinkat(folder.fd(), fresh.constData(), 0);
            return error == EACCES || error == EPERM || error == EISDIR || error == ENOTEMPTY ? reason::kSideFile
                                                                                              : error;
        }
        return 0;
    }

    // Waits for the lock. A writer frees it between two writes only for the
    // few microseconds before it takes it again, so the wait is woken by
    // the kernel when a holder closes the lock file, rather than looking
    // at times that may always fall while the other holds it; and it looks
    // every few milliseconds as well, where the kernel cannot tell.
    int wait(long long deadline) const
    {
        bool watched = false;
        int closes = -1;
        int error = 0;
        for (;;) {
            if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0)
                break;
            if (errno != EWOULDBLOCK && errno != EINTR) {
                error = errno;
                break;
            }
            const long long left = deadline - now();
            if (left <= 0) {
                error = EWOULDBLOCK;
                break;
            }
            if (!watched) {
                watched = true;
                closes = watchCloses(m_fd);
                continue; // a close before the watch began is not told: look again
            }
            // Without a watch (no inotify, no /proc) the poll only pauses.
            pollfd told{closes, POLLIN, 0};
            if (::poll(&told, 1, static_cast<int>(std::min(left / 1'000'000 + 1, kLongestPause))) > 0) {
                char events[4096];
                while (::read(closes, events, sizeof events) > 0) {
                }
            }
        }
        if (closes >= 0)
            ::close(closes);
        return error;
    }

    // A descriptor that becomes readable when the file is closed by anyone;
    // -1 where the kernel cannot tell.
    static int watchCloses(int fd)
    {
        const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        const QByteArray file = "/proc/self/fd/" + QByteArray::number(fd);
        if (watch >= 0 && ::inotify_add_watch(watch, file.constData(), IN_CLOSE) < 0) {
            ::close(watch);
            return -1;
        }
        return watch;
    }

    static constexpr long long kLongestPause = 5; // ms

    void close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

    int m_fd = -1;
};

const QString kDamagedSuffix = QStringLiteral(".damaged");
// Where a damaged file is moved to in the step that puts the fresh file in
// its place, before it is given its kept name.
constexpr const char* kMovingAside = ".aside";

// A write that did the swap and was killed, or failed, before the kept name
// was given: the file is given it now.
void finishMovingAside(const StoreFolder& folder, int keep)
{
    const QByteArray moving = folder.sideName(kMovingAside);
    struct stat info {};
    if (::fstatat(folder.fd(), moving.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode))
        (void)putAside(folder, moving, kDamagedSuffix, keep);
}

} // namespace

SettingsStore::SettingsStore(const QString& filePath)
    : m_filePath(QFileInfo(filePath).isAbsolute() ? filePath : QFileInfo(filePath).absoluteFilePath())
    , m_encodedPath(QFile::encodeName(m_filePath))
{
}

QString SettingsStore::defaultFilePath()
{
    return configHome() + QStringLiteral("/kubaro/kubaro.ini");
}

QString SettingsStore::realFilePath() const
{
    StoreResult found;
    const StoreFolder folder = StoreFolder::find(m_filePath, found);
    return folder.isOpen() ? folder.filePath() : m_filePath; // a link to nothing: where it leads
}

StoreResult SettingsStore::naming(StoreResult result) const
{
    if (result.error != 0 && result.file.isEmpty())
        result.file = m_filePath;
    return result;
}

std::string SettingsStore::RegGetString(Root root, std::string_view keyPath, std::string_view valueName) const
{
    return regGetStrings(root, keyPath, {std::string(valueName)}).texts.front();
}

SettingsStore::ReadValues SettingsStore::regGetStrings(Root root, std::string_view keyPath,
                                                       const std::vector<std::string>& valueNames) const
{
    const StoreResult read = refresh();
    if (!m_read)
        return {std::vector<std::string>(valueNames.size()), read};
    return {textsOf(m_read->entries, keyPrefix(root, keyPath), valueNames), read};
}

WriteResult SettingsStore::RegSetString(Root root, std::string_view keyPath, std::string_view valueName,
                                        std::string_view text)
{
    return regSetStrings(root, keyPath, {{std::string(valueName), std::string(text)}});
}

WriteResult SettingsStore::regSetStrings(Root root, std::string_view keyPath, const Values& values)
{
    const QString prefix = keyPrefix(root, keyPath);
    return naming(commit([&](const ini::Entries& entries) { return changesOf(entries, prefix, values, false); }));
}

WriteResult SettingsStore::regSetMissingStrings(Root root, std::string_view keyPath, const Values& values)
{
    const QString prefix = keyPrefix(root, keyPath);
    return naming(commit([&](const ini::Entries& entries) { return changesOf(entries, prefix, values, true); }));
}

WriteResult SettingsStore::regUpdateStrings(Root root, std::string_view keyPath,
                                            const std::vector<std::string>& valueNames, const Update& make)
{
    const QString prefix = keyPrefix(root, keyPath);
    return naming(commit([&](const ini::Entries& entries) {
        return changesOf(entries, prefix, make(textsOf(entries, prefix, valueNames)), false);
    }));
}

SettingsStore::Identity SettingsStore::identityFrom(const struct stat& info)
{
    return {true,
            S_ISREG(info.st_mode),
            info.st_dev,
            info.st_ino,
            info.st_uid,
            info.st_size,
            nanoseconds(info.st_mtim),
            nanoseconds(info.st_ctim)};
}

StoreResult SettingsStore::identityOf(const StoreFolder& folder, Identity& identity)
{
    identity = {};
    if (!folder.isOpen())
        return {}; // no folder, no file
    struct stat info {};
    if (::fstatat(folder.fd(), folder.name().constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? StoreResult{} : StoreResult{errno, folder.filePath()};
    identity = identityFrom(info);
    return {};
}

bool SettingsStore::isSettled(const Snapshot& snapshot)
{
    // A change stamps the file with the clock's time then, cut down to the
    // file system's step. Once the read began a full step after the file's
    // times, any later change stamps later times.
    const Identity& seen = snapshot.identity;
    return !seen.exists
           || (seen.modified + stepOf(seen.modified) <= snapshot.readAt
               && seen.changed + stepOf(seen.changed) <= snapshot.readAt);
}

StoreResult SettingsStore::refresh() const
{
    const long long startedAt = fileClockNow();
    // The quick look: one stat of the path, which the kernel follows as it
    // follows any, but not a link at the store's own name. The same regular
    // file unchanged, or still no file, is the last read; anything else
    // (a link of the player's among them) is looked up in full.
    if (m_read) {
        struct stat info {};
        if (::fstatat(AT_FDCWD, m_encodedPath.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
            if (S_ISREG(info.st_mode) && identityFrom(info) == m_read->identity && isSettled(*m_read))
                return {};
        } else if (errno == ENOENT && !m_read->identity.exists) {
            return {};
        }
    }
    StoreResult result;
    const StoreFolder folder = StoreFolder::find(m_filePath, result);
    Snapshot fresh;
    fresh.readAt = startedAt;
    if (result)
        result = identityOf(folder, fresh.identity);
    if (result)
        result = readAt(folder, fresh, m_read ? &*m_read : nullptr);
    if (!result) {
        m_read.reset();
        return naming(result);
    }
    m_read = std::move(fresh);
    return {};
}

StoreResult SettingsStore::readAt(const StoreFolder& folder, Snapshot& snapshot, Snapshot* known)
{
    // Only a regular file is read: a pipe would block the read, and opening
    // a device can have effects of its own. There is nothing to read in
    // either, and a write refuses to replace them (see AtomicFile).
    Identity& seen = snapshot.identity;
    if (!seen.exists || !seen.regular)
        return {};
    if (seen.size > kLargestFile) {
        snapshot.damaged = true;
        return {};
    }
    const int fd =
        ::openat(folder.fd(), folder.name().constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return {errno, folder.filePath()};
    struct stat opened {};
    QByteArray bytes;
    int error = 0;
    if (::fstat(fd, &opened) != 0 || opened.st_dev != seen.device || opened.st_ino != seen.inode) {
        error = EIO; // replaced between the look and the open
    } else {
        // The file as it was opened: its bytes are read after this.
        seen = identityFrom(opened);
        bytes.reserve(static_cast<qsizetype>(std::min<off_t>(opened.st_size, kLargestFile)) + 1);
        char buffer[65536];
        for (;;) {
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                error = errno;
                break;
            }
            if (got == 0 || bytes.size() > kLargestFile)
                break;
            bytes.append(buffer, static_cast<qsizetype>(got));
        }
    }
    ::close(fd);
    if (error != 0)
        return {error, folder.filePath()};
    if (bytes.size() > kLargestFile) {
        snapshot.damaged = true;
        return {};
    }
    // (A file too large to be read has no bytes kept, and an empty one is
    // parsed at once.)
    if (known && !bytes.isEmpty() && known->bytes == bytes) {
        snapshot.entries = std::move(known->entries);
        snapshot.damaged = known->damaged;
    } else {
        ini::Parsed parsed = ini::parse(bytes);
        snapshot.entries = std::move(parsed.entries);
        snapshot.damaged = parsed.damaged;
    }
    snapshot.bytes = std::move(bytes);
    return {};
}

WriteResult SettingsStore::commit(const Edit& edit)
{
    // A change that the file as it stands already holds needs no lock, no
    // write and no sync (and so succeeds on a read-only disk too).
    if (StoreResult read = refresh(); !read)
        return read; // never replace what could not be read
    if (edit(m_read->entries).empty() && !(m_read->damaged && m_read->identity.exists))
        return {};

    StoreResult result;
    const StoreFolder folder = StoreFolder::findOrMake(m_filePath, result);
    if (!result)
        return result;
    if (folder.isOthers())
        return {reason::kOthersFolder, folder.pathOf({})};
    StoreLock lock;
    if (result = lock.take(folder); !result)
        return result;
    // Under the lock no writer of this store is at work, so a temporary
    // file of this user's that no writer holds is a killed writer's, and a
    // damaged file still being moved aside was left midway.
    removeLeftovers(folder);
    finishMovingAside(folder, kDamagedCopies);

    // The file as it is now, under the lock, is what the change goes into:
    // the last read where the file is that one unchanged.
    Snapshot current;
    current.readAt = fileClockNow();
    if (result = identityOf(folder, current.identity); !result)
        return result;
    if (m_read && current.identity == m_read->identity && isSettled(*m_read))
        current = std::move(*m_read);
    else if (result = readAt(folder, current, m_read ? &*m_read : nullptr); !result)
        return result;
    m_read.reset(); // taken over, or to be read again
    const Changes changes = edit(current.entries);
    const bool damaged = current.damaged && current.identity.exists;
    if (changes.empty() && !damaged) {
        m_read = std::move(current);
        return {};
    }
    ini::Entries next = current.entries;
    for (const auto& [key, text] : changes)
        next[key] = ini::textEntry(text);
    QByteArray bytes = ini::serialize(next);
    if (bytes.size() > kLargestFile)
        return {reason::kTooLarge, folder.filePath()};
    const long long writtenAt = fileClockNow();
    if (result = replace(folder, current, bytes); !result)
        return result;
    ++m_commits;
    // What was written is what a read would parse.
    Snapshot written{std::move(next), false, {}, std::move(bytes), writtenAt};
    if (identityOf(folder, written.identity))
        m_read = std::move(written);
    return {};
}

WriteResult SettingsStore::replace(const StoreFolder& folder, const Snapshot& current, const QByteArray& bytes)
{
    const auto failed = [&folder](int error) { return WriteResult{error, folder.filePath()}; };
    if (!current.damaged || !current.identity.exists) {
        AtomicFile file(folder);
        if (const int error = file.write(bytes); error != 0)
            return failed(error);
        if (const int error = file.commit(); error != 0)
            return failed(error);
        return {};
    }
    // A damaged file is kept aside first. The fresh file takes the damaged
    // one's owner where it is the player's, and is the player's own where
    // it was somebody else's.
    const bool own = current.identity.owner == ::geteuid();
    Aside how = Aside::Kept;
    if (const int error = keepAside(folder, kDamagedSuffix, kDamagedCopies, how); error != 0)
        return failed(error);
    AtomicFile file(folder, own ? AtomicFile::Owner::OfReplaced : AtomicFile::Owner::Writer);
    if (const int error = file.write(bytes); error != 0)
        return failed(error);
    if (how == Aside::Kept) {
        if (const int error = file.commit(); error != 0)
            return failed(error);
        return {};
    }
    // It can have no second name: it is moved aside in the step that puts
    // the fresh file in its place, then given its kept name (at the next
    // write, when that fails now).
    const QByteArray moving = folder.sideName(kMovingAside);
    const int swapped = file.commitDisplacing(moving);
    if (swapped == 0) {
        (void)putAside(folder, moving, kDamagedSuffix, kDamagedCopies);
        return {};
    }
    if (swapped != EINVAL)
        return failed(swapped);
    // Neither a second name nor a swap on this file system: the player's
    // own file is moved aside, then the fresh one put in its place.
    if (!own)
        return failed(reason::kCannotKeepAside);
    AtomicFile again(folder);
    if (const int error = again.write(bytes); error != 0)
        return failed(error);
    if (const int error = putAside(folder, folder.name(), kDamagedSuffix, kDamagedCopies); error != 0)
        return failed(error);
    if (const int error = again.commit(); error != 0)
        return failed(error);
    return {};
}

} // namespace kubaro
