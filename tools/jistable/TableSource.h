// What the table generators share: hex constants for the source they write, and the program
// around a generator (its usage, and the source written whole or not at all).
#pragma once

#include <string>

namespace jistable {

// "0x" and the value in `digits` upper-case hex digits.
std::string Hex(unsigned value, int digits);

// `tool OUTPUT.cpp`: the source made by `make` goes to OUTPUT.cpp; the exit status of main.
// `make` gives false, having said why on stderr, when the table is not as expected.
int WriteTableSource(int argc, char** argv, const char* tool, bool (*make)(std::string& source));

} // namespace jistable
