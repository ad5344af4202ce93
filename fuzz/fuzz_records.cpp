// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

// The records table from arbitrary stored values: the input is cut at
// newlines into up to twenty values, which are read, merged with a result
// and written back as the update would.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Records.h"

using namespace kubaro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view input(reinterpret_cast<const char*>(data), size);
    RecordTable table;
    for (RecordRow& row : table) {
        const std::size_t end = input.find('\n');
        const std::string_view value = input.substr(0, end);
        if (SplitRecordValue(value).size() > kRecordItems)
            std::abort();
        row = value.empty() ? defaultRecordRow() : rowFromValue(value);
        input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
    }

    // The rest of the input is the finished game's name.
    const RecordRow result{recordName(input), "про.", static_cast<std::int32_t>(size) - 300, 1};
    const int place = placeFor(table, result.score);
    if (place >= kRecordRows)
        std::abort();
    const RecordTable merged = place >= 0 ? insertRow(table, place, result) : table;

    for (const RecordRow& row : merged) {
        const std::string value = recordValue(row);
        // Rows from stored values are in normal form: written and read back, they stay.
        if (row.name.find_first_of(",;") == std::string::npos && rowFromValue(value) != row)
            std::abort();
        if (value.size() > 255 && row.name.find_first_of(",;") == std::string::npos)
            std::abort();
        std::string line = recordLine(row);
        line.resize(line.size() - 2);
        RecordRow back;
        if (row.name.find("\",") == std::string::npos && (!parseRecordLine(line, back) || back != row))
            std::abort();
    }
    return 0;
}
