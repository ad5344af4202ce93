// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#pragma once

#include <QString>

namespace kubaro {

// Why a step of the store failed: an errno value, or one of the reasons
// below, which no errno value can say. The reasons lie above every errno.
namespace reason {
// The file would grow past what a read accepts.
inline constexpr int kTooLarge = 0x10001;
// A link on the way to the file belongs to another user: it is not followed.
inline constexpr int kOthersLink = 0x10002;
// Run as root on a folder of another user's: nothing is written there.
inline constexpr int kOthersFolder = 0x10003;
// A link leads to nothing.
inline constexpr int kDanglingLink = 0x10004;
// A file the game keeps beside the store (its lock, say) cannot be used and
// cannot be replaced: the player can remove it.
inline constexpr int kSideFile = 0x10005;
// A damaged file can be neither given a second name nor moved aside.
inline constexpr int kCannotKeepAside = 0x10006;
} // namespace reason

// What a step of the store came to: error is 0 when it succeeded; file names
// the file that stood in the way, when it is not the store file itself.
struct [[nodiscard]] StoreResult {
    int error = 0;
    QString file;
    explicit operator bool() const { return error == 0; }
};

// What a write of the store came to.
using WriteResult = StoreResult;

} // namespace kubaro
