// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#pragma once

#include <QByteArray>
#include <QString>

#include "StoreError.h"

namespace kubaro {

// The folder that really holds the store file, found once by the kernel and
// kept open, and the file's own name in it. Every step of one read or one
// write (the read, the lock, the temporary file, the damaged copy, the
// rename, the clean-up) is done in this one folder, through its descriptor:
// a link or a folder that is changed meanwhile cannot send a later step to
// another file.
//
// The folders on the way are followed as the kernel follows them. The
// store's own name, when it is a symbolic link, is followed link by link,
// each relative to the folder that really holds it, and only while each
// link belongs to the user running the game.
class StoreFolder {
public:
    StoreFolder() = default;
    ~StoreFolder();
    StoreFolder(StoreFolder&& other) noexcept;
    StoreFolder& operator=(StoreFolder&& other) noexcept;
    StoreFolder(const StoreFolder&) = delete;
    StoreFolder& operator=(const StoreFolder&) = delete;

    // The folder of the file that storePath names. Where the store's own
    // folder is not there yet, the result is a folder that is not open, and
    // no error: there is no store yet. A look-up that fails tells why, and
    // gives no folder, except for a link that leads to nothing in a folder
    // that is there: that folder, where the file would be.
    static StoreFolder find(const QString& storePath, StoreResult& result);
    // The same, but a missing store folder is made first, for this user
    // alone. As root, no folder is made inside another user's.
    static StoreFolder findOrMake(const QString& storePath, StoreResult& result);

    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    // The store file's own name in the folder.
    const QByteArray& name() const { return m_name; }
    // The name of a file the game keeps beside the store: "." + the store
    // file's name + suffix (".kubaro.ini.lock").
    QByteArray sideName(const char* suffix) const { return '.' + m_name + suffix; }
    // The name of a copy kept of the store file: its name + suffix
    // ("kubaro.ini.damaged").
    QByteArray keptName(const QString& suffix) const;
    // The path of an entry of this folder as the kernel has it, for messages.
    QString pathOf(const QByteArray& entry) const;
    QString filePath() const { return pathOf(m_name); }
    // True when the game runs as root and the folder is another user's: the
    // game then writes nothing in it.
    bool isOthers() const;

private:
    int m_fd = -1;
    QByteArray m_name;
};

} // namespace kubaro
