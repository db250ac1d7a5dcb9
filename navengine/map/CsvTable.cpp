/*
 * Cuts comma-separated text into rows of UTF-16 fields. Load passes the file's bytes to LoadText,
 * which brings them to the ANSI code page, finds the lines, has SplitLine mark the fields in place
 * and widens them into a row. The field pointers lead into the line buffer, so they must be used
 * before it changes or goes away.
 */
#include "CsvTable.h"

#include "MapFileIo.h"

#include "codepage.h"

#include <algorithm>
#include <cstring>

CCsvTable::~CCsvTable() = default;

int CCsvTable::SplitLine(char* line, char** fields, int capacity, std::uint8_t* count)
{
    if (!line) {
        if (count) *count = 0;
        return 0;
    }
    // Measured before splitting, because the NULs written below would make the line look shorter.
    const int length = static_cast<int>(std::strlen(line));
    const int room = fields ? std::min(capacity, kMaxFields) : 0;
    int stored = 0;
    auto startField = [&](char* at) {
        if (stored < room) fields[stored++] = at;
    };
    startField(line);
    bool quoted = false;
    for (int i = 0; i < length; ++i) {
        char& c = line[i];
        if (quoted) {
            if (c == '"') {
                // Text between the closing quote and the next comma is lost: "ab"cd,e yields ab
                // and e.
                c = '\0';
                quoted = false;
            }
        } else if (c == ',') {
            c = '\0';
            startField(&c + 1);
        } else if (c == '"') {
            // A quote that opens the field moves its start past the quote.
            if (stored > 0 && fields[stored - 1] == &c) fields[stored - 1] = &c + 1;
            quoted = true;
        }
    }
    if (count) *count = static_cast<std::uint8_t>(stored);
    return length;
}

int CCsvTable::AddRow(Row&& row)
{
    m_rows.push_back(std::move(row));
    return static_cast<int>(m_rows.size() - 1);
}

int CCsvTable::Load(const char16_t* path)
{
    return navmap::LoadFile(path, [this](std::string_view bytes) { LoadText(bytes); });
}

void CCsvTable::LoadText(std::string_view bytes)
{
    std::string text;
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF")
        text = WideToMb(MbToWide(bytes.substr(3), CP_UTF8), CP_ACP);
    else
        text.assign(bytes);
    // A NUL ends the text; only CR LF ends a line.
    text.resize(std::strlen(text.c_str()));
    std::vector<char*> fields(kMaxFields);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) end = text.size();
        // For a last line without CR LF this writes the string's own terminator, which is allowed
        // for a NUL.
        text[end] = '\0';
        std::uint8_t count = 0;
        SplitLine(&text[start], fields.data(), kMaxFields, &count);
        Row row;
        row.reserve(count);
        for (int i = 0; i < count; ++i)
            row.push_back(navmap::AnsiToWide(fields[i]));
        AddRow(std::move(row));
        start = end + 2;
    }
}
