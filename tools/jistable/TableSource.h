// The table generators of web/charsets, one program: `jistable jis OUTPUT.cpp` writes the
// JIS X 0208 tables, `jistable sjis OUTPUT.cpp` the UTF-16 to Shift-JIS table.
#pragma once

#include <string>

namespace jistable {

// "0x" and the value in `digits` upper-case hex digits.
std::string Hex(unsigned value, int digits);

// The source of a table; false, having said why on stderr, when the table is not as expected.
bool MakeJisSource(std::string& source);
bool MakeSjisSource(std::string& source);

} // namespace jistable
