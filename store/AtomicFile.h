// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#pragma once

#include <QByteArray>
#include <QString>

namespace kubaro {

// Replaces a file's whole content in one step: the new bytes go to a fresh
// file beside it, and only once every byte, the flush to disk and the close
// have been seen to succeed is that file renamed over the old one. A reader
// finds the old content or the new, never a mix, and a write that fails
// (a full disk, a file size limit, an I/O error) leaves the old file as it
// was.
//
// QSaveFile is not used for this: in Qt 6.4 its commit() reports success
// after a buffered write has failed with ENOSPC, and renames the short file
// over the good one.
class AtomicFile {
public:
    // path names the file itself, not a link to it (see ResolveLinks).
    explicit AtomicFile(QString path);
    ~AtomicFile(); // a temporary file not committed is removed
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Writes the new content to the temporary file and syncs it to disk.
    // Only a regular file is ever replaced: a folder, a pipe or a device at
    // the path fails the write. The new file takes the permissions, the
    // owner and the group of the file it replaces; where it cannot take the
    // owner and group, the write fails and nothing is replaced.
    bool write(const QByteArray& bytes);
    // Puts the written content in place of the old file.
    bool commit();

    // The errno of the step that failed, 0 when none did.
    int error() const { return m_error; }

private:
    bool fail(int code);

    QString m_path;
    QByteArray m_tempPath;
    int m_error = 0;
};

// The file a path finally names when it is a symbolic link (followed to
// the end); the path itself when it is not a link. An empty text, with
// error set, for a link that leads nowhere or round in a circle.
QString ResolveLinks(const QString& path, int& error);

// Keeps a file's present bytes under the name path + suffix, moving the
// copies kept earlier one place back (suffix, suffix.1, ... suffix.N) and
// dropping the oldest. The file itself stays where it is.
bool KeepAside(const QString& path, const QString& suffix, int keep, int& error);

// Makes the folder and any missing parent, for this user alone.
bool MakeFolder(const QString& path, int& error);

} // namespace kubaro
