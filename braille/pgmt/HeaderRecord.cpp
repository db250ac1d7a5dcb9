/*
 * Stores raw bytes at fixed offsets in a record that starts out blank, with numbers passing
 * through one parsing and one formatting function. The callers must keep each field inside the
 * record, since writing past its end would lengthen it.
 */
#include "HeaderRecord.h"

#include <algorithm>
#include <climits>

namespace pgmt {

int ParseHeaderNumber(std::string_view field)
{
    if (field.find_first_not_of(" 0123456789") != std::string_view::npos) return -1;
    std::size_t blank = field.find_last_of(' ');
    // Digits before the last blank are ignored: "12 5" gives 5, "  12" gives 12.
    std::string_view digits = blank == std::string_view::npos ? field : field.substr(blank + 1);
    long long value = 0;
    // The cap at each digit keeps the product from overflowing, however long the field is.
    for (char digit : digits)
        value = std::min<long long>(value * 10 + (digit - '0'), INT_MAX);
    return static_cast<int>(value);
}

std::string FormatHeaderNumber(int value, int minimumDigits)
{
    std::string digits = std::to_string(std::max(value, 0));
    if (static_cast<int>(digits.size()) < minimumDigits) digits.insert(0, minimumDigits - digits.size(), '0');
    return digits;
}

HeaderRecord::HeaderRecord(std::size_t size)
    : m_bytes(size, ' ')
{
}

int HeaderRecord::SetText(const CString& text)
{
    std::size_t n = std::min(m_bytes.size(), text.str().size());
    for (std::size_t i = 0; i < n; ++i)
        m_bytes[i] = static_cast<char>(text.str()[i] & 0xFF);
    return Size();
}

CString HeaderRecord::Text() const
{
    std::u16string text(m_bytes.size(), u'\0');
    // Without the step through unsigned char, a signed char 0xE9 would become U+FFE9 instead of
    // U+00E9.
    std::transform(m_bytes.begin(), m_bytes.end(), text.begin(),
        [](char c) { return static_cast<char16_t>(static_cast<unsigned char>(c)); });
    return CString(std::move(text));
}

std::string_view HeaderRecord::Field(int offset, int length) const
{
    return std::string_view(m_bytes).substr(offset, length);
}

void HeaderRecord::Put(int offset, std::string_view bytes)
{
    m_bytes.replace(offset, bytes.size(), bytes);
}

void HeaderRecord::Blank(int offset, int length)
{
    m_bytes.replace(offset, length, length, ' ');
}

int HeaderRecord::Number(int offset, int length) const
{
    return ParseHeaderNumber(Field(offset, length));
}

int HeaderRecord::PutNumber(int offset, int length, int value)
{
    // In a field of 4, 7 is stored as 0007 and 12345 as 1234.
    Put(offset, FormatHeaderNumber(value, length).substr(0, length));
    return Number(offset, length);
}

} // namespace pgmt
