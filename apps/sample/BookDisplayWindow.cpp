// The braille display window of a book line: which part of the line shows, the moves of the
// window keys, the status cells and the routing keys over them.
#include <algorithm>
#include <utility>

#include "BookSession.h"
#include "pgmtdll.h"

namespace {

// These request numbers share one range with the LINE_ codes: DisplayLine turns the two window
// moves into line requests where it can and hands the rest to pgmt_getline.
constexpr int kWindowLeft = 23;
constexpr int kWindowRight = 24;
constexpr int kNextLine = 12;
constexpr int kPreviousLine = 13;
constexpr int kNextPage = 21;
constexpr int kPreviousPage = 22;
constexpr int kToggleScrollPages = 112;

} // namespace

int BookSession::SetDisplayWidth(int cells)
{
    // Two widths are possible: a request of 20 cells or more gives 32, a smaller one 18. The
    // window arithmetic below divides by this value, so it must stay above zero.
    m_displayWidth = cells >= 20 ? 32 : 18;
    return m_displayWidth;
}

int BookSession::SetStatusMode(int mode)
{
    return std::exchange(m_statusMode, mode);
}

int BookSession::MapScrollRequest(int request)
{
    // While m_scrollPages is 0, line and page requests trade places: 21 becomes 12 and 12 becomes
    // 21. Otherwise they pass unchanged. The toggle itself comes back as it went in.
    if (request == kToggleScrollPages) {
        m_scrollPages = m_scrollPages ? 0 : 1;
        return request;
    }
    if (m_scrollPages) return request;
    switch (request) {
    case kNextPage:
        return kNextLine;
    case kPreviousPage:
        return kPreviousLine;
    case kNextLine:
        return kNextPage;
    case kPreviousLine:
        return kPreviousPage;
    default:
        return request;
    }
}

CString BookSession::DisplayLine(int request)
{
    if (request == LINE_CURRENT + 1) return pgmt_getline(LINE_CURRENT);
    const int width = Position(POS_WIDTH);
    const int cells = m_displayWidth;
    if (width <= 0) return CString(u' ', cells);
    // The column may equal the width, meaning the cursor stands just past the last cell; for
    // window moves it counts as the last cell.
    const int column = Position(POS_COLUMN);
    if (cells < width) {
        const int c = column == width ? width - 1 : column;
        // With width 40, 18 cells and column 20, a left move goes to column 2 of the same line. A
        // further one has no window left, so the cursor goes to column 39 and the previous line is
        // asked for.
        if (request == kWindowLeft) {
            SetPosition(c >= cells ? c - cells : width - 1, POS_COLUMN);
            request = c >= cells ? LINE_CURRENT : kPreviousLine;
        } else if (request == kWindowRight) {
            // Window numbers are compared, not columns. With width 40 and 18 cells, column 20
            // moves to 38; from there the next line is asked for and the cursor keeps its place in
            // the window, 38 % 18 = 2.
            const bool inLine = c / cells < (width - 1) / cells;
            SetPosition(inLine ? std::min(c + cells, width - 1) : c % cells, POS_COLUMN);
            request = inLine ? LINE_CURRENT : kNextLine;
        }
    }
    int e = Position(POS_COLUMN);
    CString text;
    if (request != LINE_CURRENT) {
        if (e >= width) {
            SetPosition(width - 1, POS_COLUMN);
            e = width - 1;
        }
        text = pgmt_getline(request == kNextLine && !IsEditable() ? LINE_NEXT_NONBLANK : request);
        // A page move puts the cursor at the margin: the window follows it.
        if (request == kNextPage || request == kPreviousPage)
            e = std::clamp(Position(POS_COLUMN), 0, width - 1);
    } else {
        text = pgmt_getline(LINE_CURRENT);
        // A cursor past the end of a line that fills its windows exactly would start an empty
        // window. With width 36, 18 cells and column 36, the text is shifted left by one and e
        // becomes 35, so the last window ends in a blank cell for the cursor.
        if (e == width && width % cells == 0) {
            text = text.Mid(1) + u" ";
            --e;
        }
    }
    const int start = cells * (e / cells);
    const int length = std::max(0, std::min(cells, width - start));
    CString window = text.Mid(start, length);
    while (window.GetLength() < cells)
        window += u' ';

    // The position is read again because the line request may have moved the cursor since e was
    // taken.
    int now = Position(POS_COLUMN);
    if (now == width) now = width - 1;
    // Status text overwrites cells instead of adding them, so the window keeps its length.
    auto put = [&window, cells](const CString& status, bool atEnd) {
        const int n = std::min(status.GetLength(), cells);
        const int at = atEnd ? cells - n : 0;
        for (int i = 0; i < n; ++i)
            window.SetAt(at + i, status[i]);
    };
    switch (m_statusMode) {
    case 0:
        // The three-cell number appears only when at least four cells are free, which keeps a
        // blank between it and the text.
        if (length < cells - 3) put(u"#" + LetterNumber(Position(POS_LINE), 2), true);
        break;
    case 1:
        if (now / cells == 0) put(StatusText(), false);
        break;
    case 2:
        if (now / cells == (width - 1) / cells) put(StatusText(), true);
        break;
    case 3:
        put(Position(POS_PARAGRAPH_END) == 1 ? u"_R" : u"_=", true);
        break;
    default:
        break;
    }
    return window;
}

CString BookSession::StatusText() const
{
    return u"#" + DigitNumber(Position(POS_PAGE), 0) + LetterNumber(Position(POS_LINE), 2);
}

int BookSession::CursorInWindow() const
{
    const int width = Position(POS_WIDTH);
    int column = Position(POS_COLUMN);
    // DisplayLine moves a cursor past the end in the same way; both must agree or the cursor shows
    // in the wrong cell.
    if (column == width) column = width - 1;
    return m_displayWidth > 0 && column >= 0 ? column % m_displayWidth : 0;
}

int BookSession::WindowStart() const
{
    const int width = Position(POS_WIDTH);
    int column = Position(POS_COLUMN);
    if (column == width) column = width - 1;
    return column < 0 ? 0 : m_displayWidth * (column / m_displayWidth);
}

int BookSession::RouteCursor(int cell)
{
    // A key over the blank cells after the text lands on the last cell: width 40, window start 36
    // and cell 10 give 39.
    const int column = std::min(WindowStart() + cell, Position(POS_WIDTH) - 1);
    SetPosition(column, POS_COLUMN);
    return column;
}

bool BookSession::RouteStatusCell(int cell)
{
    const int width = Position(POS_WIDTH);
    const int cells = m_displayWidth;
    if (width <= 0) return false;
    // A remainder of 0 means that the last window is full of text, so status cells there lie over
    // text. In modes 0 and 1 such keys are left to move the cursor.
    const int r = width % cells;
    const int a = WindowStart() + cell;
    if ((m_statusMode == 0 || m_statusMode == 1) && r == 0) return false;
    // With width 40, 18 cells and window start 36, cell 17 is column 53: past the text, and 54 %
    // 18 = 0 makes it the last cell of the window.
    const bool lastCell = (r == 0 && a == width - 1) || (a >= width && (a + 1) % cells == 0);
    const bool markCell
        = m_statusMode == 3 && ((r == 0 && a == width - 2) || (a >= width && (a + 2) % cells == 0));
    if (!lastCell && !markCell) return false;
    // The mark cell turns the paragraph end on or off. The last cell leads from mode 2 to 3 and
    // from the other modes to 2, so modes 0 and 1 are not reached again from here.
    if (markCell)
        SetPosition(Position(POS_PARAGRAPH_END) == 1 ? 0 : 1, POS_PARAGRAPH_END);
    else
        m_statusMode = m_statusMode == 2 ? 3 : 2;
    return true;
}
