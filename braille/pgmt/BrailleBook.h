// An open braille book: a document with a cursor (page, line, column), a working copy of
// the current page, margins, flags and counters. The position, line and edit codes of the
// library end here.
#pragma once

#include "BookDocument.h"

#include <memory>
#include <string_view>

class BrailleBook : public BookDocument {
public:
    // A copy of the document (a blank 32 x 22 book of one page when there is none, and one
    // blank page added to a document without pages), with the start page loaded, line 1,
    // column 0.
    explicit BrailleBook(const BookDocument* document = nullptr, int startPage = 1);
    ~BrailleBook() override;

    // The code tables (-1 for a code without an entry in that direction).
    int GetPosition(int code);
    int SetPosition(int value, int code);
    // Moves as the line code says; the text of the line the cursor is then on.
    CString GetLine(int code);
    // Runs an edit code on an editable book; false when the code is no edit code here or
    // the book is read-only (the caller then takes it as a position code).
    bool Edit(const CString& text, int value, int code);

    // Cursor and state.
    WorkPage& Work() { return *m_work; }
    const WorkPage& Work() const { return *m_work; }
    int PageNumber() const { return m_page; }
    int Line() const { return m_line; }
    void SetLine(int line) { m_line = line; }
    int Column() const { return m_column; }
    void SetColumn(int column) { m_column = column; }
    int LeftMargin() const { return m_left; }
    int RightMargin() const { return m_right; }
    int FirstTextLine() const { return Numbering(); }
    bool Editable() const { return m_editable; }
    bool AutoIndent() const { return m_autoIndent; }
    int IndentThreshold() const { return m_indentThreshold; }
    int HangingIndent() const { return m_hangingIndent; }
    void SetHangingIndent(int indent) { m_hangingIndent = indent; }
    int EditCount() const { return m_editCount; }
    void CountEdit() { ++m_editCount; }
    void ClearEditCount() { m_editCount = 0; }
    int FileCount() const { return m_fileCount; }
    void CountFile() { ++m_fileCount; }
    // The line under the cursor on the work page, or null when the line is outside the page.
    BrailleLine* CurrentLine();
    const BrailleLine* CurrentLine() const;
    // Its text; empty outside the page.
    CString CurrentLineText() const;
    // The cursor stands on a line of the page, at a cell or just after the last one.
    bool CursorOnPage() const;
    // Stores the page left, loads the page entered (when it changes) and sets line and column.
    void MoveTo(int page, int line, int column);

    // Pages (BrailleBook.cpp). Loading clamps the number to 1..count.
    void LoadPage(int number);
    void StorePage();
    void NextPage();
    void PrevPage();
    // The line before the last marker line from 'from' down, else lines - 1; never above 'from'.
    int LastTextLine(int from) const;

    // Moves (BookMoves.cpp).
    void LineDown();
    void LineUp();
    void NextTextLine();
    void PrevTextLine();
    void NextCell();
    void PrevCell();
    void CursorRight();
    void CursorLeft();
    void NextLine();
    void NextNonBlankLine();
    // One past the last non-blank cell inside the work page's margins (0 when blank).
    int EndColumn() const;
    // The last line, from lines - 1 down to 1, with a cell other than a space; else 0.
    int LastLine() const;

    // Page flow (PageFlow.cpp).
    void OpenLine(int line);
    void DeleteLine(int line);
    int InsertPage();
    int DeletePage();
    int TrimBlankPages();
    void Renumber();

    // Search and page references (BookSearch.cpp).
    void FindNext(std::u16string_view key, int column);
    void FindPrevious(std::u16string_view key, int column);
    int GoToPageReference(int column);

private:
    struct Position {
        int page, line, column;
    };
    Position Here() const { return { m_page, m_line, m_column }; }
    void Restore(const Position& at) { MoveTo(at.page, at.line, at.column); }
    void OfferMargins();
    // One cell back inside the line (nothing at the start of the book); false at the left
    // margin, where the move goes on to the line above.
    bool BackWithinLine();
    // The lines [from, last] move one down inside the margins; the old line 'last' goes to
    // the spare line and line 'from' becomes blank.
    void ShiftDown(int from, int searchFrom);
    // The lines (from, last] move one up inside the margins; 'incoming' takes line 'last'.
    void ShiftUp(int from, const BrailleLine& incoming);
    bool SpareBlank() const;
    bool FindOnLine(const std::u16string& key, int page, int line, int from, bool forward, int before);

    std::unique_ptr<WorkPage> m_work;
    int m_left = 0;
    int m_right;
    int m_column = 0;
    int m_line = 1;
    int m_page = 1;
    bool m_editable = true;
    bool m_autoIndent = false;
    int m_indentThreshold = 4;
    int m_hangingIndent = 4;
    int m_editCount = 0;
    int m_fileCount = 0;

    friend class BookCodes;
};
