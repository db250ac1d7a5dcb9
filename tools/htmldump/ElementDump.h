// The converter's current element list as text, one element a line, for golden files and
// for reviewing what a page becomes.
#pragma once

#include <string>
#include <string_view>

// "title" and "base" lines, then per element: type (8 hex digits), text, href, name, value,
// ref, on, textLength, separated by tabs. Texts are converted from Shift-JIS to UTF-8;
// absent ones print as "(null)".
std::string DumpElements();

// A page or text read as UTF-8 (as the fixtures are written), in Shift-JIS for the converter.
std::string Utf8ToShiftJis(std::string_view utf8);
