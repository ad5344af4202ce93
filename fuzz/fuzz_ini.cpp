// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

// An arbitrary store file read, written and read again: what is written
// reads back as the same entries, and nothing in it is damaged.
#include <cstdint>
#include <cstdlib>

#include <QByteArray>

#include "IniFile.h"

using namespace kubaro;

namespace {

bool sameEntries(const ini::Entries& a, const ini::Entries& b)
{
    if (a.size() != b.size())
        return false;
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
        if (i->first != j->first || i->second.raw != j->second.raw || i->second.text != j->second.text)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const ini::Parsed first = ini::parse(bytes);
    const ini::Parsed second = ini::parse(ini::serialize(first.entries));
    if (second.damaged || !sameEntries(first.entries, second.entries))
        std::abort();
    return 0;
}
