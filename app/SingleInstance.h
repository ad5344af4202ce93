// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include <QByteArray>
#include <QString>

#include "LaunchEnvironment.h"

class QObject;
class QSocketNotifier;
class QTimer;

namespace kubaro::app {

using ui::LaunchIds;

class LaunchIdsForgetter;

// Keeps a second copy of the program from running on the same store, and
// lets it bring the running copy to the front instead.
//
// The running copy listens on a local socket in Linux's abstract namespace,
// named after the user and the store (socketName): no file is made, so the
// check works beside a store on any file system, in a folder that cannot be
// written or that does not exist yet; nothing can be left behind by a copy
// that was killed, and no other process can take the name away from the copy
// that holds it. Binding the name is atomic: of copies started
// together, one holds it and the others ask it.
//
// A later copy connects, sends one line (raiseMessage) and waits a bounded
// time for the reply "ok\n"; with it, it ends. Both sides check the user of
// the other end (SO_PEERCRED): a later copy sends nothing to a process of
// another user at the name, and the running copy answers no process of
// another user. Whatever does not answer in time (a process of another user,
// a copy that hangs) cannot keep a copy from starting: it then runs.
//
// The line is "raise", then the ids of the launch when it had any, as
// "startup=ID" and "token=TOKEN", each after a space. The running copy takes
// what it reads as untrusted: a line it cannot read, or one too long, still
// raises, without ids.
class SingleInstance {
public:
    // storePath: the path of the store that the copies would share, the same
    // for every copy that reaches it (the path its links lead to).
    explicit SingleInstance(const QString& storePath);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // False when a running copy of this user on this store has answered: it
    // has been asked to come to the front, with the ids of this copy's
    // launch, and this copy is to end. True otherwise: this copy runs, and
    // holds the name when it could be had.
    bool acquire(const LaunchIds& launch = launchIdsAtStart());

    // In the running copy: raise is called whenever a later copy asks, with
    // that copy's launch ids. Once the first window has been exposed, the
    // program's own launch ids are out of the environment. A copy that could
    // not have the name tries again now and then, and answers once it has it.
    void listen(std::function<void(const LaunchIds&)> raise);

    // The line a later copy sends; ids that are not acceptable are left out.
    static QByteArray raiseMessage(const LaunchIds& launch);
    // The ids of one line received, without its newline.
    static LaunchIds readRequest(QByteArrayView line);
    // The longest line read; longer ones raise without ids.
    static constexpr qsizetype kMaxMessageLength = 2 * kMaxLaunchIdLength + 32;

    // How long a later copy waits in all for the running one's answer.
    static constexpr std::chrono::milliseconds kAnswerWait{1500};
    // How long the running copy waits for the line of a copy that connected.
    static constexpr std::chrono::milliseconds kRequestWait{1000};
    // The most later copies the running one waits for at once; more are
    // turned away.
    static constexpr int kMaxAskersAtOnce = 16;
    // How often a running copy without the name tries to have it.
    static constexpr std::chrono::milliseconds kRetryInterval{2000};

    // The socket's name in the abstract namespace, without its leading zero
    // byte: "kubaro.", the effective user id, ".", and the hexadecimal
    // SHA-256 of the store's path.
    static QByteArray socketName(const QString& storePath);

private:
    bool bindName();
    void watchName();
    void accept();
    void retryLater();

    QByteArray m_name;
    int m_fd = -1;                     // the listening socket, once this copy holds the name
    std::unique_ptr<QObject> m_askers; // the parent of the connections being read
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::unique_ptr<QTimer> m_retry;
    std::unique_ptr<LaunchIdsForgetter> m_forgetter;
    std::function<void(const LaunchIds&)> m_raise;
};

} // namespace kubaro::app
