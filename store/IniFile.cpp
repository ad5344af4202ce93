// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#include "IniFile.h"

#include <QByteArrayView>
#include <QStringList>

#include "NumberText.h"

namespace kubaro::ini {

namespace {

constexpr QByteArrayView kGeneral = "General";
constexpr QByteArrayView kBom = "\xEF\xBB\xBF";

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

QByteArrayView trimmed(QByteArrayView text)
{
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}

// Appends the bytes from i on that belong to one run of non-ASCII bytes,
// decoded as UTF-8, and returns the index after them. QString::fromUtf8
// drops a BOM at the start of the run; keepBom keeps it as U+FEFF.
qsizetype appendUtf8Run(QByteArrayView text, qsizetype i, QString& out, bool keepBom = false)
{
    while (keepBom && text.sliced(i).startsWith(kBom)) {
        out += QChar(u'\uFEFF');
        i += kBom.size();
    }
    const qsizetype start = i;
    while (i < text.size() && static_cast<unsigned char>(text[i]) >= 0x80)
        ++i;
    out += QString::fromUtf8(text.sliced(start, i - start));
    return i;
}

// The number that count hex digits at i spell, or -1.
int hexNumber(QByteArrayView text, qsizetype i, int count)
{
    if (i + count > text.size())
        return -1;
    int value = 0;
    for (int k = 0; k < count; ++k) {
        const int digit = hexValue(text[i + k]);
        if (digit < 0)
            return -1;
        value = value * 16 + digit;
    }
    return value;
}

// QSettings reads a key's bytes as UTF-8, and so drops a BOM that begins
// the key but keeps one anywhere else as U+FEFF. On the first line of a
// file that begins with a BOM, the BOM it drops is the file's own, which
// the reader has taken off already: there keepFirstBom keeps a second one.
QString unescapeKey(QByteArrayView key, bool keepFirstBom = false)
{
    if (!keepFirstBom && key.startsWith(kBom))
        key = key.sliced(kBom.size());
    QString result;
    qsizetype i = 0;
    while (i < key.size()) {
        const char c = key[i];
        if (static_cast<unsigned char>(c) >= 0x80) {
            i = appendUtf8Run(key, i, result, true);
        } else if (c == '\\' || c == '/') {
            result += QLatin1Char('/');
            ++i;
        } else if (c == '%' && i + 1 < key.size() && key[i + 1] == 'U' && hexNumber(key, i + 2, 4) >= 0) {
            result += QChar(static_cast<char16_t>(hexNumber(key, i + 2, 4)));
            i += 6;
        } else if (c == '%' && hexNumber(key, i + 1, 2) >= 0) {
            result += QChar(static_cast<char16_t>(hexNumber(key, i + 1, 2)));
            i += 3;
        } else {
            result += QLatin1Char(c);
            ++i;
        }
    }
    return result;
}

QByteArray escapeKey(const QString& key)
{
    QByteArray result;
    for (const QChar ch : key) {
        const char16_t u = ch.unicode();
        if (u == '/') {
            result += '\\';
        } else if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' || u == '-'
                   || u == '.') {
            result += static_cast<char>(u);
        } else if (u <= 0xFF) {
            result += '%' + QByteArray::number(u, 16).toUpper().rightJustified(2, '0');
        } else {
            result += "%U" + QByteArray::number(u, 16).toUpper().rightJustified(4, '0');
        }
    }
    return result;
}

// A decoded item as QSettings turns it into a value: "@@" stands for a text
// that begins with "@", and "@Type(...)" is a value of another type.
std::optional<QString> itemText(const QString& item)
{
    if (!item.startsWith(QLatin1Char('@')))
        return item;
    if (item.startsWith(QLatin1String("@@")))
        return item.mid(1);
    static const char* const typed[] = {"@ByteArray(", "@String(", "@Variant(", "@DateTime(",
                                        "@Rect(",      "@Size(",   "@Point(",   "@Invalid("};
    if (item.endsWith(QLatin1Char(')'))) {
        for (const char* prefix : typed) {
            if (item.startsWith(QLatin1String(prefix)))
                return std::nullopt;
        }
    }
    return item;
}

// Reads one escape sequence after a backslash at i; returns the index after it.
qsizetype appendEscape(QByteArrayView raw, qsizetype i, QString& out)
{
    if (i >= raw.size())
        return i;
    const char c = raw[i++];
    switch (c) {
    case 'a': out += QChar(u'\a'); return i;
    case 'b': out += QChar(u'\b'); return i;
    case 'f': out += QChar(u'\f'); return i;
    case 'n': out += QChar(u'\n'); return i;
    case 'r': out += QChar(u'\r'); return i;
    case 't': out += QChar(u'\t'); return i;
    case 'v': out += QChar(u'\v'); return i;
    case 'x': {
        unsigned value = 0;
        while (i < raw.size() && hexValue(raw[i]) >= 0)
            value = (value * 16 + static_cast<unsigned>(hexValue(raw[i++]))) & 0xFFFFu;
        out += QChar(static_cast<char16_t>(value));
        return i;
    }
    default: break;
    }
    if (c >= '0' && c <= '7') {
        unsigned value = static_cast<unsigned>(c - '0');
        while (i < raw.size() && raw[i] >= '0' && raw[i] <= '7')
            value = (value * 8 + static_cast<unsigned>(raw[i++] - '0')) & 0xFFFFu;
        out += QChar(static_cast<char16_t>(value));
        return i;
    }
    if (static_cast<unsigned char>(c) >= 0x80)
        return appendUtf8Run(raw, i - 1, out);
    out += QLatin1Char(c); // \" \\ \' \? and any other character stand for themselves
    return i;
}

// The value after "=": one text, or a list of texts separated by unquoted
// commas, which reads as the texts joined by ",". Blanks around an unquoted
// item do not belong to it.
std::optional<QString> decodeValue(QByteArrayView raw)
{
    QStringList items;
    QString item;
    qsizetype kept = 0; // item's length without trailing unquoted blanks
    bool quoted = false;
    bool list = false;
    qsizetype i = 0;
    while (i <= raw.size()) {
        if (i == raw.size() || (!quoted && raw[i] == ',')) {
            item.truncate(kept);
            items.append(item);
            item.clear();
            kept = 0;
            if (i == raw.size())
                break;
            list = true;
            ++i;
            while (i < raw.size() && isBlank(raw[i]))
                ++i;
            continue;
        }
        const char c = raw[i];
        if (c == '"') {
            quoted = !quoted;
            kept = item.size();
            ++i;
        } else if (c == '\\') {
            i = appendEscape(raw, i + 1, item);
            kept = item.size();
        } else if (static_cast<unsigned char>(c) >= 0x80) {
            i = appendUtf8Run(raw, i, item);
            kept = item.size();
        } else {
            item += QLatin1Char(c);
            if (quoted || !isBlank(c))
                kept = item.size();
            ++i;
        }
    }
    QStringList texts;
    for (const QString& each : items) {
        std::optional<QString> text = itemText(each);
        if (!text)
            return std::nullopt;
        texts.append(*text);
    }
    return list ? texts.join(QLatin1Char(',')) : texts.value(0);
}

QByteArray escapeValue(const QString& text)
{
    QByteArray result;
    bool needsQuotes = false;
    bool escapeNextIfHex = false; // after a numeric escape a hex digit would join it
    const QString value = text.startsWith(QLatin1Char('@')) ? QLatin1Char('@') + text : text;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char16_t u = value.at(i).unicode();
        if (u == ';' || u == ',' || u == '=')
            needsQuotes = true;
        if (escapeNextIfHex && u < 0x80 && hexValue(static_cast<char>(u)) >= 0) {
            result += "\\x" + QByteArray::number(u, 16);
            continue;
        }
        escapeNextIfHex = false;
        switch (u) {
        case u'\0':
            result += "\\0";
            escapeNextIfHex = true;
            break;
        case u'\a': result += "\\a"; break;
        case u'\b': result += "\\b"; break;
        case u'\f': result += "\\f"; break;
        case u'\n': result += "\\n"; break;
        case u'\r': result += "\\r"; break;
        case u'\t': result += "\\t"; break;
        case u'\v': result += "\\v"; break;
        case u'"':
        case u'\\':
            result += '\\';
            result += static_cast<char>(u);
            break;
        default:
            if (u <= 0x1F) {
                result += "\\x" + QByteArray::number(u, 16);
                escapeNextIfHex = true;
            } else if (value.at(i).isHighSurrogate() && i + 1 < value.size() && value.at(i + 1).isLowSurrogate()) {
                result += value.mid(i, 2).toUtf8();
                ++i;
            } else {
                result += QString(value.at(i)).toUtf8();
            }
        }
    }
    if (needsQuotes || result.startsWith(' ') || result.endsWith(' '))
        result = '"' + result + '"';
    return result;
}

// The first level of a key, written as its section; none for a key of one
// level. A key whose only "/" ends it ("top/", which the line "top\=t"
// reads as) would leave nothing to write in its section, and is written
// whole under [General].
QString sectionOf(const QString& key)
{
    const qsizetype slash = key.indexOf(QLatin1Char('/'));
    return slash < 0 || slash == key.size() - 1 ? QString() : key.left(slash);
}

} // namespace

Entry textEntry(const QString& text)
{
    return {escapeValue(text), text};
}

Parsed parse(const QByteArray& bytes)
{
    Parsed parsed;
    QByteArrayView rest(bytes);
    const bool marked = rest.startsWith(kBom);
    if (marked)
        rest = rest.sliced(kBom.size());
    QString section;
    bool firstLine = true;
    while (!rest.isEmpty()) {
        qsizetype end = 0;
        while (end < rest.size() && rest[end] != '\n' && rest[end] != '\r')
            ++end;
        const QByteArrayView line = trimmed(rest.first(end));
        rest = rest.sliced(end < rest.size() ? end + 1 : end);
        const bool afterBom = marked && firstLine;
        firstLine = false;

        if (line.isEmpty() || line.front() == ';' || line.front() == '#')
            continue;
        if (line.contains('\0')) {
            parsed.damaged = true;
            continue;
        }
        if (line.front() == '[') {
            const qsizetype close = line.indexOf(']');
            if (close < 0) {
                parsed.damaged = true;
                continue;
            }
            const QByteArrayView name = line.sliced(1, close - 1);
            if (name == kGeneral)
                section.clear();
            else if (name == QByteArrayView("%General"))
                section = QString::fromLatin1(kGeneral);
            else
                section = unescapeKey(name);
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        const QByteArrayView key = equals < 0 ? QByteArrayView() : trimmed(line.first(equals));
        if (key.isEmpty()) {
            parsed.damaged = true;
            continue;
        }
        const QString name = unescapeKey(key, afterBom);
        const QString path = section.isEmpty() ? name : section + QLatin1Char('/') + name;
        // A key that reads as nothing (a BOM alone, in no section) cannot be
        // written back.
        if (path.isEmpty()) {
            parsed.damaged = true;
            continue;
        }
        const QByteArrayView raw = trimmed(line.sliced(equals + 1));
        parsed.entries[path] = {raw.toByteArray(), decodeValue(raw)};
    }
    return parsed;
}

QByteArray serialize(const Entries& entries)
{
    // Top-level keys first, under [General], then one section per first
    // level, in the order of the keys.
    QByteArray general;
    QByteArray sections;
    QString current;
    for (const auto& [key, entry] : entries) {
        const QString section = sectionOf(key);
        if (section.isEmpty()) {
            general += escapeKey(key) + '=' + entry.raw + '\n';
            continue;
        }
        if (sections.isEmpty() || section != current) {
            if (!sections.isEmpty())
                sections += '\n';
            sections +=
                '[' + (section == QLatin1String(kGeneral) ? QByteArray("%General") : escapeKey(section)) + "]\n";
            current = section;
        }
        sections += escapeKey(key.mid(section.size() + 1)) + '=' + entry.raw + '\n';
    }
    if (!general.isEmpty())
        general = "[General]\n" + general + (sections.isEmpty() ? "" : "\n");
    return general + sections;
}

} // namespace kubaro::ini
