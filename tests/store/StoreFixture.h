// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#pragma once

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "SettingsStore.h"

namespace kubaro::test {

// A store in a fresh temporary folder, and a program folder beside it.
class StoreFixture : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("config/kubaro/kubaro.ini"));
    SettingsStore store{path};
    QString programDir = dir.filePath(QStringLiteral("program")) + QLatin1Char('/');

    void SetUp() override { ASSERT_TRUE(QDir().mkpath(programDir)); }

    std::string get(std::string_view key, std::string_view value) const
    {
        return store.RegGetString(Root::LocalMachine, key, value);
    }
    void set(std::string_view key, std::string_view value, std::string_view text)
    {
        store.RegSetString(Root::LocalMachine, key, value, text);
    }
};

} // namespace kubaro::test
