// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QString>

#include <sys/stat.h>

#include "IniFile.h"
#include "StoreError.h"
#include "StoreFolder.h"

namespace kubaro {

// The top of the store's hierarchy. The program keeps everything under one.
enum class Root {
    LocalMachine,
};

// A persistent store of named text values, addressed by root, key path ("\"
// between levels) and value name, backed by one INI file. Texts are UTF-8.
//
// A read gives "" for a value that is missing, empty or not a text. A read
// looks at the file once, with one stat of its path (or, where the store's
// own name is a link, link by link as below), and takes the values from the
// last read while it is the same file unchanged: the same device and inode,
// the same size, and the same times of its last change to the nanosecond.
// A change leaves no sign in these when it comes within one step of the
// file system's clock of the last read (up to two seconds, on FAT), so a
// last read that began less than a step after the file's times is not
// trusted: the file is read again, and parsed again only when its bytes
// differ.
//
// A write replaces the whole file atomically: afterwards the file holds the
// old texts or the new ones, never a mix, also after a crash or a full disk.
// A write that would leave every value reading as it reads already, in a
// file that is not damaged, succeeds without touching the disk: no file is
// written and nothing is synced.
// A write that cannot be completed changes nothing, and its result tells
// why; so does a write whose file would be too large to be read back.
//
// Each read and each write finds the file once (see StoreFolder) and does
// all its steps in the folder that really holds it: a symbolic link of the
// player's own is followed, and the file it leads to is replaced in its own
// folder; a link that leads nowhere, or that belongs to another user, is
// refused, and so is anything but a regular file. A look-up that fails is a
// read that fails: it never reads as an empty store, and no write is made
// on it. Run as root on another user's folder, the store writes nothing.
//
// A file that cannot be parsed, or that is larger than any the program
// writes, is kept aside with its bytes unchanged (".damaged", then
// ".damaged.1", ...) at the next write, never read whole or copied, and the
// values that could still be read are carried over.
class SettingsStore {
public:
    using Values = std::vector<std::pair<std::string, std::string>>;

    explicit SettingsStore(const QString& filePath);

    // $XDG_CONFIG_HOME/kubaro/kubaro.ini, usually ~/.config/kubaro/kubaro.ini.
    static QString defaultFilePath();

    // The largest store file that is read; a larger one counts as damaged.
    static constexpr qint64 kLargestFile = 1 << 20;
    // How many damaged files are kept aside.
    static constexpr int kDamagedCopies = 3;

    const QString& filePath() const { return m_filePath; }

    // "" as well when the file could not be read.
    std::string RegGetString(Root root, std::string_view keyPath, std::string_view valueName) const;
    // Several values of one key path from one read, and how the read went.
    struct ReadValues {
        std::vector<std::string> texts;
        StoreResult read;
    };
    ReadValues regGetStrings(Root root, std::string_view keyPath, const std::vector<std::string>& valueNames) const;
    WriteResult RegSetString(Root root, std::string_view keyPath, std::string_view valueName, std::string_view text);
    // Several values of one key path as one change: all are stored, or none.
    WriteResult regSetStrings(Root root, std::string_view keyPath, const Values& values);
    // The same for values given only where the file has none: a default,
    // which never goes over a value that a read could not see, or that
    // another writer stored since. No write at all when every one is there.
    WriteResult regSetMissingStrings(Root root, std::string_view keyPath, const Values& values);
    // Values made from what the file holds at the write: make is given the
    // texts of valueNames as the file holds them under the write's lock
    // (read as regGetStrings reads them), and gives the values to store as
    // regSetStrings stores them. It may be called more than once, and must
    // not use the store.
    using Update = std::function<Values(const std::vector<std::string>& texts)>;
    WriteResult regUpdateStrings(Root root, std::string_view keyPath, const std::vector<std::string>& valueNames,
                                 const Update& make);

    // The store file as the kernel finds it now, through the player's links;
    // the path given when it cannot be found.
    QString realFilePath() const;
    // How many times this store has replaced its file.
    int commits() const { return m_commits; }

private:
    // Which file was read, and how it looked: a file replaced or changed
    // reads as another.
    struct Identity {
        bool exists = false;
        bool regular = false;
        dev_t device = 0;
        ino_t inode = 0;
        uid_t owner = 0;
        off_t size = 0;
        long long modified = 0; // ns
        long long changed = 0;  // ns
        bool operator==(const Identity&) const = default;
    };
    // What one read found.
    struct Snapshot {
        ini::Entries entries;
        bool damaged = false;
        Identity identity;
        QByteArray bytes;
        // When the read (or the write) began, in ns of the clock that the
        // kernel stamps file times with.
        long long readAt = 0;
    };
    // The texts to store under their full keys: only those that do not read
    // so already.
    using Changes = std::vector<std::pair<QString, QString>>;
    using Edit = std::function<Changes(const ini::Entries& entries)>;

    static Identity identityFrom(const struct stat& info);
    // The file's identity, or why it cannot be looked at.
    static StoreResult identityOf(const StoreFolder& folder, Identity& identity);
    // Reads the file whose identity the snapshot holds; the parse of known
    // (an earlier read) is moved over when the bytes are the same.
    static StoreResult readAt(const StoreFolder& folder, Snapshot& snapshot, Snapshot* known);
    // True when a change since the read would show in the file's identity.
    static bool isSettled(const Snapshot& snapshot);
    // The last read brought up to date with the file on disk.
    StoreResult refresh() const;
    WriteResult commit(const Edit& edit);
    static WriteResult replace(const StoreFolder& folder, const Snapshot& current, const QByteArray& bytes);
    // A store path for the messages of a step that failed.
    StoreResult naming(StoreResult result) const;

    QString m_filePath;
    QByteArray m_encodedPath;
    int m_commits = 0;
    // The last read, kept until the file changes; none after a failed one.
    mutable std::optional<Snapshot> m_read;
};

} // namespace kubaro
