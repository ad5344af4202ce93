// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#include "SingleInstance.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "StoreFolder.h"

namespace kubaro::app {

namespace {

// Beside the store's file: ".kubaro.ini.running" and ".kubaro.ini.raise".
constexpr const char* kLockSuffix = ".running";
constexpr const char* kPipeSuffix = ".raise";

constexpr QByteArrayView kRaise("raise");
constexpr QByteArrayView kStartupField("startup=");
constexpr QByteArrayView kTokenField("token=");
// What one wake-up reads at most; the rest waits for the next.
constexpr qsizetype kReadLimit = qsizetype{16} * PIPE_BUF;
static_assert(SingleInstance::kMaxMessageLength < PIPE_BUF, "a message is written in one piece");

LaunchIds readLine(QByteArrayView line)
{
    LaunchIds launch;
    if (line.size() > SingleInstance::kMaxMessageLength)
        return launch;
    qsizetype at = 0;
    bool first = true;
    while (at <= line.size()) {
        qsizetype end = line.indexOf(' ', at);
        if (end < 0)
            end = line.size();
        const QByteArrayView word = line.sliced(at, end - at);
        at = end + 1;
        if (first) {
            if (word != kRaise)
                return {};
            first = false;
        } else if (word.startsWith(kStartupField)) {
            if (const QByteArrayView id = word.sliced(kStartupField.size()); isAcceptableLaunchId(id))
                launch.startupId = id.toByteArray();
        } else if (word.startsWith(kTokenField)) {
            if (const QByteArrayView token = word.sliced(kTokenField.size()); isAcceptableLaunchId(token))
                launch.activationToken = token.toByteArray();
        }
    }
    return launch;
}

// The path of a file beside the store's own, named after it.
QString besideStore(const QString& storeFile, const char* suffix)
{
    StoreResult found;
    const StoreFolder folder = StoreFolder::find(storeFile, found);
    if (!found && !folder.isOpen())
        return {};
    if (!folder.isOpen()) {
        const QFileInfo info(storeFile);
        return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QLatin1String(suffix);
    }
    return folder.pathOf(folder.sideName(suffix));
}

// An open file of the kind wanted that belongs to this user: anything else at
// the name may have been planted there by somebody else.
bool isOwn(int fd, mode_t kind)
{
    struct stat info {};
    return ::fstat(fd, &info) == 0 && (info.st_mode & S_IFMT) == kind && info.st_uid == ::geteuid();
}

} // namespace

// Takes the program's own launch ids out of the environment once the first
// window has been exposed and the events of that have been handled.
class LaunchIdsForgetter : public QObject {
public:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && !m_done) { // only windows are exposed
            m_done = true;
            QTimer::singleShot(0, this, [this] {
                forgetLaunchIdsInEnvironment();
                QCoreApplication::instance()->removeEventFilter(this);
            });
        }
        return false;
    }

private:
    bool m_done = false;
};

SingleInstance::SingleInstance(const QString& storeFile)
    : m_storeFile(storeFile)
    , m_lockPath(lockPath(storeFile))
    , m_pipePath(pipePath(storeFile))
{
}

SingleInstance::~SingleInstance()
{
    m_forgetter.reset();
    m_notifier.reset();
    if (m_pipeFd >= 0)
        ::close(m_pipeFd);
    if (m_lockFd >= 0)
        ::close(m_lockFd); // drops the lock; the file stays, and harms nobody
}

QString SingleInstance::lockPath(const QString& storeFile)
{
    return besideStore(storeFile, kLockSuffix);
}

QString SingleInstance::pipePath(const QString& storeFile)
{
    return besideStore(storeFile, kPipeSuffix);
}

bool SingleInstance::acquire()
{
    if (m_lockPath.isEmpty())
        return true;
    // The store's folder is made here at a first start, as its first write
    // would make it.
    StoreResult made;
    if (const StoreFolder folder = StoreFolder::findOrMake(m_storeFile, made); !folder.isOpen() || folder.isOthers())
        return true; // nothing is made in another user's folder
    m_lockFd =
        ::open(QFile::encodeName(m_lockPath).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (m_lockFd < 0)
        return true; // something else at the name: no lock, but no reason to refuse
    if (!isOwn(m_lockFd, S_IFREG)) {
        ::close(m_lockFd);
        m_lockFd = -1;
        return true;
    }
    if (::flock(m_lockFd, LOCK_EX | LOCK_NB) == 0)
        return true;
    const bool running = errno == EWOULDBLOCK;
    ::close(m_lockFd);
    m_lockFd = -1;
    return !running;
}

QByteArray SingleInstance::raiseMessage(const LaunchIds& launch)
{
    QByteArray message = kRaise.toByteArray();
    if (isAcceptableLaunchId(launch.startupId))
        message += ' ' + kStartupField.toByteArray() + launch.startupId;
    if (isAcceptableLaunchId(launch.activationToken))
        message += ' ' + kTokenField.toByteArray() + launch.activationToken;
    return message + '\n';
}

std::vector<LaunchIds> SingleInstance::readRequests(QByteArrayView bytes)
{
    std::vector<LaunchIds> requests;
    qsizetype at = 0;
    while (at < bytes.size() && requests.size() < kMaxRequestsAtOnce) {
        qsizetype end = bytes.indexOf('\n', at);
        if (end < 0)
            end = bytes.size(); // an unfinished rest: not from a copy of this program
        requests.push_back(readLine(bytes.sliced(at, end - at)));
        at = end + 1;
    }
    return requests;
}

void SingleInstance::listen(std::function<void(const LaunchIds&)> raise)
{
    // Qt uses this copy's own launch ids: its X platform as the application
    // object is made, its Wayland platform as the first window to be shown
    // is exposed. Then they are taken out of the environment, so that the
    // programs this copy starts do not inherit them.
    m_forgetter = std::make_unique<LaunchIdsForgetter>();
    QCoreApplication::instance()->installEventFilter(m_forgetter.get());
    if (m_lockFd < 0)
        return; // without the lock the pipe may be another copy's
    const QByteArray pipe = QFile::encodeName(m_pipePath);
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
    if (!isOwn(m_pipeFd, S_IFIFO)) {
        ::close(m_pipeFd);
        m_pipeFd = -1;
        return;
    }
    m_raise = std::move(raise);
    m_notifier = std::make_unique<QSocketNotifier>(m_pipeFd, QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] {
        QByteArray bytes;
        char chunk[PIPE_BUF];
        ssize_t got = 0;
        while (bytes.size() < kReadLimit && (got = ::read(m_pipeFd, chunk, sizeof chunk)) > 0)
            bytes.append(chunk, got);
        for (const LaunchIds& launch : readRequests(bytes))
            m_raise(launch);
    });
}

void SingleInstance::askToRaise(const LaunchIds& launch) const
{
    if (m_pipePath.isEmpty())
        return;
    // Fails at once when nobody listens: then there is nothing to raise.
    const int fd = ::open(QFile::encodeName(m_pipePath).constData(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    if (!isOwn(fd, S_IFIFO)) {
        ::close(fd);
        return;
    }
    const QByteArray message = raiseMessage(launch);
    [[maybe_unused]] const ssize_t written = ::write(fd, message.constData(), static_cast<size_t>(message.size()));
    ::close(fd);
}

} // namespace kubaro::app
