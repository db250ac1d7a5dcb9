// Rewriting of typed address texts (CP932) before they are compared with level names.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace geodex {

// Every ASCII digit becomes its full-width form; everything else is copied.
std::string WidenDigits(std::string_view text);

// Table 1 (one-byte characters), then Table 2 (two-byte characters), then ガ before one of
// the ケ followers becomes ケ.
std::string NormaliseChars(std::string_view text);

// Each full-width digit, number separator, full-width digit group written with "-"
// between the digits (groups do not overlap); nothing when the text holds no group.
std::optional<std::string> RewriteNumberSeparators(std::string_view text);

// Bytes of the first separator word the text starts with, 0 when none.
std::size_t LeadingSeparatorLength(std::string_view text);

// True when the text starts with の or ノ followed by one of the words that let it be dropped.
bool StartsWithDroppableNo(std::string_view text);

// The 47 prefectures in the order of their codes.
const std::vector<std::string>& PrefectureNames();

} // namespace geodex
