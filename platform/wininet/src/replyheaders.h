// Reading the header lines of a reply (lines without their line ends, the status line first).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tiv::wininet {

bool StartsWithNoCase(std::string_view text, std::string_view head);
// The status code of the status line, 0 when there is none.
int StatusOf(const std::vector<std::string>& lines);
// The value of the first header of that name, trimmed; false when absent.
bool FindHeader(const std::vector<std::string>& lines, std::string_view name, std::string& value);
// Whether the reply's Content-Length can be trusted: only digits, at most 63 bits, and the
// same value wherever it is given (several headers, or a list in one).
bool ContentLengthIsSound(const std::vector<std::string>& lines);

} // namespace tiv::wininet
