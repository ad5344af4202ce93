// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#pragma once

#include <QDir>
#include <QString>

#include "Records.h"

namespace kubaro::test {

// Whether a records update left either of its work files in the folder.
inline bool recordsWorkFilesLeft(const QString& folder)
{
    const QDir in(folder);
    return in.exists(QLatin1String(RecordsUpdate::kOldFile)) || in.exists(QLatin1String(RecordsUpdate::kNewFile));
}

} // namespace kubaro::test
