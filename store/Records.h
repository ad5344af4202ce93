// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#pragma once

// The table of the twenty best results. Place n (1 ... 20) is kept as the
// value "Rec0" followed by n - 1, in the form "name,levelTag,score,cubesLeft;".

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QString>

#include "SettingsStore.h"

namespace kubaro {

inline constexpr int kRecordRows = 20;
inline constexpr int kRecordItems = 4;
// The longest name or level tag that goes into the table, in characters.
inline constexpr int kRecordNameLength = 20;
inline constexpr std::string_view kDefaultRecordValue = "Нет,нач.,0,0;";
inline constexpr std::string_view kNoNameText = "Без имени";

struct RecordRow {
    std::string name;
    std::string levelTag;
    std::int32_t score = 0;
    std::int16_t cubesLeft = 0;
    bool operator==(const RecordRow&) const = default;
};

using RecordTable = std::array<RecordRow, kRecordRows>;

// The row of an empty place: the items of kDefaultRecordValue.
RecordRow defaultRecordRow();

// "Rec00" ... "Rec09", "Rec010" ... "Rec019".
std::string recordValueName(int index);

// The items of a stored value, split at "," and ";". Whatever follows the
// last separator is dropped, and no more than four items are kept.
std::vector<std::string> SplitRecordValue(std::string_view value);

// A row from its stored value. Items that the value lacks come from the
// default row; names and tags longer than twenty characters are cut.
RecordRow rowFromValue(std::string_view value);
std::string recordValue(const RecordRow& row);

// The name a result is recorded under: "Без имени" for a blank name,
// otherwise its first twenty characters, blanks included.
std::string recordName(std::string_view typed);

// The place (0-based) at which a score enters the table: ahead of the first
// row whose score is not above it. -1 when it does not enter.
int placeFor(const RecordTable& table, std::int32_t score);
// The table with a row put in at place; the last row leaves.
RecordTable insertRow(const RecordTable& table, int place, const RecordRow& row);

// The twenty stored values, place 1 first. A place found empty is given the
// default value, stored at once; all such defaults are one write, and
// defaults tells how it went (a success when no place was empty).
struct RecordValues {
    std::vector<std::string> values;
    WriteResult defaults;
};
RecordValues readRecordValues(SettingsStore& store);

// The record line of the work files: "name","levelTag",score,cubesLeft CR LF.
std::string recordLine(const RecordRow& row);
// A record line read back; false when the line is not one.
bool parseRecordLine(std::string_view line, RecordRow& row);

// One records update after a finished game, in its order: the table is read
// from the store into "recold.tmp" (empty places get the default row, stored
// at once), the result is merged into "recnew.tmp" with the name asked when
// it enters, and all twenty values are written back. The two work files live
// in the program folder only while the update runs.
//
// The update never rests on the work files alone: a folder that cannot hold
// them (an installed program's) or a file that does not read back whole
// leaves the rows read from the store to carry the update, so the stored
// table is only ever rewritten from rows that were read.
class RecordsUpdate {
public:
    RecordsUpdate(SettingsStore& store, QString folder);
    ~RecordsUpdate();
    RecordsUpdate(const RecordsUpdate&) = delete;
    RecordsUpdate& operator=(const RecordsUpdate&) = delete;

    void dump();
    // askName is called at most once, only when the result enters.
    void merge(const RecordRow& result, const std::function<std::string()>& askName);
    // The twenty values as one write of the store. When the stored table has
    // changed since the dump (another copy recorded a result meanwhile), the
    // new row is placed into the table as it is then, and nothing newer is
    // written over. The write holds every place, so its result is the
    // update's: default rows the dump could not store go with it.
    WriteResult writeBack();

    static constexpr const char* kOldFile = "recold.tmp";
    static constexpr const char* kNewFile = "recnew.tmp";

private:
    QString path(const char* name) const;
    // True when the file was made afresh and written whole.
    bool writeFile(const char* name, const std::vector<RecordRow>& rows) const;
    // The first twenty rows of a work file, or the fallback when it was not
    // written whole or does not read back as twenty rows.
    RecordTable readFile(const char* name, bool written, const RecordTable& fallback) const;
    void removeFiles() const;

    SettingsStore& m_store;
    QString m_folder;
    RecordTable m_table;              // as read, then as merged
    RecordTable m_dumped;             // as read
    std::optional<RecordRow> m_entry; // the result, named, when it entered
    bool m_oldWritten = false;
    bool m_newWritten = false;
};

} // namespace kubaro
