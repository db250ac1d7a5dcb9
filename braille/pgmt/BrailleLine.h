// One braille line: a fixed number of cells, each a braille-ASCII character from " " to "_",
// and the mark that ends a paragraph.
#pragma once

#include "afxstr.h"

#include <string>
#include <string_view>

class BrailleLine {
public:
    explicit BrailleLine(int width = 32);

    int Width() const { return static_cast<int>(m_cells.size()); }
    // The old character, or 0 when the index is outside the line or the character is not
    // braille ASCII (lower-case letters are taken as upper case); a refused cell stays.
    char16_t SetCell(int index, int character);
    // The character, or 0 outside the line.
    char16_t GetCell(int index) const;
    CString Text() const { return CString(m_cells); }
    const std::u16string& Cells() const { return m_cells; }
    // Sets the cells from the start of the text; cells after its end become spaces and
    // characters past the width are dropped. Returns the old text.
    CString SetText(std::u16string_view text);
    // Width (cells rebuilt as spaces when it differs), cells and mark of the other line.
    void CopyFrom(const BrailleLine& other);

    int Mark() const { return m_mark; }
    void SetMark(int mark) { m_mark = mark; }

    // Spaces over the whole width, mark 0.
    void Clear();
    // Only spaces in cells [from, to).
    bool IsBlank(int from, int to) const;
    bool IsBlank() const { return IsBlank(0, Width()); }
    // Cells [from, to) become spaces.
    void Blank(int from, int to);
    // Cells [from, to) take the other line's cells at the same places.
    void CopyCells(const BrailleLine& other, int from, int to);
    // Index of the last cell other than a space in [from, to), or -1.
    int LastNonSpace(int from, int to) const;
    // Spaces from 'from' up to the first other cell (to the end of the line when blank).
    int LeadingSpaces(int from) const;
    // Cells [from, to) as text.
    std::u16string Slice(int from, int to) const;
    // Deletes the cell at index; cells up to 'end' move one left and a space enters at end - 1.
    void DeleteCell(int index, int end);

private:
    std::u16string m_cells;
    int m_mark = 0;
};

// The text with one character inserted at index (clamped to its ends).
std::u16string WithInserted(std::u16string_view text, int index, char16_t character);
// The text with spaces removed at its end.
std::u16string TrimmedRight(std::u16string_view text);
