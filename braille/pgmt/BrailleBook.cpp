/*
 * Reading and editing happen on a work page, a copy of one page of the book: LoadPage copies a
 * page in, StorePage copies it back. NextPage, PrevPage and MoveTo store before they load, because
 * loading overwrites the copy along with any edits not yet stored.
 */
#include "BrailleBook.h"

#include <algorithm>

namespace {

constexpr std::u16string_view kMarkerLine = u"3333333 @N3 3333333";

const BookDocument& BlankDocument()
{
    static const BookDocument blank(32, 22, 1);
    return blank;
}

} // namespace

BrailleBook::BrailleBook(const BookDocument* document, int startPage)
    : BookDocument(document ? *document : BlankDocument())
    , m_right(Width())
{
    // LoadPage turns a number below 1 into the last page, so a low start page is raised to 1
    // first.
    LoadPage(std::max(startPage, 1));
    m_column = 0;
    m_line = std::min(1, Lines() - 1);
}

BrailleBook::~BrailleBook() = default;

BrailleLine* BrailleBook::CurrentLine()
{
    // The bound leaves out the spare line, which the work page would return for index Lines().
    return m_line >= 0 && m_line < Lines() ? m_work->Line(m_line) : nullptr;
}

const BrailleLine* BrailleBook::CurrentLine() const
{
    return m_line >= 0 && m_line < Lines() ? m_work->Line(m_line) : nullptr;
}

CString BrailleBook::CurrentLineText() const
{
    const BrailleLine* line = CurrentLine();
    return line ? line->Text() : CString();
}

bool BrailleBook::CursorOnPage() const
{
    return CurrentLine() && m_column >= 0 && m_column <= Width();
}

void BrailleBook::LoadPage(int number)
{
    if (!m_work) m_work = std::make_unique<WorkPage>(Width(), Lines());
    if (PageCount() < 1) AppendPage();
    if (number < 1 || number > PageCount()) number = PageCount();
    m_work->CopyFrom(*Page(number));
    OfferMargins();
    m_page = number;
}

// Left, right and left again, so that any pair that passes the rules is reached whatever
// the margins were.
void BrailleBook::OfferMargins()
{
    // With margins 0 and 10 on the work page and 20 and 32 wanted, left 20 is refused at first,
    // right 32 is taken, then left 20 passes.
    m_work->SetLeft(m_left);
    m_work->SetRight(m_right);
    m_work->SetLeft(m_left);
}

void BrailleBook::StorePage()
{
    while (PageCount() < m_page)
        AppendPage();
    Page(m_page)->CopyFrom(*m_work);
}

void BrailleBook::NextPage()
{
    StorePage();
    // Without the new page, LoadPage would fall back to the last page and the move would go
    // nowhere.
    if (m_page == PageCount()) AppendPage();
    LoadPage(m_page + 1);
}

void BrailleBook::PrevPage()
{
    StorePage();
    if (m_page > 1) --m_page;
    LoadPage(m_page);
}

int BrailleBook::LastTextLine(int from) const
{
    int marker = -1;
    for (int i = std::max(from, 0); i < Lines(); ++i)
        if (m_work->Line(i)->Cells().find(kMarkerLine) != std::u16string::npos) marker = i;
    int last = marker > 0 ? marker - 1 : Lines() - 1;
    return std::max(last, from);
}

void BrailleBook::MoveTo(int page, int line, int column)
{
    if (page != m_page) {
        StorePage();
        LoadPage(page);
    }
    m_line = line;
    m_column = column;
}
