/*
 * Owns the pages of a book and gives checked access to their lines, marks and breaks. Index 0 of
 * the page list is a hidden anchor, so page n sits at index n and the count is the list size less
 * one. Line access goes through FindLine and page access through Page, which turn bad numbers into
 * null. Appending also numbers the page, from the page before it.
 */
#include "BookDocument.h"

#include "PageNumbers.h"

BookDocument::BookDocument(int width, int lines)
    : m_width(width)
    , m_lines(lines)
    , m_numbering(lines > 1 ? 1 : 0)
    , m_numberColumn(width - 5)
{
}

BookDocument::BookDocument(int width, int lines, int pages)
    : BookDocument(width, lines)
{
    // With pages at 0 or less the loop never runs, so not even the anchor is made and PageCount
    // stays -1.
    for (int i = 0; i < pages; ++i)
        AppendPage();
}

BookDocument::BookDocument(const BookDocument& other)
    : BookDocument(other.m_width, other.m_lines)
{
    if (other.m_pages.empty()) return;
    m_pages.reserve(other.m_pages.size());
    // Copies the anchor too, which keeps the indexes equal to the page numbers. Nothing is
    // renumbered.
    for (const auto& page : other.m_pages)
        m_pages.push_back(std::make_unique<BraillePage>(*page));
    m_name = other.m_name;
    m_rememberedPage = other.m_rememberedPage;
    m_rememberedLine = other.m_rememberedLine;
}

BookDocument::~BookDocument() = default;

int BookDocument::PageCount() const
{
    return m_pages.empty() ? -1 : static_cast<int>(m_pages.size()) - 1;
}

BraillePage* BookDocument::Page(int number)
{
    return number >= 1 && number <= PageCount() ? m_pages[number].get() : nullptr;
}

const BraillePage* BookDocument::Page(int number) const
{
    return number >= 1 && number <= PageCount() ? m_pages[number].get() : nullptr;
}

BraillePage& BookDocument::AppendPage()
{
    // The first append adds two pages, taking PageCount from -1 to 1.
    if (m_pages.empty()) m_pages.push_back(std::make_unique<BraillePage>(m_width, m_lines));
    m_pages.push_back(std::make_unique<BraillePage>(m_width, m_lines));
    NumberPage(PageCount());
    return *m_pages.back();
}

void BookDocument::DropLastPage()
{
    // Dropping the only page leaves the anchor, so the count becomes 0, not -1.
    if (PageCount() > 0) m_pages.pop_back();
}

void BookDocument::NumberPage(int number)
{
    BraillePage* page = Page(number);
    if (!m_numbering || !page || page->Lines() < 1) return;
    if (number == 1) {
        pgmt::WriteFirstPageNumber(*page->Line(0), m_numberColumn);
        return;
    }
    pgmt::NumberFromPrevious(*Page(number - 1)->Line(0), *page->Line(0), m_numberColumn);
}

const BrailleLine* BookDocument::FindLine(int page, int line) const
{
    const BraillePage* p = Page(page);
    return p && line >= 0 && line < p->Lines() ? p->Line(line) : nullptr;
}

BrailleLine* BookDocument::FindLine(int page, int line)
{
    BraillePage* p = Page(page);
    // Page numbers start at 1 but lines at 0, hence the different lower bounds.
    return p && line >= 0 && line < p->Lines() ? p->Line(line) : nullptr;
}

CString BookDocument::LineText(int page, int line) const
{
    const BrailleLine* l = FindLine(page, line);
    return l ? l->Text() : CString();
}

CString BookDocument::SetLineText(int page, int line, const CString& text)
{
    BrailleLine* l = FindLine(page, line);
    return l ? l->SetText(text.str()) : CString();
}

int BookDocument::LineMark(int page, int line) const
{
    const BrailleLine* l = FindLine(page, line);
    return l ? l->Mark() : -1;
}

int BookDocument::SetLineMark(int page, int line, int mark)
{
    BrailleLine* l = FindLine(page, line);
    if (!l) return -1;
    int old = l->Mark();
    // Any non-zero mark is stored as 1.
    l->SetMark(mark ? 1 : 0);
    return old;
}

int BookDocument::PageBreak(int page) const
{
    const BraillePage* p = Page(page);
    return p ? p->PageBreak() : -1;
}

int BookDocument::SetPageBreak(int page, int flag)
{
    BraillePage* p = Page(page);
    if (!p) return -1;
    int old = p->PageBreak();
    p->SetPageBreak(flag ? 1 : 0);
    return old;
}

void BookDocument::Remember(int page, int line)
{
    m_rememberedPage = page;
    m_rememberedLine = line;
}
