// Cursor moves by cell, line and text line. The margins here are the book's (positions 69
// and 70); they reach the work page at the next page load.
#include "BrailleBook.h"

namespace {

// The line's text inside the margins reaches the last cell before the right margin.
bool EndsAt(const BrailleLine* line, int right)
{
    // With the right margin at 32, the text must reach column 31. A margin of 0 is refused, as
    // right - 1 would be -1 and no column.
    return line && right >= 1 && line->LastNonSpace(0, right) == right - 1;
}

} // namespace

void BrailleBook::LineDown()
{
    if (m_line < Lines() - 1) {
        // On the last line of the last page neither branch applies and the cursor stays, which
        // NextNonBlankLine has to allow for.
        ++m_line;
    } else if (m_page < PageCount()) {
        NextPage();
        m_line = FirstTextLine();
    }
}

void BrailleBook::LineUp()
{
    if (m_line > 0) {
        --m_line;
    } else if (m_page > 1 || m_line < 0) {
        PrevPage();
        m_line = Lines() - 1;
    }
}

void BrailleBook::NextTextLine()
{
    if (m_line < LastTextLine(m_line)) {
        ++m_line;
    } else {
        NextPage();
        m_line = FirstTextLine();
    }
    m_column = m_left;
}

void BrailleBook::PrevTextLine()
{
    if (m_line > FirstTextLine()) {
        --m_line;
    } else if (m_page == 1) {
        // At the first text line of the book the column is left alone too.
        return;
    } else {
        PrevPage();
        m_line = LastTextLine(FirstTextLine());
    }
    // Read after the move, so it is the end of the line reached.
    m_column = EndColumn();
}

void BrailleBook::NextCell()
{
    if (m_column < m_right - 1) {
        ++m_column;
        return;
    }
    // With margins 0 and 32, column 31 goes to column 0 of the next line. On the book's last line
    // only the column goes back.
    m_column = m_left;
    LineDown();
}

// True means the move is finished, including at the very start of the book, where nothing moves.
// False tells the caller to go up a line.
bool BrailleBook::BackWithinLine()
{
    if (m_column <= m_left && m_line == 0 && m_page == 1) return true;
    if (m_column <= m_left) return false;
    --m_column;
    return true;
}

void BrailleBook::PrevCell()
{
    if (BackWithinLine()) return;
    m_column = m_right - 1;
    LineUp();
}

void BrailleBook::CursorRight()
{
    if (m_column < m_right - 1) {
        // A line filled to the margin gets one extra stop behind its last cell: with the margin at
        // 32, column 31 goes to 32 and only then to the next line.
        ++m_column;
    } else if (m_column == m_right - 1 && EndsAt(CurrentLine(), m_right)) {
        m_column = m_right;
    } else {
        m_column = m_left;
        LineDown();
    }
}

void BrailleBook::CursorLeft()
{
    if (BackWithinLine()) return;
    // Must come before the EndsAt test, which looks at the line reached.
    LineUp();
    m_column = EndsAt(CurrentLine(), m_right) ? m_right : m_right - 1;
}

void BrailleBook::NextLine()
{
    if (m_line >= 0 && m_line < FirstTextLine()) {
        ++m_line;
        return;
    }
    // Taken before the move, because NextTextLine always ends at the left margin or leaves the
    // column there.
    bool atLeft = m_column == m_left;
    NextTextLine();
    const BrailleLine* reached = CurrentLine();
    // A move must not change a read-only book.
    if (m_editable && atLeft && reached && reached->LeadingSpaces(m_left) < 2) OpenLine(m_line);
}

void BrailleBook::NextNonBlankLine()
{
    for (;;) {
        Position before = Here();
        LineDown();
        const BrailleLine* line = CurrentLine();
        if (line && !line->IsBlank()) return;
        if (m_line == Lines() - 1 && m_page == PageCount()) return;
        // Without this test a LineDown that cannot move would loop forever.
        if (m_line == before.line && m_page == before.page) return;
    }
}

int BrailleBook::EndColumn() const
{
    const BrailleLine* line = CurrentLine();
    if (!line) return 0;
    return line->LastNonSpace(m_work->Left(), m_work->Right()) + 1;
}

int BrailleBook::LastLine() const
{
    for (int i = Lines() - 1; i >= 1; --i)
        if (!m_work->Line(i)->IsBlank()) return i;
    return 0;
}
