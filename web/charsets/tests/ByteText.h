// Byte texts in the test tables: hexadecimal bytes and quoted ASCII runs, for example
// 1B "$B" 30 21 1B "(B".
#pragma once

#include <string>
#include <string_view>
#include <vector>

std::string ParseBytes(std::string_view notation);
std::string HexBytes(std::string_view bytes);

// The rows of a tab-separated table, without empty lines and lines starting with "#".
std::vector<std::vector<std::string>> ReadTable(const std::string& path);
