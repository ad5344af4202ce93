// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#include "SingleInstance.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QEvent>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <limits>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace kubaro::app {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr QByteArrayView kRaise("raise");
constexpr QByteArrayView kStartupField("startup=");
constexpr QByteArrayView kTokenField("token=");
constexpr QByteArrayView kOk("ok\n");

// The pause before the name is tried again after a refused connection, at
// first and at most.
constexpr milliseconds kFirstPause{10};
constexpr milliseconds kLongestPause{100};
// While the process has no descriptor to spare, the running copy leaves the
// queue of later copies alone this long.
constexpr milliseconds kAcceptPause{100};
// Later copies taken from the queue at one wake-up; the rest wait for the
// next, so that a flood of them does not hold up the game.
constexpr int kAcceptsAtOnce = 4 * SingleInstance::kMaxAskersAtOnce;

// The address of a name in the abstract namespace: a zero byte, then the
// name, and no end mark: the length counts.
struct Address {
    sockaddr_un address{};
    socklen_t length = 0;

    explicit Address(QByteArrayView name)
    {
        address.sun_family = AF_UNIX;
        const std::size_t size = std::min(static_cast<std::size_t>(name.size()), sizeof address.sun_path - 1);
        std::memcpy(address.sun_path + 1, name.data(), size);
        length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + size);
    }
    const sockaddr* get() const { return reinterpret_cast<const sockaddr*>(&address); }
};

// Whether the process at the other end of a connected socket runs as this
// one's user.
bool isSameUser(int fd)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && size == sizeof peer
           && peer.uid == ::geteuid();
}

int localSocket()
{
    return ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
}

// A descriptor closed at the end of the scope.
class Descriptor {
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    {
    }
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

enum class Answer {
    Given,   // the running copy has been raised
    Refused, // nobody listens at the name (any more, or yet)
    None,    // nothing to be had in time, or from somebody else
};

int millisecondsUntil(Clock::time_point deadline)
{
    const auto left = std::chrono::ceil<milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::clamp<decltype(left)>(left, 0, std::numeric_limits<int>::max()));
}

// Asks the process at the name to come to the front, and waits until the
// deadline for its answer.
Answer ask(QByteArrayView name, const LaunchIds& launch, Clock::time_point deadline)
{
    const Descriptor fd(localSocket());
    if (fd.get() < 0)
        return Answer::None;
    const Address address(name);
    while (::connect(fd.get(), address.get(), address.length) != 0) {
        if (errno == ECONNREFUSED)
            return Answer::Refused;
        // EAGAIN: the queue of the copy at the name is full.
        if (errno != EAGAIN || Clock::now() >= deadline)
            return Answer::None;
        std::this_thread::sleep_for(kFirstPause);
    }
    // The launch's ids go to nobody but a process of this user.
    if (!isSameUser(fd.get()))
        return Answer::None;
    const QByteArray message = SingleInstance::raiseMessage(launch);
    if (::send(fd.get(), message.constData(), static_cast<std::size_t>(message.size()), MSG_NOSIGNAL) != message.size())
        return Answer::None;
    QByteArray reply;
    while (reply.size() < kOk.size()) {
        pollfd readable{fd.get(), POLLIN, 0};
        const int ready = ::poll(&readable, 1, millisecondsUntil(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return Answer::None;
        char bytes[kOk.size()];
        const ssize_t got = ::recv(fd.get(), bytes, static_cast<std::size_t>(kOk.size() - reply.size()), 0);
        if (got > 0)
            reply.append(bytes, got);
        else if (got == 0 || (errno != EINTR && errno != EAGAIN))
            return Answer::None;
    }
    return reply == kOk ? Answer::Given : Answer::None;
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

namespace {

// A later copy that has connected to the running one: its line is read as
// it comes, up to kMaxMessageLength bytes and for kRequestWait at most.
// A line raises and is answered; a connection that ends first, or that
// sends nothing in time, is dropped.
class Asker : public QObject {
public:
    Asker(int fd, QObject* parent, const std::function<void(const LaunchIds&)>& raise)
        : QObject(parent)
        , m_fd(fd)
        , m_notifier(fd, QSocketNotifier::Read)
        , m_raise(raise)
    {
        QObject::connect(&m_notifier, &QSocketNotifier::activated, this, &Asker::read);
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, this, &Asker::drop);
        m_timer.start(SingleInstance::kRequestWait);
    }
    ~Asker() override { close(); }
    Asker(const Asker&) = delete;
    Asker& operator=(const Asker&) = delete;

    bool waiting() const { return m_fd >= 0; }

private:
    void read()
    {
        char chunk[256];
        for (;;) {
            const auto room = static_cast<std::size_t>(SingleInstance::kMaxMessageLength + 1 - m_line.size());
            const ssize_t got = ::recv(m_fd, chunk, std::min(room, sizeof chunk), 0);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return; // the rest comes later
            if (got <= 0) {
                drop(); // ended before its line did
                return;
            }
            const qsizetype before = m_line.size();
            m_line.append(chunk, got);
            if (const qsizetype end = m_line.indexOf('\n', before); end >= 0) {
                answer(SingleInstance::readRequest(QByteArrayView(m_line).first(end)));
                return;
            }
            if (m_line.size() > SingleInstance::kMaxMessageLength) {
                answer({}); // too long to be a copy's
                return;
            }
        }
    }
    void answer(const LaunchIds& launch)
    {
        [[maybe_unused]] const ssize_t sent =
            ::send(m_fd, kOk.data(), static_cast<std::size_t>(kOk.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
        const std::function<void(const LaunchIds&)>& raise = m_raise;
        drop();
        raise(launch);
    }
    void drop()
    {
        if (m_fd < 0)
            return;
        close();
        deleteLater();
    }
    void close()
    {
        if (m_fd < 0)
            return;
        m_timer.stop();
        m_notifier.setEnabled(false);
        ::close(m_fd);
        m_fd = -1;
    }

    int m_fd;
    QSocketNotifier m_notifier;
    QTimer m_timer;
    const std::function<void(const LaunchIds&)>& m_raise;
    QByteArray m_line;
};

} // namespace

SingleInstance::SingleInstance(const QString& storePath)
    : m_name(socketName(storePath))
{
}

SingleInstance::~SingleInstance()
{
    m_forgetter.reset();
    m_retry.reset();
    m_askers.reset();
    m_notifier.reset();
    if (m_fd >= 0)
        ::close(m_fd); // and the name is free again
}

QByteArray SingleInstance::socketName(const QString& storePath)
{
    return "kubaro." + QByteArray::number(::geteuid()) + '.'
           + QCryptographicHash::hash(QFile::encodeName(storePath), QCryptographicHash::Sha256).toHex();
}

bool SingleInstance::bindName()
{
    const int fd = localSocket();
    if (fd < 0)
        return false;
    const Address address(m_name);
    if (::bind(fd, address.get(), address.length) != 0 || ::listen(fd, SOMAXCONN) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return false;
    }
    m_fd = fd;
    return true;
}

bool SingleInstance::acquire(const LaunchIds& launch)
{
    const Clock::time_point deadline = Clock::now() + kAnswerWait;
    milliseconds pause = kFirstPause;
    for (;;) {
        if (bindName())
            return true;
        if (errno != EADDRINUSE)
            return true; // no local socket to be had here: the copy runs without one
        switch (ask(m_name, launch, deadline)) {
        case Answer::Given: return false;
        case Answer::None: return true;
        case Answer::Refused: break;
        }
        // The copy at the name ended after the bind above failed, or has
        // bound it and not yet begun to listen: the name is tried again.
        if (Clock::now() + pause >= deadline)
            return true;
        std::this_thread::sleep_for(pause);
        pause = std::min(2 * pause, kLongestPause);
    }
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

LaunchIds SingleInstance::readRequest(QByteArrayView line)
{
    LaunchIds launch;
    if (line.size() > kMaxMessageLength)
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

void SingleInstance::listen(std::function<void(const LaunchIds&)> raise)
{
    // Qt uses this copy's own launch ids: its X platform as the application
    // object is made, its Wayland platform as the first window to be shown
    // is exposed. Then they are taken out of the environment, so that the
    // programs this copy starts do not inherit them.
    m_forgetter = std::make_unique<LaunchIdsForgetter>();
    QCoreApplication::instance()->installEventFilter(m_forgetter.get());
    m_raise = std::move(raise);
    m_askers = std::make_unique<QObject>();
    if (m_fd >= 0)
        watchName();
    else
        retryLater();
}

void SingleInstance::watchName()
{
    m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] { accept(); });
}

void SingleInstance::accept()
{
    for (int taken = 0; taken < kAcceptsAtOnce; ++taken) {
        const int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return;
            m_notifier->setEnabled(false);
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                QTimer::singleShot(kAcceptPause, m_notifier.get(), [this] { m_notifier->setEnabled(true); });
                return;
            }
            // The socket itself has failed: the name is made again.
            ::close(m_fd);
            m_fd = -1;
            retryLater();
            return;
        }
        const QObjectList& askers = m_askers->children();
        const auto waiting = std::count_if(askers.begin(), askers.end(), [](const QObject* asker) {
            return static_cast<const Asker*>(asker)->waiting();
        });
        if (!isSameUser(fd) || waiting >= kMaxAskersAtOnce) {
            ::close(fd); // unanswered
            continue;
        }
        new Asker(fd, m_askers.get(), m_raise);
    }
}

void SingleInstance::retryLater()
{
    if (!m_retry) {
        m_retry = std::make_unique<QTimer>();
        m_retry->setInterval(kRetryInterval);
        QObject::connect(m_retry.get(), &QTimer::timeout, m_retry.get(), [this] {
            if (!bindName())
                return;
            m_retry->stop();
            watchName();
        });
    }
    m_retry->start();
}

} // namespace kubaro::app
