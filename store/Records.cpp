// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#include "Records.h"

#include <QFile>

#include "NumberText.h"
#include "StoreKeys.h"
#include "TextItems.h"

namespace kubaro {

namespace {

// The first count characters, never half of a character outside the BMP.
QString left(const QString& text, int count)
{
    if (text.size() <= count)
        return text;
    return text.left(text.at(count - 1).isHighSurrogate() ? count - 1 : count);
}

std::string firstCharacters(std::string_view text, int count)
{
    const QString unicode = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    return unicode.size() <= count ? std::string(text) : left(unicode, count).toStdString();
}

} // namespace

RecordRow defaultRecordRow()
{
    // The row of kDefaultRecordValue, item by item; nothing is missing from it.
    static const RecordRow row = [] {
        const std::vector<std::string> items = SplitRecordValue(kDefaultRecordValue);
        return RecordRow{items.at(0), items.at(1), readWhole<std::int32_t>(items.at(2)),
                         readWhole<std::int16_t>(items.at(3))};
    }();
    return row;
}

std::string recordValueName(int index)
{
    return std::string(storeKeys::kRecordValuePrefix) + formatNumber(index);
}

std::vector<std::string> SplitRecordValue(std::string_view value)
{
    return splitItems(value, kRecordItems);
}

RecordRow rowFromValue(std::string_view value)
{
    const std::vector<std::string> items = SplitRecordValue(value);
    RecordRow row = defaultRecordRow();
    if (items.size() > 0)
        row.name = firstCharacters(items[0], kRecordNameLength);
    if (items.size() > 1)
        row.levelTag = firstCharacters(items[1], kRecordNameLength);
    if (items.size() > 2)
        row.score = readWhole<std::int32_t>(items[2]);
    if (items.size() > 3)
        row.cubesLeft = readWhole<std::int16_t>(items[3]);
    return row;
}

std::string recordValue(const RecordRow& row)
{
    return row.name + "," + row.levelTag + "," + formatNumber(row.score) + "," + formatNumber(row.cubesLeft) + ";";
}

std::string recordName(std::string_view typed)
{
    const QString text = QString::fromUtf8(typed.data(), static_cast<qsizetype>(typed.size()));
    if (text.trimmed().isEmpty())
        return std::string(kNoNameText);
    return left(text, kRecordNameLength).toStdString();
}

int placeFor(const RecordTable& table, std::int32_t score)
{
    for (int place = 0; place < kRecordRows; ++place) {
        if (score >= table[static_cast<std::size_t>(place)].score)
            return place; // a tie goes ahead of the older row
    }
    return -1;
}

RecordTable insertRow(const RecordTable& table, int place, const RecordRow& row)
{
    RecordTable result = table;
    for (int i = kRecordRows - 1; i > place; --i)
        result[static_cast<std::size_t>(i)] = table[static_cast<std::size_t>(i - 1)];
    result[static_cast<std::size_t>(place)] = row;
    return result;
}

std::string recordLine(const RecordRow& row)
{
    return "\"" + row.name + "\",\"" + row.levelTag + "\"," + formatNumber(row.score) + ","
           + formatNumber(row.cubesLeft) + "\r\n";
}

bool parseRecordLine(std::string_view line, RecordRow& row)
{
    // A name or tag never holds a comma, so a quoted field ends at the first
    // quote that a comma follows: a quote inside a name comes through whole.
    const auto quoted = [&line](std::string& field) {
        if (line.empty() || line.front() != '"')
            return false;
        const std::size_t end = line.find("\",", 1);
        if (end == std::string_view::npos)
            return false;
        field = std::string(line.substr(1, end - 1));
        line.remove_prefix(end + 2);
        return true;
    };
    RecordRow parsed;
    if (!quoted(parsed.name) || !quoted(parsed.levelTag))
        return false;
    const std::size_t comma = line.find(',');
    if (comma == std::string_view::npos)
        return false;
    parsed.score = readWhole<std::int32_t>(line.substr(0, comma));
    parsed.cubesLeft = readWhole<std::int16_t>(line.substr(comma + 1));
    row = std::move(parsed);
    return true;
}

RecordsUpdate::RecordsUpdate(SettingsStore& store, QString folder)
    : m_store(store)
    , m_folder(std::move(folder))
{
}

RecordsUpdate::~RecordsUpdate()
{
    removeFiles(); // also when the update stopped half-way
}

QString RecordsUpdate::path(const char* name) const
{
    return m_folder + QLatin1String(name);
}

bool RecordsUpdate::writeFile(const char* name, const std::vector<RecordRow>& rows) const
{
    // Made afresh: whatever stands at the name, a link included, is removed
    // first, and the file is created only if nothing stands there then
    // (NewOnly never follows a link nor opens a file that is there).
    QFile file(path(name));
    QFile::remove(file.fileName());
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    QByteArray text;
    for (const RecordRow& row : rows)
        text += QByteArray::fromStdString(recordLine(row));
    const bool whole = file.write(text) == text.size() && file.flush();
    file.close();
    return whole && file.error() == QFileDevice::NoError;
}

RecordTable RecordsUpdate::readFile(const char* name, bool written, const RecordTable& fallback) const
{
    // Only a file this update wrote whole is read: anything else standing
    // at the name was never read from the store.
    if (!written)
        return fallback;
    QFile file(path(name));
    if (!file.open(QIODevice::ReadOnly))
        return fallback;
    RecordTable rows;
    for (RecordRow& row : rows) {
        QByteArray line = file.readLine();
        if (line.endsWith("\r\n"))
            line.chop(2);
        if (!parseRecordLine(std::string_view(line.constData(), static_cast<std::size_t>(line.size())), row))
            return fallback;
    }
    return rows;
}

void RecordsUpdate::removeFiles() const
{
    for (const char* name : {kOldFile, kNewFile})
        QFile::remove(path(name));
}

namespace {

// The value names of the twenty places, place 1 first.
const std::vector<std::string>& placeNames()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        all.reserve(kRecordRows);
        for (int i = 0; i < kRecordRows; ++i)
            all.push_back(recordValueName(i));
        return all;
    }();
    return names;
}

} // namespace

RecordValues readRecordValues(SettingsStore& store)
{
    RecordValues read;
    SettingsStore::Values defaults;
    std::vector<std::string> texts = store.regGetStrings(Root::LocalMachine, storeKeys::kRecordKey, placeNames()).texts;
    for (int i = 0; i < kRecordRows; ++i) {
        std::string value = std::move(texts[static_cast<std::size_t>(i)]);
        if (value.empty()) {
            value = kDefaultRecordValue;
            defaults.emplace_back(recordValueName(i), value);
        }
        read.values.push_back(std::move(value));
    }
    if (!defaults.empty())
        read.defaults = store.regSetMissingStrings(Root::LocalMachine, storeKeys::kRecordKey, defaults);
    return read;
}

namespace {

// The table of the stored texts of the twenty places; an empty place reads
// as the default row.
RecordTable tableOf(const std::vector<std::string>& texts)
{
    RecordTable table;
    for (int i = 0; i < kRecordRows; ++i) {
        const std::string& value = texts[static_cast<std::size_t>(i)];
        table[static_cast<std::size_t>(i)] = rowFromValue(value.empty() ? kDefaultRecordValue : value);
    }
    return table;
}

} // namespace

void RecordsUpdate::dump()
{
    // Default rows that cannot be stored now are stored by the write-back.
    const std::vector<std::string> values = readRecordValues(m_store).values;
    for (int i = 0; i < kRecordRows; ++i)
        m_table[static_cast<std::size_t>(i)] = rowFromValue(values[static_cast<std::size_t>(i)]);
    m_dumped = m_table;
    m_oldWritten = writeFile(kOldFile, {m_table.begin(), m_table.end()});
}

void RecordsUpdate::merge(const RecordRow& result, const std::function<std::string()>& askName)
{
    const RecordTable old = readFile(kOldFile, m_oldWritten, m_table);
    const int place = placeFor(old, result.score);
    if (place < 0) {
        m_table = old;
        m_newWritten = writeFile(kNewFile, {old.begin(), old.end()});
        return;
    }
    RecordRow entry = result;
    entry.name = recordName(askName());
    m_entry = entry;
    m_table = insertRow(old, place, entry);
    std::vector<RecordRow> lines(m_table.begin(), m_table.end());
    lines.push_back(old.back()); // the old last row, now 21st, goes into the file but not back
    m_newWritten = writeFile(kNewFile, lines);
}

WriteResult RecordsUpdate::writeBack()
{
    const RecordTable merged = readFile(kNewFile, m_newWritten, m_table);
    // The table as the store holds it under the write's lock decides.
    const auto values = [this, &merged](const std::vector<std::string>& texts) {
        RecordTable table = merged;
        if (const RecordTable now = tableOf(texts); now != m_dumped) {
            table = now;
            if (m_entry)
                if (const int place = placeFor(now, m_entry->score); place >= 0)
                    table = insertRow(now, place, *m_entry);
        }
        SettingsStore::Values stored;
        for (int i = 0; i < kRecordRows; ++i)
            stored.emplace_back(recordValueName(i), recordValue(table[static_cast<std::size_t>(i)]));
        return stored;
    };
    WriteResult written = m_store.regUpdateStrings(Root::LocalMachine, storeKeys::kRecordKey, placeNames(), values);
    removeFiles();
    return written;
}

} // namespace kubaro
