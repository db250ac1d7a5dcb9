// Search for a key (never across lines) and jumps to page references.
#include "BrailleBook.h"

#include <algorithm>

namespace {

// Lower-case letters and the signs after them as braille ASCII.
std::u16string SearchKey(std::u16string_view key)
{
    std::u16string out(key);
    for (char16_t& c : out)
        if (c >= 96 && c <= 127) c = static_cast<char16_t>(c - 32);
    return out;
}

} // namespace

// Forward: the first match from 'from'; backward: the last match ending before 'before'.
bool BrailleBook::FindOnLine(
    const std::u16string& key, int page, int line, int from, bool forward, int before)
{
    const BraillePage* p = Page(page);
    if (!p || line < 0 || line >= Lines()) return false;
    const std::u16string& cells = p->Line(line)->Cells();
    std::size_t at = std::u16string::npos;
    if (forward) {
        if (from >= 0 && from <= static_cast<int>(cells.size())) at = cells.find(key, from);
    } else {
        int last = std::min(before, static_cast<int>(cells.size())) - static_cast<int>(key.size());
        if (last >= 0) at = cells.rfind(key, last);
    }
    if (at == std::u16string::npos) return false;
    if (page != m_page) LoadPage(page);
    m_line = line;
    m_column = static_cast<int>(at);
    return true;
}

void BrailleBook::FindNext(std::u16string_view text, int column)
{
    std::u16string key = SearchKey(text);
    if (key.empty()) return;
    Position at = Here();
    m_column = column;
    NextCell();
    StorePage();
    if (FindOnLine(key, m_page, m_line, std::max(m_column, 0), true, 0)) return;
    int line = std::max(m_line + 1, 0);
    for (int page = m_page; page <= PageCount(); ++page, line = 0)
        for (; line < Lines(); ++line)
            if (FindOnLine(key, page, line, 0, true, 0)) return;
    Restore(at);
}

// Stepping back from column 0 reaches the end of the line before, which is then searched
// whole, so that a key at its very end is found.
void BrailleBook::FindPrevious(std::u16string_view text, int column)
{
    std::u16string key = SearchKey(text);
    if (key.empty()) return;
    Position at = Here();
    m_column = column;
    int before = column;
    if (column == 0) {
        PrevCell();
        if (m_line != at.line || m_page != at.page) before = Width();
    }
    StorePage();
    if (FindOnLine(key, m_page, m_line, 0, false, before)) return;
    int line = std::min(m_line - 1, Lines() - 1);
    for (int page = m_page; page >= 1; --page, line = Lines() - 1)
        for (; line >= 0; --line)
            if (FindOnLine(key, page, line, 0, false, Width())) return;
    Restore(at);
}

int BrailleBook::GoToPageReference(int column)
{
    m_column = column;
    const BrailleLine* line = CurrentLine();
    if (!line || line->GetCell(column) != u'#') return m_line;
    std::u16string reference = TrimmedRight(line->Slice(column, line->Width()));
    StorePage();
    std::size_t from = static_cast<std::size_t>(std::max(NumberColumn() - 5, 0));
    for (int p = 1; p <= PageCount(); ++p) {
        if (Page(p)->Line(0)->Cells().find(reference, from) == std::u16string::npos) continue;
        if (p != m_page) {
            LoadPage(p);
            m_line = FirstTextLine();
            m_column = m_work->Left();
        }
        break;
    }
    return m_line;
}
