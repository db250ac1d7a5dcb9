// Tests on single braille ASCII cells shared by the translators. Reading past the end of a
// text gives the terminator, so look-ahead never leaves the text.
#pragma once

#include "TextSink.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace daisy {

// A set of cells, tested in one step; the terminator is never in it.
class CellSet {
public:
    constexpr explicit CellSet(std::string_view cells)
    {
        for (char c : cells)
            m_in[static_cast<unsigned char>(c)] = c != '\0';
    }
    constexpr bool Has(char c) const { return m_in[static_cast<unsigned char>(c)]; }

private:
    std::array<bool, 256> m_in {};
};

constexpr char CellAt(std::string_view text, std::size_t pos)
{
    return pos < text.size() ? text[pos] : '\0';
}

// Whether the cells stand at pos of the text. The runs are a few cells long: a loop is
// cheaper than a call to compare them.
constexpr bool CellsAt(std::string_view text, std::size_t pos, std::string_view cells)
{
    if (pos > text.size() || text.size() - pos < cells.size()) return false;
    for (std::size_t i = 0; i < cells.size(); ++i)
        if (text[pos + i] != cells[i]) return false;
    return true;
}

// Upper case as the lines are read: 0x60-0x7E lose 0x20.
constexpr char UpperCell(char c)
{
    return c >= 0x60 && c <= 0x7E ? static_cast<char>(c - 0x20) : c;
}

// The terminator counts as a control character.
constexpr bool IsControlCell(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7F;
}

constexpr bool IsBlankOrControl(char c)
{
    return c == ' ' || IsControlCell(c);
}

constexpr bool IsUpperLetter(char c)
{
    return c >= 'A' && c <= 'Z';
}

constexpr bool IsDecimalDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A to J: the digits 1 to 9 and 0 after the number sign.
constexpr bool IsDigitLetter(char c)
{
    return c >= 'A' && c <= 'J';
}

constexpr char DigitOfLetter(char c)
{
    return c == 'J' ? '0' : static_cast<char>('1' + (c - 'A'));
}

// A letter in the capital mode of the signs pass and of code passages: mode 0 writes it in
// lower case, mode 1 as it is for this letter only, mode 2 as it is until a blank.
inline void WriteLetter(char letter, int& capitalMode, TextSink& out)
{
    if (capitalMode == 0) {
        out.Put(static_cast<char>(letter + 0x20));
        return;
    }
    out.Put(letter);
    if (capitalMode == 1) capitalMode = 0;
}

// A text upper-cased into a buffer of its own; lines of the usual length need no heap.
class UpperCopy {
public:
    explicit UpperCopy(std::string_view text)
        : m_size(text.size())
    {
        if (text.size() > sizeof m_inline) m_heap.resize(text.size());
        char* data = text.size() > sizeof m_inline ? m_heap.data() : m_inline;
        for (std::size_t i = 0; i < text.size(); ++i)
            data[i] = UpperCell(text[i]);
        m_data = data;
    }
    UpperCopy(const UpperCopy&) = delete;
    UpperCopy& operator=(const UpperCopy&) = delete;

    std::string_view View() const { return { m_data, m_size }; }

private:
    char m_inline[1026];
    std::string m_heap;
    const char* m_data;
    std::size_t m_size;
};

} // namespace daisy
