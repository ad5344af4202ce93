// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QByteArray>
#include <QString>

#include "LaunchIds.h"

class QSocketNotifier;

namespace kubaro::ui {

class LaunchIdsForgetter;

// Keeps a second copy of the program from running, and lets it bring the
// running copy to the front instead.
//
// The lock is a kernel lock (flock) on a file in a folder that belongs to
// this user alone: the runtime folder, or the user's cache folder when there
// is none. The kernel drops it with the process, so a copy that was killed
// never keeps the next one out, and no other user can plant anything that
// does. Beside it lies a pipe on which the running copy listens.
//
// A later copy writes one line to the pipe, in one write (which the kernel
// never splits or mixes with another): "raise", then the ids of its launch
// when it had any, as "startup=ID" and "token=TOKEN", each after a space.
// The running copy takes what it reads as untrusted: a line it cannot read,
// or one too long, still raises, without ids.
class SingleInstance {
public:
    // folder: where the lock lives; by default the user's private folder.
    explicit SingleInstance(QString folder = PrivateFolder());
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // False only when another running copy holds the lock. When no lock
    // can be had at all (no private folder, a file system without locks),
    // the program runs.
    bool acquire();

    // In the running copy: raise is called whenever a later copy asks, with
    // that copy's launch ids. Once the first window has been exposed, the
    // program's own launch ids are out of the environment.
    void listen(std::function<void(const LaunchIds&)> raise);
    // In a later copy: asks the running one to come to the front, handing
    // over the ids of this copy's launch.
    void askToRaise(const LaunchIds& launch = LaunchIdsAtStart()) const;

    // The line a later copy writes; ids that are not acceptable are left out.
    static QByteArray RaiseMessage(const LaunchIds& launch);
    // The requests in what was read from the pipe until it was empty: one
    // for each line, and one more for an unfinished rest. At most
    // kMaxRequestsAtOnce of them.
    static std::vector<LaunchIds> ReadRequests(QByteArrayView bytes);
    // The longest line read; longer ones raise without ids.
    static constexpr qsizetype kMaxMessageLength = 2 * kMaxLaunchIdLength + 32;
    static constexpr std::size_t kMaxRequestsAtOnce = 16;

    // The runtime folder when it is this user's alone; otherwise
    // ~/.cache/kubaro, made for this user alone. "" when neither will do.
    static QString PrivateFolder();

private:
    QString path(const char* name) const;

    QString m_folder;
    int m_lockFd = -1;
    int m_pipeFd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::unique_ptr<LaunchIdsForgetter> m_forgetter;
    std::function<void(const LaunchIds&)> m_raise;
};

} // namespace kubaro::ui
