// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#pragma once

// The text form of the store file: an INI file in the dialect that QSettings
// reads and writes, so that a file written by either reads back the same in
// the other. Sections hold the first level of a key; within a section "\"
// separates levels, and characters outside [A-Za-z0-9_.-] in a key are
// written as %XX or %UXXXX. A text value is quoted when it holds ",", ";" or
// "=" or begins or ends with a blank, and control characters, quotes and
// backslashes are escaped.

#include <map>
#include <optional>

#include <QByteArray>
#include <QString>

namespace kubaro::ini {

struct Entry {
    // The value exactly as it stands after "=", so that what the program
    // does not understand (a @ByteArray, say) is written back untouched.
    QByteArray raw;
    // The value as a text; empty when it is not one.
    std::optional<QString> text;
};

// Keys are the full key paths with "/" between levels, the section first.
using Entries = std::map<QString, Entry>;

struct Parsed {
    Entries entries;
    // A line that is neither a section, a "key=value" pair, a comment nor
    // blank was met, or a pair whose key reads as nothing, which no file
    // could hold again. The entries hold every line that could be read.
    bool damaged = false;
};

Parsed parse(const QByteArray& bytes);
QByteArray serialize(const Entries& entries);

// One text value as it is stored after "=".
Entry textEntry(const QString& text);

} // namespace kubaro::ini
