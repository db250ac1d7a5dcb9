// Random editing sessions on random page sizes, driven by codes as the reader program sends
// them, keep the book whole.
#include "BookLibrary.h"
#include "tivtest.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <string>

namespace {

// Cells other than spaces on the text lines of every page.
long TextCells(BrailleBook& book)
{
    // Comes before the counting so that LineText sees the edits made on the current page. It is
    // also why the book cannot be passed as const.
    book.StorePage();
    long count = 0;
    for (int p = 1; p <= book.PageCount(); ++p)
        for (int l = book.FirstTextLine(); l < book.Lines(); ++l) {
            CString text = book.LineText(p, l);
            count
                += std::count_if(text.str().begin(), text.str().end(), [](char16_t c) { return c != u' '; });
        }
    return count;
}

// Collects every breach and does not stop at the first, so a failure shows the whole state. An
// empty string means the book is whole.
std::string Problems(const BrailleBook& book)
{
    std::string out;
    auto check = [&](const BraillePage& page, const std::string& where) {
        // Runs up to and including Lines(), one line further than the page shows, so that line
        // must keep its width and alphabet as well.
        for (int l = 0; l <= page.Lines(); ++l) {
            const std::u16string& cells = page.Line(l)->Cells();
            if (static_cast<int>(cells.size()) != book.Width()) out += where + " line width\n";
            for (char16_t c : cells)
                if (c < 0x20 || c > 0x5F) out += where + " cell outside braille ASCII\n";
        }
        if (!page.Spare().IsBlank()) out += where + " spare line not blank\n";
    };
    for (int p = 1; p <= book.PageCount(); ++p)
        check(*book.Page(p), "page " + std::to_string(p));
    check(book.Work(), "work page");
    if (book.PageCount() < 1) out += "no page\n";
    if (book.PageNumber() < 1 || book.PageNumber() > book.PageCount()) out += "page off the book\n";
    if (book.Line() < 0 || book.Line() >= book.Lines()) out += "line off the page\n";
    // The column may equal the width, which is the place behind the last cell, whereas the line
    // must stay below Lines().
    if (book.Column() < 0 || book.Column() > book.Width()) out += "column off the line\n";
    return out;
}

// Holds one library and draws its choices from the caller's generator, which must outlive it.
// Sessions share that generator, so the seed settles the whole run, and an added or removed Pick
// changes every step after it.
class Session {
public:
    explicit Session(std::mt19937& random)
        : m_random(random)
    {
        // Both numbers are set before LoadFile, and Book() is used only after it. Their low ends,
        // 8 and 2, make wrapping and page changes frequent.
        m_library.SetPosition(Pick(8, 40), 110);
        m_library.SetPosition(Pick(2, 12), 111);
        m_library.LoadFile(CString(), 78);
        if (Pick(0, 1)) m_library.SetPosition(1, 48);
    }

    BrailleBook& Book() { return *m_library.CurrentBook(); }

    // One step; returns what it did, and the change it must make to the text cells.
    std::string Step(long& change)
    {
        BrailleBook& book = Book();
        int column = book.Column();
        // Out of 100 steps about 45 type, 20 backspace, 7 break a line, 6 open one and 22 send
        // other codes. Only the first two may change the number of text cells.
        int kind = Pick(0, 99);
        // The page-number line has no wrap; its text may move into the text lines.
        change = book.Line() < book.FirstTextLine() ? Unchecked : 0;
        if (kind < 45) {
            static const char16_t kCells[] = u"ABCDEFGHIJ  4#7,3";
            // The index stops at 16, the last of the 17 characters, so the closing zero is not
            // drawn. The blank is listed twice and comes up more often; it adds nothing to the
            // count.
            char16_t c = kCells[Pick(0, 16)];
            if (change != Unchecked && c != u' ') change = 1;
            // Typing sends the line with the new cell already in it, while backspace below sends
            // the line unchanged and leaves the removal to the library.
            Edit(WithInserted(book.CurrentLineText().str(), column, c), column, 39);
            return std::string("type ") + static_cast<char>(c);
        }
        if (kind < 65) {
            const BrailleLine* line = book.CurrentLine();
            int right = book.Work().Right();
            // Within the margins the cell before the column goes, which costs one if it is not a
            // blank. Elsewhere the change stays 0, so whatever the library does there must not
            // lose text. The cell is read before Edit, which alters the line.
            if (change != Unchecked && column > book.Work().Left() && column <= right)
                change = line->GetCell(column - 1) != u' ' ? -1 : 0;
            Edit(book.CurrentLineText(), column, 7);
            return "backspace";
        }
        if (kind < 72) {
            int code = Pick(15, 16);
            Edit(book.CurrentLineText(), column, code);
            return "break " + std::to_string(code);
        }
        if (kind < 78) {
            Edit(CString(), column, Pick(0, 1) ? 17 : 63);
            return "open";
        }
        static const int kMoves[] = { 1, 2, 3, 4, 19, 20, 21, 22, 28, 68 };
        int code = kMoves[Pick(0, 9)];
        int value = 0;
        // Both ends lie outside the book, page 0 and one past the last, so the library has to cope
        // with page numbers that do not exist.
        if (code == 19) value = Pick(0, book.PageCount() + 1);
        if (code == 20 || code == 28) value = Pick(0, book.Lines() - 1);
        if (code == 21 || code == 22) value = Pick(0, 1) ? -1 : Pick(0, book.Lines() - 1);
        if (code == 68) value = Pick(0, 3) == 0;
        m_library.SetPosition(value, code);
        return "code " + std::to_string(code) + " " + std::to_string(value);
    }

    // Far beyond any real change, which is -1, 0 or 1, so it cannot be mistaken for one.
    static constexpr long Unchecked = 1000000;

private:
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }
    void Edit(const CString& text, int value, int code) { m_library.EditLine(text, value, code); }

    std::mt19937& m_random;
    BookLibrary m_library;
};

TEST(BookProperty, EditingKeepsEveryLineWholeAndNoTextIsLost)
{
    std::mt19937 random(tiv::test::Seed());
    for (int session = 0; session < 150; ++session) {
        Session s(random);
        // The trail lists the page size and all steps so far, so a failure message is enough to
        // replay the session by hand.
        std::string trail
            = "width " + std::to_string(s.Book().Width()) + " lines " + std::to_string(s.Book().Lines());
        for (int step = 0; step < 250; ++step) {
            // Must be counted before Step, which edits the same book. Steps begun on the
            // page-number line skip the count afterwards, but the checks on the book's shape still
            // apply to them.
            long before = TextCells(s.Book());
            long change = 0;
            trail += ", " + s.Step(change);
            std::string problems = Problems(s.Book());
            ASSERT_EQ(problems, "") << trail;
            if (change != Session::Unchecked) {
                ASSERT_EQ(TextCells(s.Book()), before + change) << trail;
            }
        }
    }
}

} // namespace
