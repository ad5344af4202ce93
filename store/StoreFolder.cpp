// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#include "StoreFolder.h"

#include <QFile>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>
#include <vector>

namespace kubaro {

namespace {

// As many links as the kernel follows in one path.
constexpr int kMostLinks = 40;

struct Split {
    QByteArray folder; // "" for the current one
    QByteArray name;
};

// The part before the last slash and the part after it: "/a/b" gives "/a" and "b", "b" gives ""
// and "b", and "a/" gives "a" and an empty name, which isFileName() then refuses.
Split split(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return {{}, path};
    // A slash at the very start is kept as the folder: left(0) would give "", which means the
    // current folder, so "/b" would be looked up in the wrong place.
    return {slash == 0 ? QByteArray("/") : path.left(slash), path.mid(slash + 1)};
}

bool isFileName(const QByteArray& name)
{
    return !name.isEmpty() && name != "." && name != "..";
}

QByteArray absolute(const QByteArray& path)
{
    if (path.startsWith('/'))
        return path;
    char here[PATH_MAX];
    return ::getcwd(here, sizeof here) ? QByteArray(here) + '/' + path : path;
}

} // namespace

StoreFolder::~StoreFolder()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

// The moved-from folder is left with -1, so that its destructor does not close the descriptor that
// now belongs here.
StoreFolder::StoreFolder(StoreFolder&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
    , m_name(std::move(other.m_name))
{
}

StoreFolder& StoreFolder::operator=(StoreFolder&& other) noexcept
{
    // Moving onto itself must do nothing: the close below would end the very descriptor that is to
    // be kept.
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_name = std::move(other.m_name);
    }
    return *this;
}

StoreFolder StoreFolder::find(const QString& storePath, StoreResult& result)
{
    result = {};
    const QByteArray path = absolute(QFile::encodeName(storePath));
    const Split start = split(path);
    if (!isFileName(start.name)) {
        result = {EISDIR, storePath};
        return {};
    }
    StoreFolder folder;
    // O_PATH asks for no right to read the folder; the descriptor serves as a base for the later
    // look-ups by name.
    folder.m_fd = ::open(start.folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder.m_fd < 0) {
        if (errno != ENOENT)
            result = {errno, storePath};
        return {}; // no folder yet: no store yet
    }
    folder.m_name = start.name;
    QString link; // the last link followed
    // Each round looks at one name in one open folder. It ends at the first thing that is no link,
    // or moves folder and name on to where the link points.
    for (int links = 0;; ++links) {
        struct stat info {};
        if (::fstatat(folder.m_fd, folder.m_name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            // Only the name first asked for may be missing without an error; after a link was
            // followed, the same ENOENT means that the link dangles.
            if (errno == ENOENT && links == 0)
                return folder; // no file yet
            if (errno == ENOENT) {
                result = {reason::kDanglingLink, link};
                return folder; // where the file would be
            }
            result = {errno, link};
            return {};
        }
        if (!S_ISLNK(info.st_mode))
            return folder;
        // The check comes before a further link is followed: 40 links are followed, and a 41st is
        // ELOOP.
        if (links == kMostLinks) {
            result = {ELOOP, storePath};
            return {};
        }
        if (info.st_uid != ::geteuid()) {
            result = {reason::kOthersLink, folder.filePath()};
            return {};
        }
        // One byte more than the size reported, since readlinkat cuts a long target without a
        // word: for a size of 10 the buffer has 11 bytes, and a length of 11 shows that the link
        // has grown since. Where the size is given as 0, PATH_MAX stands in.
        QByteArray target(static_cast<qsizetype>(info.st_size > 0 ? info.st_size : PATH_MAX) + 1, '\0');
        const ssize_t length =
            ::readlinkat(folder.m_fd, folder.m_name.constData(), target.data(), static_cast<size_t>(target.size()));
        if (length < 0 || length >= target.size()) {
            result = {length < 0 ? errno : ENAMETOOLONG, folder.filePath()};
            return {};
        }
        target.truncate(length);
        const Split next = split(target);
        if (!isFileName(next.name)) {
            result = {EISDIR, folder.filePath()};
            return {};
        }
        // Taken before the folder and the name change, as filePath() is built from both.
        link = folder.filePath();
        // A relative target starts from the folder that holds the link, so that folder is closed
        // only after this open. "../data/k.ini" opens "../data" from there; "k.ini" alone opens
        // ".", the same folder again.
        const int nextFd =
            ::openat(target.startsWith('/') ? AT_FDCWD : folder.m_fd,
                     next.folder.isEmpty() ? "." : next.folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (nextFd < 0) {
            result = {errno == ENOENT ? reason::kDanglingLink : errno, link};
            return {};
        }
        ::close(folder.m_fd);
        folder.m_fd = nextFd;
        folder.m_name = next.name;
    }
}

StoreFolder StoreFolder::findOrMake(const QString& storePath, StoreResult& result)
{
    StoreFolder folder = find(storePath, result);
    // Only a folder that is neither open nor in error goes on from here; a dangling link comes
    // back with its folder and its error as they are.
    if (folder.isOpen() || !result)
        return folder;
    // The store's own folder is missing: made with every missing parent,
    // after a look at the nearest folder that is there.
    const QByteArray path = absolute(QFile::encodeName(storePath));
    QByteArray existing = split(path).folder;
    std::vector<QByteArray> missing;
    struct stat info {};
    // Climbs until a folder exists. For "/home/u/.config/kubaro/k.ini" without ".config", missing
    // holds ".config/kubaro" and then ".config", both as whole paths, and existing ends as
    // "/home/u".
    while (::stat(existing.constData(), &info) != 0) {
        if (errno != ENOENT || existing == "/") {
            result = {errno, QFile::decodeName(existing)};
            return {};
        }
        missing.push_back(existing);
        existing = split(existing).folder;
    }
    if (!S_ISDIR(info.st_mode)) {
        result = {ENOTDIR, QFile::decodeName(existing)};
        return {};
    }
    // Checked before the first mkdir, so that a refusal leaves nothing behind.
    if (::geteuid() == 0 && info.st_uid != 0) {
        result = {reason::kOthersFolder, QFile::decodeName(existing)};
        return {};
    }
    // The deepest folder was put in first, so going backwards makes each parent before its child.
    // EEXIST is no failure: another process may have made the folder meanwhile.
    for (auto level = missing.rbegin(); level != missing.rend(); ++level) {
        if (::mkdir(level->constData(), 0700) != 0 && errno != EEXIST) {
            result = {errno, QFile::decodeName(*level)};
            return {};
        }
    }
    // Looked up afresh to get the open descriptor; the store file itself may still be missing,
    // which is no error.
    return find(storePath, result);
}

QByteArray StoreFolder::keptName(const QString& suffix) const
{
    return m_name + QFile::encodeName(suffix);
}

// Asks the kernel where the descriptor points now, so a folder renamed since it was opened shows
// its new path. An empty entry gives the folder itself.
QString StoreFolder::pathOf(const QByteArray& entry) const
{
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(m_fd);
    char folder[PATH_MAX];
    const ssize_t length = ::readlink(link.constData(), folder, sizeof folder);
    // A full buffer may hold a cut path, so it counts as a failure, and the bare entry name is
    // given instead.
    if (length <= 0 || length >= static_cast<ssize_t>(sizeof folder))
        return QFile::decodeName(entry);
    const QByteArray base(folder, length);
    if (entry.isEmpty())
        return QFile::decodeName(base);
    return QFile::decodeName(base == "/" ? '/' + entry : base + '/' + entry);
}

bool StoreFolder::isOthers() const
{
    struct stat info {};
    // A folder whose owner cannot be read counts as not another's, so false is no proof of
    // ownership.
    return ::geteuid() == 0 && ::fstat(m_fd, &info) == 0 && info.st_uid != 0;
}

} // namespace kubaro
