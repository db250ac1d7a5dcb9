// Opening and deleting lines with text flowing over page ends, and inserting, deleting,
// trimming and renumbering pages.
#include "BrailleBook.h"

#include "PageNumbers.h"

#include <algorithm>

bool BrailleBook::SpareBlank() const
{
    return m_work->Spare().IsBlank(m_work->Left(), m_work->Right());
}

void BrailleBook::ShiftDown(int from, int searchFrom)
{
    int last = std::max(LastTextLine(searchFrom), from);
    int left = m_work->Left();
    int right = m_work->Right();
    m_work->Spare().CopyFrom(*m_work->Line(last));
    for (int i = last; i > from; --i) {
        BrailleLine& line = *m_work->Line(i);
        const BrailleLine& above = *m_work->Line(i - 1);
        line.CopyCells(above, left, right);
        line.SetMark(above.Mark());
    }
    m_work->Line(from)->Blank(left, right);
    m_work->Line(from)->SetMark(0);
}

void BrailleBook::ShiftUp(int from, const BrailleLine& incoming)
{
    int last = std::max(LastTextLine(from), from);
    int left = m_work->Left();
    int right = m_work->Right();
    for (int i = from; i < last; ++i) {
        BrailleLine& line = *m_work->Line(i);
        const BrailleLine& below = *m_work->Line(i + 1);
        line.CopyCells(below, left, right);
        line.SetMark(below.Mark());
    }
    m_work->Line(last)->SetText(incoming.Cells());
    m_work->Line(last)->SetMark(incoming.Mark());
}

// The line pushed off a page opens a line at the first text line of the next one, and so on
// until a page has room. The pushed-off line keeps its paragraph-end mark. Text never flows
// out of a page with the page-break flag: a new page is put after it instead, and takes
// the flag.
void BrailleBook::OpenLine(int line)
{
    if (line < 0 || line >= Lines()) return;
    ShiftDown(line, line);
    if (SpareBlank()) {
        m_work->Spare().Clear();
        return;
    }
    Position at = Here();
    while (!SpareBlank()) {
        BrailleLine carried = m_work->Spare();
        m_work->Spare().Clear();
        bool pageBreak = m_work->PageBreak() != 0;
        NextPage();
        if (pageBreak) {
            Page(m_page - 1)->SetPageBreak(0);
            InsertPage();
            m_work->SetPageBreak(1);
        }
        ShiftDown(FirstTextLine(), line);
        m_work->Line(FirstTextLine())->CopyFrom(carried);
    }
    m_work->Spare().Clear();
    StorePage();
    Restore(at);
}

// The lines after 'line' move up; each page's last text line takes the first text line of
// the next page, up to the last page or a page with the page-break flag.
void BrailleBook::DeleteLine(int line)
{
    if (line < 0 || line >= Lines()) return;
    Position at = Here();
    int from = line;
    while (m_page < PageCount() && !m_work->PageBreak()) {
        BrailleLine incoming = *Page(m_page + 1)->Line(FirstTextLine());
        ShiftUp(from, incoming);
        NextPage();
        from = FirstTextLine();
    }
    ShiftUp(from, BrailleLine(Width()));
    StorePage();
    Restore(at);
}

// Pages page..n move one page on (each keeps its own line 0 while numbering is on); the
// current page becomes blank and keeps its flag.
int BrailleBook::InsertPage()
{
    StorePage();
    int count = PageCount();
    AppendPage();
    int first = FirstTextLine();
    int flag = Page(m_page)->PageBreak();
    for (int p = count; p >= m_page; --p)
        Page(p)->SwapContent(*Page(p + 1), first, Lines());
    Page(m_page)->SetPageBreak(flag);
    LoadPage(m_page);
    m_work->ClearLines(first, Lines());
    m_line = first;
    return PageCount();
}

int BrailleBook::DeletePage()
{
    StorePage();
    int first = FirstTextLine();
    if (PageCount() == 1) {
        m_work->ClearLines(first, Lines());
    } else {
        if (m_page == PageCount()) {
            --m_page;
        } else {
            for (int p = m_page; p < PageCount(); ++p)
                Page(p)->SwapContent(*Page(p + 1), first, Lines());
        }
        DropLastPage();
        LoadPage(m_page);
    }
    m_line = first;
    m_column = m_left;
    return PageCount();
}

int BrailleBook::TrimBlankPages()
{
    Position at = Here();
    StorePage();
    int dropped = 0;
    while (PageCount() > 1 && Page(PageCount())->LinesBlank(FirstTextLine(), Lines())) {
        DropLastPage();
        ++dropped;
    }
    LoadPage(std::min(at.page, PageCount()));
    m_line = at.line;
    m_column = at.column;
    return dropped;
}

void BrailleBook::Renumber()
{
    if (!Numbering()) return;
    StorePage();
    for (int p = m_page + 1; p <= PageCount(); ++p) {
        BrailleLine& line0 = *Page(p)->Line(0);
        line0.Blank(NumberColumn(), line0.Width());
        NumberPage(p);
    }
    LoadPage(m_page);
}
