// A page of braille lines, and the working copy of the current page with its margins.
#pragma once

#include "BrailleLine.h"

#include <vector>

// Lines 0..lines-1 are the page; line 'lines' is the spare line, which holds a line only
// while text flows over the page's end, and is blank between operations.
class BraillePage {
public:
    BraillePage(int width = 32, int lines = 22);

    int Width() const { return m_width; }
    int Lines() const { return m_lineCount; }
    int PageBreak() const { return m_pageBreak; }
    void SetPageBreak(int flag) { m_pageBreak = flag; }

    // Line 0..lines (the spare line), or null.
    BrailleLine* Line(int index);
    const BrailleLine* Line(int index) const;
    BrailleLine& Spare() { return m_rows[m_lineCount]; }
    const BrailleLine& Spare() const { return m_rows[m_lineCount]; }

    // Lines, marks and flag of the other page of the same geometry.
    void CopyFrom(const BraillePage& other);
    // Lines [from, to] (marks included) and the flag trade places with the other page's.
    void SwapContent(BraillePage& other, int from, int to);
    // Lines [from, to) become spaces with mark 0.
    void ClearLines(int from, int to);
    // Lines [from, to) hold only spaces over the whole width.
    bool LinesBlank(int from, int to) const;

private:
    int m_width;
    int m_lineCount;
    int m_pageBreak = 0;
    std::vector<BrailleLine> m_rows;
};

// The copy of the current page on which reading and editing happen. A margin is taken only
// when it leaves at least 8 cells between the margins inside the line.
class WorkPage : public BraillePage {
public:
    WorkPage(int width, int lines);

    int Left() const { return m_left; }
    int Right() const { return m_right; }
    bool SetLeft(int left);
    bool SetRight(int right);

private:
    int m_left = 0;
    int m_right;
};
