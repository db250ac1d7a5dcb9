#include "DecimalText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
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

// A number beyond the range of double: an infinity when it is too large, 0 when it is too
// small (a negative exponent, or no digit but 0 before the point).
double OutOfRange(const char* begin, const char* end)
{
    const bool negative = *begin == '-';
    const char* e = std::find_if(begin, end, [](char c) { return c == 'e' || c == 'E'; });
    const char* firstDigit = std::find_if(begin, e, [](char c) { return c >= '1' && c <= '9'; });
    const char* point = std::find(begin, e, '.');
    const bool tiny = (e != end && e + 1 != end && e[1] == '-') || (e == end && point < firstDigit);
    if (tiny) return negative ? -0.0 : 0.0;
    return negative ? -HUGE_VAL : HUGE_VAL;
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
    const int n = width < 31 ? width : 31;
    // Fixed fields of map records are digits alone, all but always.
    if (n <= 9) {
        int value = 0, i = 0;
        for (; i < n; ++i) {
            const unsigned digit = static_cast<unsigned>(static_cast<unsigned char>(text[i])) - '0';
            if (digit > 9) break;
            value = value * 10 + static_cast<int>(digit);
        }
        if (i == n) return value;
    }
    // A NUL ends the number as any other character that is not a digit does.
    return ParseDigits(text, text + n);
}

double ParseDouble(const char* text)
{
    if (!text) return 0.0;
    const char* p = text;
    while (IsBlank(*p))
        ++p;
    // from_chars takes no plus sign.
    const bool plus = *p == '+' && p[1] != '-' && p[1] != '+';
    if (plus) ++p;
    const char* end = p + std::strlen(p);
    double value = 0.0;
    const auto [stop, error] = std::from_chars(p, end, value);
    if (error == std::errc::result_out_of_range) return OutOfRange(p, stop);
    return error == std::errc() ? value : 0.0;
}
