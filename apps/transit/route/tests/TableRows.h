// Rows of the route tests' tables: tab-separated cells, "#" lines skipped, with "\n", "\r",
// "\t", "\\" and "\xNN" escapes in the cells.
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "afx.h"
#include "codepage.h"

namespace transittest {

// An unknown escape loses its backslash and keeps the character, which is also how a double
// backslash becomes one. A backslash at the very end of a cell stays.
inline std::string Unescape(const std::string& cell)
{
    std::string out;
    for (std::size_t i = 0; i < cell.size(); ++i) {
        if (cell[i] != '\\' || i + 1 >= cell.size()) {
            out += cell[i];
            continue;
        }
        const char c = cell[++i];
        if (c == 'n')
            out += '\n';
        else if (c == 'r')
            out += '\r';
        else if (c == 't')
            out += '\t';
        else if (c == 'x' && i + 2 < cell.size() + 0) {
            // Here i is at the "x" and the two digits follow it: "\x93" gives the single byte
            // 0x93. Digits that aren't hexadecimal make stoi throw.
            out += static_cast<char>(std::stoi(cell.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else
            out += c;
    }
    return out;
}

// Every row returned has exactly the given number of cells, so callers may index them unchecked. A
// file that can't be opened gives no rows.
inline std::vector<std::vector<std::string>> ReadRows(const std::string& file, std::size_t cells)
{
    std::vector<std::vector<std::string>> rows;
    std::ifstream in(std::string(TRANSIT_ROUTE_TEST_DATA) + "/" + file);
    std::string line;
    while (std::getline(in, line)) {
        // A first cell that must begin with "#" can be written "\#", which passes this test and is
        // unescaped to "#".
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> row;
        std::size_t start = 0;
        // The line is split before the cells are unescaped, so a "\t" written in a cell stays part
        // of that cell.
        for (std::size_t at; (at = line.find('\t', start)) != std::string::npos; start = at + 1)
            row.push_back(Unescape(line.substr(start, at - start)));
        row.push_back(Unescape(line.substr(start)));
        // Fills a short row with empty strings and drops cells beyond the count.
        row.resize(cells);
        rows.push_back(row);
    }
    return rows;
}

inline CString Wide(const std::string& utf8)
{
    return CString(MbToWide(utf8, CP_UTF8));
}

inline std::string Utf8(const CString& text)
{
    return WideToMb(text.str(), CP_UTF8);
}

} // namespace transittest
