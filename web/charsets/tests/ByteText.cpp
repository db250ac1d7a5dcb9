/*
 * Turns the byte notation of the test tables into raw bytes and back, and reads the tab-separated
 * files that hold it. ReadTable splits a file into rows of fields, ReadCaseRows names the first
 * four fields, and the tests hand those to ParseBytes. HexBytes goes the other way, so that a
 * failed comparison prints readable hexadecimal.
 */
#include "ByteText.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

std::string ParseBytes(std::string_view notation)
{
    std::string out;
    std::size_t i = 0;
    while (i < notation.size()) {
        char c = notation[i];
        if (c == ' ') {
            ++i;
        } else if (c == '"') {
            std::size_t close = notation.find('"', i + 1);
            if (close == std::string_view::npos) throw std::invalid_argument("unclosed quote");
            // The run is copied as it stands, blanks included. There is no escape, so a quote
            // character itself has to be written as 22.
            out += notation.substr(i + 1, close - i - 1);
            i = close + 1;
        } else {
            if (i + 2 > notation.size()) throw std::invalid_argument("half a hex byte");
            out += static_cast<char>(std::stoi(std::string(notation.substr(i, 2)), nullptr, 16));
            i += 2;
        }
    }
    return out;
}

std::string HexBytes(std::string_view bytes)
{
    std::string out;
    for (unsigned char c : bytes) {
        char buf[4];
        std::snprintf(buf, sizeof buf, "%02X", c);
        if (!out.empty()) out += ' ';
        out += buf;
    }
    return out;
}

std::vector<std::vector<std::string>> ReadTable(const std::string& path, std::size_t columns)
{
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::vector<std::vector<std::string>> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> fields;
        std::size_t start = 0;
        for (;;) {
            std::size_t tab = line.find('\t', start);
            // On the last field tab is npos, and npos - start is still longer than the line, so
            // substr takes the rest.
            fields.push_back(line.substr(start, tab - start));
            if (tab == std::string::npos) break;
            start = tab + 1;
        }
        if (fields.size() < columns) fields.resize(columns);
        rows.push_back(std::move(fields));
    }
    return rows;
}

std::string TakeText(char* text)
{
    // The copy has to come before the free; the text must be from malloc.
    std::string result = text ? std::string(text) : std::string("<null>");
    std::free(text);
    return result;
}

std::vector<CaseRow> ReadCaseRows(const std::string& path)
{
    std::vector<CaseRow> rows;
    for (auto& f : ReadTable(path, 4))
        rows.push_back({ f[0], f[1], f[2], f[3] });
    return rows;
}

void PrintTo(const CaseRow& row, std::ostream* os)
{
    *os << row.subject << " | " << row.note;
}
