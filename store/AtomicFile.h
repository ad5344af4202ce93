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
    enum class Owner {
        // The new file takes the owner and group of the file it replaces;
        // where it cannot, the write fails and nothing is replaced.
        OfReplaced,
        // The new file is the writer's own: the old one is not replaced but
        // kept (see commitDisplacing).
        Writer,
    };

    // path names the file itself, not a link to it (see resolveLinks).
    explicit AtomicFile(QString path, Owner owner = Owner::OfReplaced);
    ~AtomicFile(); // a temporary file not committed is removed
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Writes the new content to the temporary file and syncs it to disk.
    // Only a regular file is ever replaced: a folder, a pipe or a device at
    // the path fails the write. The new file takes the permissions of the
    // file it replaces, and the owner and group as Owner says.
    bool write(const QByteArray& bytes);
    // Puts the written content in place of the old file.
    bool commit();
    // Puts the written content in place and the old file, in the same step,
    // under the temporary name, which displaced() then gives.
    bool commitDisplacing();
    const QString& displaced() const { return m_displaced; }

    // The errno of the step that failed, 0 when none did.
    int error() const { return m_error; }

private:
    bool fail(int code);

    QString m_path;
    Owner m_owner;
    QByteArray m_tempPath;
    // Holds a lock on the temporary file while it is this writer's, which
    // tells removeLeftovers that the file is not left over.
    int m_hold = -1;
    QString m_displaced;
    int m_error = 0;
};

// The file a path finally names when it is a symbolic link (followed to
// the end); the path itself when it is not a link. An empty text, with
// error set, for a link that leads round in a circle. The file need not be
// there.
QString resolveLinks(const QString& path, int& error);

// How a damaged file was kept aside.
enum class Aside {
    Kept,   // under path + suffix, a second name of the same file
    Move,   // it can have no second name: it is to be moved aside (putAside)
    Failed, // error tells why
};

// Keeps a file's present bytes under the name path + suffix, moving the
// copies kept earlier one place back (suffix, suffix.1, ... suffix.N) and
// dropping the oldest. The file itself stays where it is, and its bytes are
// never read: where a second name cannot be made, Aside::Move is returned
// and nothing is changed. A file that is already kept under path + suffix
// is kept once, not again.
Aside keepAside(const QString& path, const QString& suffix, int keep, int& error);
// Moves a file displaced from path to path + suffix, the copies kept earlier
// one place back as keepAside does.
bool putAside(const QString& displaced, const QString& path, const QString& suffix, int keep, int& error);

// Removes the temporary files that writers of path were killed before they
// could finish: named as AtomicFile names them, this user's, and held by no
// live writer.
void removeLeftovers(const QString& path);

// Makes the folder and any missing parent, for this user alone.
bool makeFolder(const QString& path, int& error);

} // namespace kubaro
