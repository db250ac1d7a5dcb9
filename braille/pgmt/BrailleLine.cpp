/*
 * Stores a line as braille-ASCII cells, with character writes filtered through ToCell so that a
 * cell stays between space and underscore. Range methods take half-open ranges and clamp them to
 * the line, which lets callers pass bounds beyond its ends.
 */
#include "BrailleLine.h"

#include <algorithm>

namespace {

// A braille-ASCII cell for the character, or 0: its low 8 bits as a signed value, with
// lower-case letters and the four signs after them taken 32 lower.
char16_t ToCell(int character)
{
    // For example, 'a' (97) becomes 'A' (65), while 0xC1 reads as -63 and is refused.
    int value = static_cast<signed char>(character & 0xFF);
    if (value >= 96 && value <= 127) value -= 32;
    return value >= 32 && value <= 95 ? static_cast<char16_t>(value) : u'\0';
}

} // namespace

BrailleLine::BrailleLine(int width)
    : m_cells(static_cast<std::size_t>(std::max(width, 0)), u' ')
{
}

// A stored cell is at least 32, so a result of 0 can only mean that nothing was written.
char16_t BrailleLine::SetCell(int index, int character)
{
    if (index < 0 || index >= Width()) return 0;
    char16_t cell = ToCell(character);
    if (!cell) return 0;
    char16_t old = m_cells[index];
    m_cells[index] = cell;
    return old;
}

char16_t BrailleLine::GetCell(int index) const
{
    return index >= 0 && index < Width() ? m_cells[index] : u'\0';
}

CString BrailleLine::SetText(std::u16string_view text)
{
    CString old = Text();
    int shared = std::min(Width(), static_cast<int>(text.size()));
    // A refused character leaves the old cell in place: "A", tab, "C" set over "XYZ" gives "AYC".
    for (int i = 0; i < shared; ++i)
        SetCell(i, text[i]);
    std::fill(m_cells.begin() + shared, m_cells.end(), u' ');
    return old;
}

void BrailleLine::CopyFrom(const BrailleLine& other)
{
    m_cells = other.m_cells;
    m_mark = other.m_mark;
}

void BrailleLine::Clear()
{
    std::fill(m_cells.begin(), m_cells.end(), u' ');
    m_mark = 0;
}

bool BrailleLine::IsBlank(int from, int to) const
{
    // Raising 'to' to at least 'from' makes a reversed range empty, and an empty range counts as
    // blank.
    from = std::clamp(from, 0, Width());
    to = std::clamp(to, from, Width());
    return std::all_of(m_cells.begin() + from, m_cells.begin() + to, [](char16_t c) { return c == u' '; });
}

void BrailleLine::Blank(int from, int to)
{
    from = std::clamp(from, 0, Width());
    to = std::clamp(to, from, Width());
    std::fill(m_cells.begin() + from, m_cells.begin() + to, u' ');
}

void BrailleLine::CopyCells(const BrailleLine& other, int from, int to)
{
    // The narrower of the two lines limits the range, so neither is read or written past its end.
    from = std::clamp(from, 0, std::min(Width(), other.Width()));
    to = std::clamp(to, from, std::min(Width(), other.Width()));
    std::copy(other.m_cells.begin() + from, other.m_cells.begin() + to, m_cells.begin() + from);
}

int BrailleLine::LastNonSpace(int from, int to) const
{
    from = std::clamp(from, 0, Width());
    to = std::clamp(to, from, Width());
    for (int i = to - 1; i >= from; --i)
        if (m_cells[i] != u' ') return i;
    return -1;
}

int BrailleLine::LeadingSpaces(int from) const
{
    from = std::clamp(from, 0, Width());
    int i = from;
    while (i < Width() && m_cells[i] == u' ')
        ++i;
    return i - from;
}

std::u16string BrailleLine::Slice(int from, int to) const
{
    from = std::clamp(from, 0, Width());
    to = std::clamp(to, from, Width());
    return m_cells.substr(from, to - from);
}

// Cells from 'end' on stay where they are, which protects text beyond a right margin: deleting
// index 1 with end 4 turns "ABCDE" into "ACD E".
void BrailleLine::DeleteCell(int index, int end)
{
    end = std::min(end, Width());
    if (index < 0 || index >= end) return;
    std::copy(m_cells.begin() + index + 1, m_cells.begin() + end, m_cells.begin() + index);
    m_cells[end - 1] = u' ';
}

std::u16string WithInserted(std::u16string_view text, int index, char16_t character)
{
    std::u16string out(text);
    // An index past the end appends; the result is one longer than the text and may exceed a
    // line's width.
    index = std::clamp(index, 0, static_cast<int>(out.size()));
    out.insert(out.begin() + index, character);
    return out;
}

std::u16string TrimmedRight(std::u16string_view text)
{
    // Text that is empty or all spaces gives an empty string.
    std::size_t end = text.find_last_not_of(u' ');
    return std::u16string(end == std::u16string_view::npos ? std::u16string_view() : text.substr(0, end + 1));
}
