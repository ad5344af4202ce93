// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#pragma once

#include <QByteArray>
#include <QString>

#include "StoreFolder.h"

namespace kubaro {

// Replaces the store file's whole content in one step: the new bytes go to
// a fresh file in the same folder, and only once every byte, the flush to
// disk and the close have been seen to succeed is that file renamed over the
// old one. A reader finds the old content or the new, never a mix, and a
// write that fails (a full disk, a file size limit, an I/O error) leaves the
// old file as it was.
//
// QSaveFile is not used for this: in Qt 6.4 its commit() reports success
// after a buffered write has failed with ENOSPC, and renames the short file
// over the good one.
//
// Each step returns 0, or the errno of why it failed; after a failure the
// temporary file is gone.
class AtomicFile {
public:
    enum class Owner {
        // The new file takes the owner and group of the file it replaces;
        // where it cannot, the write fails and nothing is replaced.
        OfReplaced,
        // The new file is the writer's own.
        Writer,
    };

    // The folder must stay open while this writer works in it.
    explicit AtomicFile(const StoreFolder& folder, Owner owner = Owner::OfReplaced);
    ~AtomicFile(); // a temporary file not committed is removed
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Writes the new content to the temporary file and syncs it to disk.
    // Only a regular file is ever replaced: a folder, a pipe or a device at
    // the name fails the write. The new file takes the permissions of the
    // file it replaces, and the owner and group as Owner says.
    int write(const QByteArray& bytes);
    // Puts the written content in place of the old file.
    int commit();
    // Puts the written content in place and, in the same step, the old file
    // under the name staged, in this folder; the written file is first given
    // that name. Fails with EINVAL where the file system cannot swap names.
    int commitDisplacing(const QByteArray& staged);

private:
    int fail(int code);

    const StoreFolder& m_folder;
    Owner m_owner;
    QByteArray m_tempName;
    // Holds a lock on the temporary file while it is this writer's, which
    // tells removeLeftovers that the file is not left over.
    int m_hold = -1;
};

// How a damaged file is to be kept aside.
enum class Aside {
    Kept, // done: it has a second name, the kept one
    Move, // it can have no second name: it is to be moved aside
};

// Keeps the store file's present bytes under its kept name (name + suffix),
// moving the copies kept earlier one place back (suffix, suffix.1, ...
// suffix.N) and dropping the oldest. The file itself stays where it is, and
// its bytes are never read: where a second name cannot be made, how is set
// to Aside::Move and nothing is changed. A file that is already kept under
// that name is kept once, not again.
int keepAside(const StoreFolder& folder, const QString& suffix, int keep, Aside& how);
// Moves the entry from (of this folder) to the kept name, the copies kept
// earlier one place back as keepAside does.
int putAside(const StoreFolder& folder, const QByteArray& from, const QString& suffix, int keep);

// Removes the temporary files that writers of the store were killed before
// they could finish: named as AtomicFile names them, this user's, and held
// by no live writer.
void removeLeftovers(const StoreFolder& folder);

} // namespace kubaro
