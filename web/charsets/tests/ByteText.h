// Byte texts in the test tables: hexadecimal bytes and quoted ASCII runs, for example
// 1B "$B" 30 21 1B "(B".
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

std::string ParseBytes(std::string_view notation);
std::string HexBytes(std::string_view bytes);

// The text a converter allocated, freed; "<null>" for none.
std::string TakeText(char* text);

// One row of a case table: what is run, its input, what it must give, what the row shows.
struct CaseRow {
    std::string subject, input, expected, note;
};
std::vector<CaseRow> ReadCaseRows(const std::string& path);
void PrintTo(const CaseRow& row, std::ostream* os);

// The rows of a tab-separated table, without empty lines and lines starting with "#", each
// with at least `columns` fields (missing ones empty).
std::vector<std::vector<std::string>> ReadTable(const std::string& path, std::size_t columns);
