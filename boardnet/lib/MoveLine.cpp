#include "MoveLine.h"

#include <cstdint>
#include <limits>

namespace boardnet {
namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool ScanInt(std::string_view line, std::size_t& pos, int& out)
{
    while (pos < line.size() && IsBlank(line[pos]))
        ++pos;
    bool negative = false;
    if (pos < line.size() && (line[pos] == '+' || line[pos] == '-')) negative = line[pos++] == '-';
    const std::size_t first = pos;
    std::int64_t value = 0;
    while (pos < line.size() && line[pos] >= '0' && line[pos] <= '9') {
        if (value <= std::numeric_limits<std::int32_t>::max()) value = value * 10 + (line[pos] - '0');
        ++pos;
    }
    if (pos == first) return false;
    if (negative) value = -value;
    if (value > std::numeric_limits<std::int32_t>::max()) value = std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min()) value = std::numeric_limits<std::int32_t>::min();
    out = static_cast<int>(value);
    return true;
}

bool ScanComma(std::string_view line, std::size_t& pos)
{
    if (pos >= line.size() || line[pos] != ',') return false;
    ++pos;
    return true;
}

} // namespace

MoveLineFields ScanMoveLine(std::string_view line)
{
    MoveLineFields f;
    std::size_t pos = 0;
    if (!ScanInt(line, pos, f.number)) return f;
    f.count = 1;
    if (!ScanComma(line, pos)) return f;
    const std::size_t end = std::min(line.find(',', pos), line.size());
    if (end == pos) return f;
    f.text = std::string(line.substr(pos, end - pos));
    pos = end;
    f.count = 2;
    if (!ScanComma(line, pos) || !ScanInt(line, pos, f.seconds)) return f;
    f.count = 3;
    if (!ScanComma(line, pos) || !ScanInt(line, pos, f.rest)) return f;
    f.count = 4;
    return f;
}

} // namespace boardnet
