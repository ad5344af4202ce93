// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#include <string>
#include <vector>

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
