// The line frame of the typed-table readers (masters and node regulations): lines end at a
// line feed (a carriage return before it is dropped), are read whole whatever their length,
// lines of 0 or 1 byte are skipped, and each line is split into fields.
#pragma once

#include "CsvTable.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace navmap {

// onLine(char** fields, int count) for each line of the text.
template <class OnLine> void ForEachCsvLine(std::string_view bytes, OnLine&& onLine)
{
    std::string text(bytes);
    char* fields[CCsvTable::kMaxFields + 1];
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        text[end] = '\0';
        char* line = &text[start];
        std::size_t length = std::strlen(line);
        if (length > 0 && line[length - 1] == '\r') line[--length] = '\0';
        start = end + 1;
        if (length <= 1) continue;
        std::uint8_t count = 0;
        CCsvTable::SplitLine(line, fields, CCsvTable::kMaxFields + 1, &count);
        onLine(fields, static_cast<int>(count));
    }
}

} // namespace navmap
