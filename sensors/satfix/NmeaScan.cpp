/*
 * Scans text by walking a format string beside a cursor that checks the end of the text before it
 * reads. Scanning stops at the first mismatch, and the values stored until then stay with the
 * caller, who must compare the returned count with the number expected. Separate helpers cut
 * doubles to integers within range and pick out fields by position; the test for a lost fix is
 * built on the latter.
 */
#include "NmeaScan.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

bool IsSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

class Cursor {
public:
    explicit Cursor(std::string_view text)
        : m_text(text)
    {
    }

    bool AtEnd() const { return m_pos >= m_text.size(); }
    // Callers must test AtEnd first; there is no check here.
    char Peek() const { return m_text[m_pos]; }
    void SkipSpace()
    {
        while (!AtEnd() && IsSpace(Peek()))
            ++m_pos;
    }
    bool Take(char c)
    {
        if (AtEnd() || Peek() != c) return false;
        ++m_pos;
        return true;
    }
    // Takes whatever byte comes next, a space or comma included. On an empty field it takes the
    // comma itself, so the literal comma after it in the format then normally fails.
    bool ReadChar(char* out)
    {
        if (AtEnd()) return false;
        *out = m_text[m_pos++];
        return true;
    }
    bool ReadInt(int* out);
    bool ReadDouble(double* out);

private:
    bool TakeSign()
    {
        if (Take('-')) return true;
        Take('+');
        return false;
    }

    std::string_view m_text;
    size_t m_pos = 0;
};

bool Cursor::ReadInt(int* out)
{
    SkipSpace();
    size_t start = m_pos;
    bool negative = TakeSign();
    // Magnitudes are kept within 2^31 so that no step can overflow.
    int64_t magnitude = 0;
    size_t digits = 0;
    while (!AtEnd() && IsDigit(Peek())) {
        magnitude = magnitude * 10 + (Peek() - '0');
        ++m_pos;
        ++digits;
        // Checked after each digit: a magnitude of at most 2^31 times ten still fits 64 bits. The
        // one extra value lets -2147483648 through, while the same number without a sign is
        // refused further down.
        if (magnitude > int64_t { std::numeric_limits<int>::max() } + 1) return false;
    }
    if (digits == 0) {
        m_pos = start;
        return false;
    }
    int64_t value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<int>::max()) return false;
    *out = static_cast<int>(value);
    return true;
}

bool Cursor::ReadDouble(double* out)
{
    SkipSpace();
    bool negative = TakeSign();
    // from_chars would itself accept "inf", "nan" and a minus sign; this test refuses them, and
    // with them a second sign as in "--5".
    if (AtEnd() || !(IsDigit(Peek()) || Peek() == '.')) return false;
    double value = 0;
    const char* first = m_text.data() + m_pos;
    const char* last = m_text.data() + m_text.size();
    // Works between two pointers, so the text needs no terminating NUL. "0x10" reads as 0 and
    // leaves the cursor at the 'x'.
    auto [end, ec] = std::from_chars(first, last, value, std::chars_format::general);
    if (ec != std::errc {}) return false;
    m_pos += static_cast<size_t>(end - first);
    *out = negative ? -value : value;
    return true;
}

} // namespace

int NmeaScan(std::string_view text, std::string_view format, std::initializer_list<ScanArg> args)
{
    Cursor in(text);
    const ScanArg* arg = args.begin();
    int stored = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        char f = format[i];
        if (IsSpace(f)) {
            in.SkipSpace();
            continue;
        }
        if (f != '%') {
            // A literal that fails after the last value does not lower the count: ",%d," on ",12*"
            // still returns 1.
            if (!in.Take(f)) return stored;
            continue;
        }
        if (arg == args.end()) return stored;
        bool ok = false;
        switch (arg->m_kind) {
        case ScanArg::Kind::Double:
            // The directive must agree with the argument's type; "%d" paired with a double pointer
            // ends the scan and writes nothing.
            ok = format.substr(i + 1, 2) == "lf" && in.ReadDouble(arg->m_double);
            i += 2;
            break;
        case ScanArg::Kind::Int:
            ok = format.substr(i + 1, 1) == "d" && in.ReadInt(arg->m_int);
            i += 1;
            break;
        case ScanArg::Kind::Char:
            ok = format.substr(i + 1, 1) == "c" && in.ReadChar(arg->m_char);
            i += 1;
            break;
        }
        if (!ok) return stored;
        ++stored;
        ++arg;
    }
    return stored;
}

// Out-of-range values are caught first because converting them is undefined. The lower limit is
// one further down, since -2147483648.5 still truncates to a valid value.
int32_t TruncToInt32(double value)
{
    if (std::isnan(value)) return 0;
    if (value >= 2147483648.0) return std::numeric_limits<int32_t>::max();
    if (value <= -2147483649.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

int64_t TruncToInt64(double value)
{
    if (std::isnan(value)) return 0;
    // 2^63 is exact as a double while the largest int64_t is not, hence the comparison with >=.
    // The lower bound is exact and itself valid, hence a strict <.
    if (value >= 9223372036854775808.0) return std::numeric_limits<int64_t>::max();
    if (value < -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(value);
}

std::string_view NmeaField(std::string_view sentence, int index)
{
    const std::size_t end = sentence.find_first_of("*\r\n");
    if (end != std::string_view::npos) sentence = sentence.substr(0, end);
    std::size_t at = 0;
    for (int i = 0; i < index; ++i) {
        const std::size_t comma = sentence.find(',', at);
        if (comma == std::string_view::npos) return {};
        at = comma + 1;
    }
    // For the last field find returns npos, and substr shortens the oversized length to the end.
    // An empty field and a missing one look alike to the caller.
    return sentence.substr(at, sentence.find(',', at) - at);
}

bool TellsNoFix(std::string_view sentence)
{
    const std::string_view head = NmeaField(sentence, 0);
    // Six characters are the '$', two of talker and three of type. The test also keeps substr(3)
    // from throwing on a shorter head.
    if (head.size() != 6) return false;
    const std::string_view kind = head.substr(3);
    // Fields are compared as text, so an empty mode or quality does not count as a lost fix.
    return (kind == "GGA" && NmeaField(sentence, 6) == "0")
        || (kind == "RMC" && NmeaField(sentence, 2) == "V")
        || (kind == "GSA" && NmeaField(sentence, 2) == "1");
}
