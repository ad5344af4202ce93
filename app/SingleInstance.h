// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QByteArray>
#include <QString>

#include "LaunchEnvironment.h"

class QSocketNotifier;

namespace kubaro::app {

using ui::LaunchIds;

class LaunchIdsForgetter;

// Keeps a second copy of the program from running on the same store, and
// lets it bring the running copy to the front instead.
//
// The check belongs to the store it protects: the lock is a kernel lock
// (flock) on a file beside the store's file (the file a link leads to), so
// every copy that would write that store sees every other, whatever its
// environment. The kernel drops the lock with the process, so a copy that was
// killed never keeps the next one out. Only a file of this user's own is
// locked: a file at that name that belongs to somebody else is no lock at
// all, and no other user can keep the program from starting. Beside it lies a
// pipe on which the running copy listens.
//
// A later copy writes one line to the pipe, in one write (which the kernel
// never splits or mixes with another): "raise", then the ids of its launch
// when it had any, as "startup=ID" and "token=TOKEN", each after a space.
// The running copy takes what it reads as untrusted: a line it cannot read,
// or one too long, still raises, without ids.
class SingleInstance {
public:
    // storeFile: the path of the store that the copies would share.
    explicit SingleInstance(const QString& storeFile);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // False only when another running copy holds the lock. When no lock
    // can be had at all (no folder for it, a file that is not this user's,
    // a file system without locks), the program runs.
    bool acquire();

    // In the running copy: raise is called whenever a later copy asks, with
    // that copy's launch ids. Once the first window has been exposed, the
    // program's own launch ids are out of the environment.
    void listen(std::function<void(const LaunchIds&)> raise);
    // In a later copy: asks the running one to come to the front, handing
    // over the ids of this copy's launch.
    void askToRaise(const LaunchIds& launch = launchIdsAtStart()) const;

    // The line a later copy writes; ids that are not acceptable are left out.
    static QByteArray raiseMessage(const LaunchIds& launch);
    // The requests in what was read from the pipe until it was empty: one
    // for each line, and one more for an unfinished rest. At most
    // kMaxRequestsAtOnce of them.
    static std::vector<LaunchIds> readRequests(QByteArrayView bytes);
    // The longest line read; longer ones raise without ids.
    static constexpr qsizetype kMaxMessageLength = 2 * kMaxLaunchIdLength + 32;
    static constexpr std::size_t kMaxRequestsAtOnce = 16;

    // The lock's and the pipe's paths for a store file: beside the file a
    // link leads to, named after it. "" for a link that leads nowhere.
    static QString lockPath(const QString& storeFile);
    static QString pipePath(const QString& storeFile);

private:
    QString m_storeFile;
    QString m_lockPath;
    QString m_pipePath;
    int m_lockFd = -1;
    int m_pipeFd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::unique_ptr<LaunchIdsForgetter> m_forgetter;
    std::function<void(const LaunchIds&)> m_raise;
};

} // namespace kubaro::app
