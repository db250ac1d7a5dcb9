// Reading the header lines of a reply.
#include "replyheaders.h"

#include <algorithm>
#include <cstdlib>

namespace tiv::wininet {

namespace {

// Reads facts out of a reply's header lines: the status code, the value of a named header and
// whether its Content-Length is usable. The status line is at index 0, so the header searches
// start at 1. Nothing is kept between calls, and names are compared without regard to ASCII case.
std::string_view TrimBlanks(std::string_view text)
{
    std::size_t b = text.find_first_not_of(" \t");
    if (b == std::string_view::npos) return {};
    std::size_t e = text.find_last_not_of(" \t");
    return text.substr(b, e - b + 1);
}

} // namespace

bool StartsWithNoCase(std::string_view text, std::string_view head)
{
    if (text.size() < head.size()) return false;
    for (std::size_t i = 0; i < head.size(); ++i) {
        char a = text[i];
        if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
        char b = head[i];
        if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
        if (a != b) return false;
    }
    return true;
}

int StatusOf(const std::vector<std::string>& lines)
{
    if (lines.empty()) return 0;
    std::size_t space = lines[0].find(' ');
    // "HTTP/1.1 404 Not Found" gives 404, as atoi stops at the first character that is no digit.
    return space == std::string::npos ? 0 : std::atoi(lines[0].c_str() + space + 1);
}

bool FindHeader(const std::vector<std::string>& lines, std::string_view name, std::string& value)
{
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        // The length test guards the index, and the colon right after the name makes the match a
        // whole one: "Location" does not match "Location-X: y".
        if (line.size() > name.size() && line[name.size()] == ':' && StartsWithNoCase(line, name)) {
            value = TrimBlanks(std::string_view(line).substr(name.size() + 1));
            return true;
        }
    }
    return false;
}

bool ContentLengthIsSound(const std::vector<std::string>& lines)
{
    constexpr std::string_view kName = "Content-Length:";
    constexpr std::string_view kLargest = "9223372036854775807";
    // Empty means no value seen yet; that works because an empty item is refused below.
    std::string_view first;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        std::string_view line = lines[i];
        if (!StartsWithNoCase(line, kName)) continue;
        line.remove_prefix(kName.size());
        for (;;) {
            std::size_t comma = line.find(',');
            std::string_view item = TrimBlanks(line.substr(0, comma));
            if (item.empty() || item.find_first_not_of("0123456789") != std::string_view::npos) return false;
            // Drops leading zeros but keeps one digit: "007" becomes "7" and "000" becomes "0". So
            // "5, 05" is one value.
            item.remove_prefix(std::min(item.find_first_not_of('0'), item.size() - 1));
            // Digit strings of equal length compare as text in the order of their values, so no
            // number has to be built that might overflow.
            if (item.size() > kLargest.size() || (item.size() == kLargest.size() && item > kLargest))
                return false;
            if (first.empty())
                first = item;
            else if (item != first)
                return false;
            if (comma == std::string_view::npos) break;
            line.remove_prefix(comma + 1);
        }
    }
    // A reply without any Content-Length gets here too and is sound.
    return true;
}

} // namespace tiv::wininet
