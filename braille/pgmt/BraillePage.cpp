/*
 * Keeps a page as rows of lines plus one spare row behind the last, reached at index Lines().
 * WorkPage adds margins whose setters check each against the other, so the order in which they are
 * set matters.
 */
#include "BraillePage.h"

#include <algorithm>
#include <utility>

BraillePage::BraillePage(int width, int lines)
    : m_width(std::max(width, 0))
    , m_lineCount(std::max(lines, 0))
    , m_rows(static_cast<std::size_t>(m_lineCount) + 1, BrailleLine(m_width))
{
}

BrailleLine* BraillePage::Line(int index)
{
    return index >= 0 && index <= m_lineCount ? &m_rows[index] : nullptr;
}

const BrailleLine* BraillePage::Line(int index) const
{
    return index >= 0 && index <= m_lineCount ? &m_rows[index] : nullptr;
}

void BraillePage::CopyFrom(const BraillePage& other)
{
    int shared = std::min(m_lineCount, other.m_lineCount);
    for (int i = 0; i <= shared; ++i)
        m_rows[i].CopyFrom(other.m_rows[i]);
    m_pageBreak = other.m_pageBreak;
}

void BraillePage::SwapContent(BraillePage& other, int from, int to)
{
    from = std::max(from, 0);
    to = std::min({ to, m_lineCount, other.m_lineCount });
    for (int i = from; i <= to; ++i)
        std::swap(m_rows[i], other.m_rows[i]);
    // The flag is swapped even when the line range is empty.
    std::swap(m_pageBreak, other.m_pageBreak);
}

void BraillePage::ClearLines(int from, int to)
{
    from = std::max(from, 0);
    // An end of Lines() leaves the spare line alone; Lines() + 1 includes it.
    to = std::min(to, m_lineCount + 1);
    for (int i = from; i < to; ++i)
        m_rows[i].Clear();
}

bool BraillePage::LinesBlank(int from, int to) const
{
    from = std::max(from, 0);
    to = std::min(to, m_lineCount + 1);
    for (int i = from; i < to; ++i)
        if (!m_rows[i].IsBlank()) return false;
    return true;
}

WorkPage::WorkPage(int width, int lines)
    : BraillePage(width, lines)
    , m_right(Width())
{
}

bool WorkPage::SetLeft(int left)
{
    // With right at 32, left 24 is taken and 25 refused. On a line under 8 cells both setters
    // refuse everything, so the margins stay at 0 and the width.
    if (left < 0 || left > m_right - 8) return false;
    m_left = left;
    return true;
}

bool WorkPage::SetRight(int right)
{
    if (right < m_left + 8 || right > Width()) return false;
    m_right = right;
    return true;
}
