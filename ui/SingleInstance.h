// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#pragma once

#include <functional>
#include <memory>

#include <QString>

class QSocketNotifier;

namespace kubaro::ui {

// Keeps a second copy of the program from running, and lets it bring the
// running copy to the front instead.
//
// The lock is a kernel lock (flock) on a file in a folder that belongs to
// this user alone: the runtime folder, or the user's cache folder when there
// is none. The kernel drops it with the process, so a copy that was killed
// never keeps the next one out, and no other user can plant anything that
// does. Beside it lies a pipe on which the running copy listens.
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

    // In the running copy: raise is called whenever a later copy asks.
    void listen(std::function<void()> raise);
    // In a later copy: asks the running one to come to the front.
    void askToRaise() const;

    // The runtime folder when it is this user's alone; otherwise
    // ~/.cache/kubaro, made for this user alone. "" when neither will do.
    static QString PrivateFolder();

private:
    QString path(const char* name) const;

    QString m_folder;
    int m_lockFd = -1;
    int m_pipeFd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::function<void()> m_raise;
};

} // namespace kubaro::ui
