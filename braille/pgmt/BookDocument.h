// The stored content of a braille book: what every format loader produces and every saver
// reads. Pages are counted from 1 and lines from 0; line 0 of each page holds the page
// number while numbering is on.
#pragma once

#include "BraillePage.h"
#include "afxstr.h"

#include <memory>
#include <vector>

class BookDocument {
public:
    // No pages.
    BookDocument(int width, int lines);
    // n blank pages, each numbered as it is appended.
    BookDocument(int width, int lines, int pages);
    // Width, lines, pages, name and remembered position; numbering on (off for pages of one
    // line) and the number column at width - 5 whatever the other had. A document without
    // pages gives one without a name.
    BookDocument(const BookDocument& other);
    BookDocument& operator=(const BookDocument&) = delete;
    virtual ~BookDocument();

    const CString& Name() const { return m_name; }
    void SetName(const CString& name) { m_name = name; }
    int Width() const { return m_width; }
    int Lines() const { return m_lines; }
    // Pages after the hidden anchor page; -1 while the document has no chain.
    int PageCount() const;
    // Page 1..count, else null.
    BraillePage* Page(int number);
    const BraillePage* Page(int number) const;
    // Appends a blank page (the chain and its anchor page are made first when missing) and
    // numbers it. Returns the new page.
    BraillePage& AppendPage();
    // Drops the last page (never the anchor).
    void DropLastPage();

    // Line texts, marks and flags; missing lines and pages read "" or -1 and are not set.
    CString LineText(int page, int line) const;
    CString SetLineText(int page, int line, const CString& text);
    int LineMark(int page, int line) const;
    int SetLineMark(int page, int line, int mark);
    int PageBreak(int page) const;
    int SetPageBreak(int page, int flag);

    // 1: line 0 of each page is the page-number line and text begins on line 1; 0: no
    // numbers, text begins on line 0. Also the first text line. A page of one line has no
    // room for a number above its text: its book stays at 0.
    int Numbering() const { return m_numbering; }
    void SetNumbering(int numbering) { m_numbering = numbering && m_lines > 1 ? 1 : 0; }
    int NumberColumn() const { return m_numberColumn; }
    void SetNumberColumn(int column) { m_numberColumn = column; }

    void Remember(int page, int line);
    int RememberedPage() const { return m_rememberedPage; }
    int RememberedLine() const { return m_rememberedLine; }

protected:
    // Writes the number of page n (n > 1 from page n - 1) on its line 0 while numbering is on.
    void NumberPage(int number);

private:
    const BrailleLine* FindLine(int page, int line) const;
    BrailleLine* FindLine(int page, int line);

    CString m_name;
    // [0] is the anchor page, never shown, counted, numbered or saved.
    std::vector<std::unique_ptr<BraillePage>> m_pages;
    int m_width;
    int m_lines;
    int m_numbering;
    int m_numberColumn;
    int m_rememberedPage = 1;
    int m_rememberedLine = 1;
};
