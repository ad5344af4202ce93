// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QString>

#include "IniFile.h"

namespace kubaro {

// What a write of the store came to: error is the errno of why it failed,
// 0 when it succeeded.
struct [[nodiscard]] WriteResult {
    int error = 0;
    explicit operator bool() const { return error == 0; }
};

// The top of the store's hierarchy. The program keeps everything under one.
enum class Root {
    LocalMachine,
};

// A persistent store of named text values, addressed by root, key path ("\"
// between levels) and value name, backed by one INI file. Texts are UTF-8.
//
// A read gives "" for a value that is missing, empty or not a text. The file
// is parsed once and parsed again only when it has changed on disk, or when
// it was parsed within the second of its last change (file times may have
// whole seconds, and a change in that second may not show).
//
// A write replaces the whole file atomically: afterwards the file holds the
// old texts or the new ones, never a mix, also after a crash or a full disk.
// A write that would leave every value reading as it reads already, in a
// file that is not damaged, succeeds without touching the disk: no file is
// written and nothing is synced.
// A write that cannot be completed changes nothing, and its result tells
// why. A store path that is a symbolic link is followed
// and the file it leads to is replaced in its own folder; a link that leads
// nowhere is refused, and so is anything but a regular file. A file that
// cannot be parsed, or that is larger than any the program writes, is kept
// aside with its bytes unchanged (".damaged", then ".damaged.1", ...) at the
// next write, never read whole or copied, and the values that could still be
// read are carried over.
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

    std::string RegGetString(Root root, std::string_view keyPath, std::string_view valueName) const;
    WriteResult RegSetString(Root root, std::string_view keyPath, std::string_view valueName, std::string_view text);
    // Several values of one key path as one change: all are stored, or none.
    WriteResult regSetStrings(Root root, std::string_view keyPath, const Values& values);
    // The same for values given only where the file has none: a default,
    // which never goes over a value that a read could not see, or that
    // another writer stored since. No write at all when every one is there.
    WriteResult regSetMissingStrings(Root root, std::string_view keyPath, const Values& values);

    // Why the last read could not look at the file (its errno; 0 when it
    // could). Such a read answers "" like a missing value.
    int readError() const { return m_readError; }
    // How many times this store has replaced its file.
    int commits() const { return m_commits; }

private:
    struct Identity {
        QString path;
        bool exists = false;
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        long long modified = 0; // ns
        long long changed = 0;  // ns
        int error = 0;          // why the file could not be looked at
        bool operator==(const Identity&) const = default;
    };

    static Identity identityOf(const QString& target);
    // Brings the parsed entries up to date with the file on disk.
    void refresh() const;
    void load(const QString& target) const;
    enum class Change { Replace, OnlyMissing };
    WriteResult setStrings(Root root, std::string_view keyPath, const Values& values, Change change);
    bool commit(const ini::Entries& changes, Change change, int& error);

    QString m_filePath;
    int m_commits = 0;

    // What was last read from the file, and which file it was.
    mutable ini::Entries m_entries;
    mutable bool m_damaged = false;
    mutable int m_readError = 0; // a file that is there but could not be read
    mutable bool m_loaded = false;
    mutable Identity m_seen;
    // When that was read (or written), in whole seconds of the file clock.
    mutable long long m_parsedAt = 0;
};

} // namespace kubaro
