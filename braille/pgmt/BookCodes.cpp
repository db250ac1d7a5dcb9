// The position, line and edit codes of a book, each a row of a table of small handlers.
#include "BrailleBook.h"

#include "CodeTable.h"
#include "LineEditor.h"

#include <span>
#include <utility>

// Maps numeric codes to handlers through static tables, so that GetPosition, SetPosition, GetLine
// and Edit each come down to a lookup and a call. The position, line and edit tables are separate
// number spaces: code 1 is CursorLeft when set as a position but PrevCell as a line code. The
// class reaches straight into BrailleBook's fields, and its handlers keep no state of their own.
class BookCodes {
public:
    using Getter = int (*)(BrailleBook&);
    using Setter = int (*)(BrailleBook&, int value);
    // A null get or set marks a code that works in one direction only; GetPosition or SetPosition
    // then answers -1 without touching the book.
    struct PositionCode {
        int code;
        Getter get;
        Setter set;
    };
    using Move = void (*)(BrailleBook&);
    struct LineCode {
        int code;
        Move move;
    };
    using Editor = bool (*)(BrailleBook&, const CString& text, int value);
    struct EditCode {
        int code;
        Editor edit;
        bool counted; // adds one to the edit count when it changed the book
        bool atCursor; // needs the cursor on the page
    };

    static const PositionCode* FindPosition(int code);
    static const LineCode* FindLine(int code);
    static const EditCode* FindEdit(int code);

private:
    static std::span<const PositionCode> Positions();
    static std::span<const PositionCode> Settings();
    static std::span<const LineCode> Lines();
    static std::span<const EditCode> Edits();

    // Runs a move and returns the value the field had before.
    template <class Field, class Action> static int Old(BrailleBook& b, Field field, Action action)
    {
        // Read before the action runs, because the action usually changes this very field. A
        // caller can compare the result with the new position to see whether the cursor moved.
        int old = b.*field;
        action(b);
        return old;
    }
    template <class Field> static int Swap(BrailleBook& b, Field field, int value)
    {
        return std::exchange(b.*field, value);
    }
    static int Flag(BrailleBook& b, bool BrailleBook::*field, bool on)
    {
        return std::exchange(b.*field, on) ? 1 : 0;
    }
    // The line is assigned after LoadPage, so it holds whatever the load does to the cursor. It is
    // not checked against the page here, and neither is the page number.
    static void ToPage(BrailleBook& b, int page, int line)
    {
        b.StorePage();
        b.LoadPage(page);
        b.m_line = line;
    }
    // A negative line asks for the first text line, which depends on the numbering; 0 or more is
    // taken as it is. The column goes to the left margin either way.
    static void ToTextStart(BrailleBook& b, int line)
    {
        b.m_line = line < 0 ? b.FirstTextLine() : line;
        b.m_column = b.m_left;
    }
    static int SetNumberColumn(BrailleBook& b, int value);
    static int SetMark(BrailleBook& b, int value);
};

// What the value means depends on the row: a column for 5 and 17, a page for 19, a line for 10,
// 20, 21, 22 and 28. Rows that need no value ignore it. The table is static because the Find
// methods return pointers into it.
std::span<const BookCodes::PositionCode> BookCodes::Positions()
{
    using B = BrailleBook;
    static const PositionCode table[] = {
        { 1, nullptr, [](B& b, int) { return Old(b, &B::m_column, [](B& b) { b.CursorLeft(); }); } },
        { 2, nullptr, [](B& b, int) { return Old(b, &B::m_column, [](B& b) { b.CursorRight(); }); } },
        { 3, nullptr, [](B& b, int) { return Old(b, &B::m_line, [](B& b) { b.LineUp(); }); } },
        { 4, nullptr, [](B& b, int) { return Old(b, &B::m_line, [](B& b) { b.LineDown(); }); } },
        { 5, [](B& b) { return b.m_column; }, [](B& b, int v) { return Swap(b, &B::m_column, v); } },
        { 6, [](B& b) { return b.EndColumn(); },
            [](B& b, int) { return Swap(b, &B::m_column, b.EndColumn()); } },
        { 8, nullptr, [](B& b, int) { return Swap(b, &B::m_line, b.FirstTextLine()); } },
        { 9, nullptr, [](B& b, int) { return Swap(b, &B::m_line, b.LastLine()); } },
        { 10, [](B& b) { return b.m_line; }, [](B& b, int v) { return Swap(b, &B::m_line, v); } },
        { 17, nullptr,
            [](B& b, int v) {
                // Code 17 returns the line it left. The column is set after NextLine, so it wins
                // over any column NextLine chose: with a left margin of 2, a value of -1 gives
                // column 2 and a value of 5 gives column 5.
                int old = b.m_line;
                b.NextLine();
                b.m_column = v < 0 ? b.m_left : v;
                return old;
            } },
        { 19, [](B& b) { return b.m_page; },
            [](B& b, int v) { return Old(b, &B::m_page, [v](B& b) { ToPage(b, v, b.m_line); }); } },
        { 20, nullptr, [](B& b, int v) { return Old(b, &B::m_page, [v](B& b) { ToPage(b, 1, v); }); } },
        { 21, nullptr,
            [](B& b, int v) {
                // Unlike the other page codes, 21 and 22 return -1 even when they ran, so the
                // result tells nothing about whether the page changed.
                b.NextPage();
                ToTextStart(b, v);
                return -1;
            } },
        { 22, nullptr,
            [](B& b, int v) {
                b.PrevPage();
                ToTextStart(b, v);
                return -1;
            } },
        { 26, [](B& b) { return b.Width(); }, nullptr },
        { 27, [](B& b) { return b.Lines(); }, nullptr },
        { 28, [](B& b) { return b.PageCount(); },
            [](B& b, int v) { return Old(b, &B::m_page, [v](B& b) { ToPage(b, b.PageCount(), v); }); } },
    };
    return table;
}

// Searched after Positions(), so a code present in both tables would be answered there and its row
// here would never run. The two sets are disjoint now: positions end at 28 and settings begin at
// 34.
std::span<const BookCodes::PositionCode> BookCodes::Settings()
{
    using B = BrailleBook;
    static const PositionCode table[] = {
        { 34, [](B& b) { return b.m_editable ? 1 : 0; }, nullptr },
        { 35, nullptr, [](B& b, int) { return Flag(b, &B::m_editable, false); } },
        { 36, nullptr, [](B& b, int) { return Flag(b, &B::m_editable, true); } },
        { 37, [](B& b) { return b.m_editCount; }, nullptr },
        { 38, nullptr,
            [](B& b, int) {
                // Returns 0, not the count that was cleared; code 37 has to be read first if the
                // old count matters.
                b.m_editCount = 0;
                return 0;
            } },
        { 45, [](B& b) { return b.Numbering(); },
            [](B& b, int v) {
                int old = b.Numbering();
                b.SetNumbering(v);
                return old;
            } },
        { 46, [](B& b) { return b.NumberColumn(); }, SetNumberColumn },
        { 48, [](B& b) { return b.m_autoIndent ? 1 : 0; },
            [](B& b, int v) { return Flag(b, &B::m_autoIndent, v == 1); } },
        { 49, [](B& b) { return b.m_indentThreshold; },
            [](B& b, int v) { return Swap(b, &B::m_indentThreshold, v); } },
        { 59, nullptr,
            [](B& b, int) {
                // Stores the current page and line for codes 61 and 62 to read back; the result is
                // the current page, not the one remembered before.
                b.Remember(b.m_page, b.m_line);
                return b.m_page;
            } },
        { 61, [](B& b) { return b.RememberedLine(); }, nullptr },
        { 62, [](B& b) { return b.RememberedPage(); }, nullptr },
        { 67, [](B& b) { return b.CurrentLine() ? b.CurrentLine()->Mark() : -1; }, SetMark },
        { 68, [](B& b) { return b.m_work->PageBreak(); },
            [](B& b, int v) {
                // Any non-zero value sets the break, as with the mark of code 67. The auto indent
                // of code 48 is stricter: only 1 turns it on, and 2 turns it off.
                int old = b.m_work->PageBreak();
                b.m_work->SetPageBreak(v ? 1 : 0);
                return old;
            } },
        { 69, [](B& b) { return b.m_left; }, [](B& b, int v) { return Swap(b, &B::m_left, v); } },
        { 70, [](B& b) { return b.m_right; }, [](B& b, int v) { return Swap(b, &B::m_right, v); } },
        { 99, [](B& b) { return b.m_fileCount; }, nullptr },
        { 100, nullptr, [](B& b, int) { return b.m_fileCount++; } },
        { 101, nullptr,
            [](B& b, int) {
                b.m_fileCount = 0;
                return 0;
            } },
        { 102, nullptr, [](B& b, int v) { return b.GoToPageReference(v); } },
    };
    return table;
}

// Only on line 0: -1 takes the cursor column when a "#" stands there, and any column that
// leaves room for a digit is taken as it is.
int BookCodes::SetNumberColumn(BrailleBook& b, int value)
{
    int old = b.NumberColumn();
    // The unchanged column is returned here just as after a successful change, so a caller must
    // read code 46 again to learn whether the new one was taken.
    if (b.m_line != 0) return old;
    if (value == -1) {
        // The "#" needs one cell after it for a digit. With a width of 40, column 38 is the last
        // one accepted, both here and for an explicit value below.
        if (b.CurrentLine()->GetCell(b.m_column) == u'#' && b.m_column < b.Width() - 1)
            b.SetNumberColumn(b.m_column);
    } else if (value >= 0 && value <= b.Width() - 2) {
        b.SetNumberColumn(value);
    }
    return old;
}

int BookCodes::SetMark(BrailleBook& b, int value)
{
    BrailleLine* line = b.CurrentLine();
    // -1 stands for "no current line", the same answer the getter of code 67 gives.
    if (!line) return -1;
    int old = line->Mark();
    line->SetMark(value ? 1 : 0);
    return old;
}

// Several codes share one move: 3, 13 and 23 go up, 4, 12 and 24 go down. Row order does not
// matter as long as each code appears once.
std::span<const BookCodes::LineCode> BookCodes::Lines()
{
    using B = BrailleBook;
    static const LineCode table[] = {
        { 1, [](B& b) { b.PrevCell(); } },
        { 2, [](B& b) { b.NextCell(); } },
        { 3, [](B& b) { b.LineUp(); } },
        { 13, [](B& b) { b.LineUp(); } },
        { 23, [](B& b) { b.LineUp(); } },
        { 4, [](B& b) { b.LineDown(); } },
        { 12, [](B& b) { b.LineDown(); } },
        { 24, [](B& b) { b.LineDown(); } },
        { 14, [](B& b) { b.NextTextLine(); } },
        { 18, [](B& b) { b.NextNonBlankLine(); } },
        { 21,
            [](B& b) {
                // The outcome of NextPage is not looked at: the cursor goes to the start of the
                // text even if the page stayed the same.
                b.NextPage();
                ToTextStart(b, -1);
            } },
        { 22,
            [](B& b) {
                b.PrevPage();
                ToTextStart(b, -1);
            } },
    };
    return table;
}

std::span<const BookCodes::EditCode> BookCodes::Edits()
{
    using B = BrailleBook;
    static const EditCode table[] = {
        { 7, [](B& b, const CString&, int v) { return LineEditor(b).Backspace(v); }, true, true },
        { 15, [](B& b, const CString&, int v) { return LineEditor(b).Break(v, 1); }, true, true },
        { 16, [](B& b, const CString&, int v) { return LineEditor(b).Break(v, 0); }, true, true },
        { 17,
            [](B& b, const CString&, int v) {
                // The column is v while NextLine runs and the left margin afterwards. This row
                // skips the cursor check, so v arrives here unchecked.
                b.m_column = v;
                b.NextLine();
                b.m_column = b.m_left;
                return true;
            },
            false, false },
        { 39, [](B& b, const CString& t, int v) { return LineEditor(b).Type(t.str(), v); }, true, true },
        { 42, [](B& b, const CString& t, int v) { return LineEditor(b).Overwrite(t.str(), v); }, true, true },
        { 47,
            [](B& b, const CString&, int) {
                // Returns true, but the row is not counted, so renumbering leaves the edit count
                // alone.
                b.Renumber();
                return true;
            },
            false, false },
        { 65,
            [](B& b, const CString&, int) {
                // Counted on each call, and allowed with the cursor off the page.
                b.InsertPage();
                return true;
            },
            true, false },
    };
    return table;
}

const BookCodes::PositionCode* BookCodes::FindPosition(int code)
{
    if (const PositionCode* row = pgmt::FindCode(Positions(), code)) return row;
    return pgmt::FindCode(Settings(), code);
}

const BookCodes::LineCode* BookCodes::FindLine(int code)
{
    return pgmt::FindCode(Lines(), code);
}

const BookCodes::EditCode* BookCodes::FindEdit(int code)
{
    return pgmt::FindCode(Edits(), code);
}

int BrailleBook::GetPosition(int code)
{
    const BookCodes::PositionCode* row = BookCodes::FindPosition(code);
    return row && row->get ? row->get(*this) : -1;
}

// The value comes first and the code second: SetPosition(12, 5) puts the cursor in column 12 and
// returns the column it had.
int BrailleBook::SetPosition(int value, int code)
{
    const BookCodes::PositionCode* row = BookCodes::FindPosition(code);
    return row && row->set ? row->set(*this, value) : -1;
}

CString BrailleBook::GetLine(int code)
{
    // An unknown code moves nothing and still yields the current line's text.
    if (const BookCodes::LineCode* row = BookCodes::FindLine(code)) row->move(*this);
    return CurrentLineText();
}

// Edits at the cursor need it on the page: a line of the page and a column from 0 to the
// width; elsewhere they change nothing.
bool BrailleBook::Edit(const CString& text, int value, int code)
{
    const BookCodes::EditCode* row = BookCodes::FindEdit(code);
    // False means an unknown code or a book that is not editable. This also blocks the uncounted
    // codes 17 and 47.
    if (!row || !m_editable) return false;
    // A column equal to the width is let through, the place just after the last cell. A refused
    // position still returns true, so true does not prove that the book changed.
    if (row->atCursor && (!CurrentLine() || value < 0 || value > Width())) return true;
    if (row->edit(*this, text, value) && row->counted) ++m_editCount;
    return true;
}
