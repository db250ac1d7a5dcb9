#include "DecimalText.h"

#include <cstdint>
#include <cstring>
#include <limits>

namespace {

template <class Char> bool IsBlank(Char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

template <class Char> int ParseDigits(const Char* p, const Char* end)
{
    while (p < end && IsBlank(*p))
        ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    // One more than INT_MAX so that INT_MIN is reached without clamping.
    const std::int64_t limit = std::int64_t { std::numeric_limits<int>::max() } + 1;
    std::int64_t value = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p)
        if (value <= limit) value = value * 10 + (*p - '0');
    if (negative) return value >= limit ? std::numeric_limits<int>::min() : static_cast<int>(-value);
    return value >= limit ? std::numeric_limits<int>::max() : static_cast<int>(value);
}

} // namespace

int ParseDecimal(std::string_view text)
{
    return ParseDigits(text.data(), text.data() + text.size());
}

int ParseDecimal(std::u16string_view text)
{
    return ParseDigits(text.data(), text.data() + text.size());
}

int ParseDecimal(const char* text)
{
    return text ? ParseDecimal(std::string_view(text)) : 0;
}

int ParseFixedInt(const char* text, int width)
{
    if (!text || width <= 0) return 0;
    char buffer[32];
    const size_t n = static_cast<size_t>(width < 31 ? width : 31);
    std::memcpy(buffer, text, n);
    buffer[n] = '\0';
    return ParseDecimal(buffer);
}
