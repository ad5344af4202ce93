// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#include <algorithm>
#include <string>
#include <vector>

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "IniFile.h"

using namespace kubaro;

namespace {

// Each entry as one line: its key, its value as written and its text.
std::vector<std::string> describe(const ini::Entries& entries)
{
    std::vector<std::string> lines;
    for (const auto& [key, entry] : entries)
        lines.push_back(key.toStdString() + " = " + entry.raw.toStdString() + " | "
                        + (entry.text ? entry.text->toStdString() : std::string("<not a text>")));
    return lines;
}

std::vector<std::string> keysOf(const ini::Entries& entries)
{
    std::vector<std::string> keys;
    for (const auto& each : entries)
        keys.push_back(each.first.toStdString());
    return keys;
}

struct Reading {
    const char* what;
    QByteArray bytes;
    std::vector<std::string> keys; // what the first read finds
    bool damaged;                  // whether the first read calls the file damaged
};

const Reading kReadings[] = {
    {"a store file: a BOM, a key in no section and the program's own keys",
     "\xEF\xBB\xBF[General]\ntop=t\n\n[HKEY_LOCAL_MACHINE]\n"
     "Software\\Orvel%20Studio\\Dudod%20Kubaro\\Record\\Rec00=\"\xD0\x9D\xD0\xB5\xD1\x82,1,0,0;\"\n"
     "Software\\Orvel%20Studio\\Dudod%20Kubaro\\Sets\\Level=1\n",
     {"HKEY_LOCAL_MACHINE/Software/Orvel Studio/Dudod Kubaro/Record/Rec00",
      "HKEY_LOCAL_MACHINE/Software/Orvel Studio/Dudod Kubaro/Sets/Level", "top"},
     false},
    {"a key whose only level mark ends it", "top\\=t\n", {"top/"}, false},
    {"the same in the section named General",
     "[%General]\nx=1\n[General]\nGeneral\\=g\n",
     {"General/", "General/x"},
     false},
    {"empty levels", "\\c=2\n[a]\n\\b\\=1\n", {"/c", "a//b/"}, false},
    {"a BOM alone as the key after the file's own", "\xEF\xBB\xBF\xEF\xBB\xBF=x\n", {"\xEF\xBB\xBF"}, false},
    {"a BOM alone as a key in a section", "[s]\n\xEF\xBB\xBF=x\n", {"s/"}, false},
    {"a BOM alone as a key in no section", "k=1\n\xEF\xBB\xBF=x\n", {"k"}, true},
    {"a BOM within a key", "[s]\nk\xEF\xBB\xBF=x\n", {"s/k\xEF\xBB\xBF"}, false},
};

} // namespace

TEST(IniFileTest, WhatIsReadIsWrittenSoThatItReadsBackTheSame)
{
    for (const Reading& each : kReadings) {
        SCOPED_TRACE(each.what);
        const ini::Parsed first = ini::parse(each.bytes);
        EXPECT_EQ(keysOf(first.entries), each.keys);
        EXPECT_EQ(first.damaged, each.damaged);
        const QByteArray written = ini::serialize(first.entries);
        const ini::Parsed second = ini::parse(written);
        EXPECT_FALSE(second.damaged) << written.toStdString();
        EXPECT_EQ(describe(second.entries), describe(first.entries)) << written.toStdString();
    }
}

TEST(IniFileTest, KeysWithABomReadAsQSettingsReadsThem)
{
    // QSettings drops a BOM that begins a key and keeps any other; on the
    // first line of a file with a BOM, the one it drops is the file's.
    const QByteArray files[] = {
        "\xEF\xBB\xBF\xEF\xBB\xBF=x\n",
        "\xEF\xBB\xBF\xEF\xBB\xBF\xEF\xBB\xBF%41=x\n",
        "\xEF\xBB\xBFk=x\n",
        "\xEF\xBB\xBF\n\xEF\xBB\xBF\xEF\xBB\xBF=x\n",
        "[s]\n\xEF\xBB\xBF=x\n",
        "[s]\n\xEF\xBB\xBF\xEF\xBB\xBF=x\n",
        "[s]\n\xEF\xBB\xBFk=x\n",
        "[s]\nk\xEF\xBB\xBF=x\n",
        "[s]\n\xD0\x90\xEF\xBB\xBF%20\xEF\xBB\xBF\xEF\xBB\xBF=x\n",
        "[\xEF\xBB\xBFs]\nk=1\n",
        "k=1\n\xEF\xBB\xBF=x\n",
    };
    QTemporaryDir dir;
    int count = 0;
    for (const QByteArray& bytes : files) {
        SCOPED_TRACE(bytes.toStdString());
        // A file of its own for each, as QSettings keeps what it read of a file.
        const QString path = dir.filePath(QStringLiteral("reference%1.ini").arg(++count));
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(file.write(bytes), bytes.size());
        }
        std::vector<std::string> expected;
        for (const QString& key : QSettings(path, QSettings::IniFormat).allKeys()) {
            // An empty key is no key to QSettings either; the reader says damaged.
            if (!key.isEmpty())
                expected.push_back(key.toStdString());
        }
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(keysOf(ini::parse(bytes).entries), expected);
    }
}
