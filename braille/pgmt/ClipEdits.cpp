// The clip codes of the edit call: a push or pop on the line clip or the page clip, which
// runs on read-only books too, then the book's part, only on an editable book.
#include "BookLibrary.h"

#include "CodeTable.h"

#include <span>

namespace {

struct ClipCode {
    int code;
    void (*run)(BookLibrary& library, BrailleBook& book, ClipStack& lineClip);
};

bool CanEdit(BrailleBook& book)
{
    return book.Editable() && book.CurrentLine();
}

// A new line at the cursor's line holding the text.
void InsertLine(BrailleBook& book, const CString& text)
{
    if (!CanEdit(book)) return;
    book.OpenLine(book.Line());
    book.CurrentLine()->SetText(text.str());
    book.CountEdit();
}

} // namespace

void BookLibrary::CopyPageLines(BrailleBook& book)
{
    for (int line = book.FirstTextLine(); line < book.Lines(); ++line)
        m_pageClip->Push(book.Work().Line(line)->Text());
}

// Pops a page's worth of lines and inserts each at the first text line, so that the page
// comes out in the order it was copied, above the lines the page held.
void BookLibrary::PastePage(BrailleBook& book)
{
    int line = book.Line();
    int column = book.Column();
    for (int n = book.FirstTextLine(); n < book.Lines(); ++n) {
        CString text = m_pageClip->Pop();
        book.SetLine(book.FirstTextLine());
        InsertLine(book, text);
    }
    book.SetLine(line);
    book.SetColumn(column);
}

bool BookLibrary::ClipEdit(BrailleBook& book, int code)
{
    using L = BookLibrary;
    using B = BrailleBook;
    static const ClipCode table[] = {
        { 51, [](L&, B& b, ClipStack& clip) { clip.Push(b.CurrentLineText()); } },
        { 64,
            [](L&, B& b, ClipStack& clip) {
                clip.Push(b.CurrentLineText());
                if (!CanEdit(b)) return;
                b.DeleteLine(b.Line());
                b.CountEdit();
            } },
        { 52,
            [](L&, B& b, ClipStack& clip) {
                CString text = clip.Pop();
                if (CanEdit(b)) b.CurrentLine()->SetText(text.str());
            } },
        { 53, [](L&, B& b, ClipStack& clip) { InsertLine(b, clip.Pop()); } },
        { 63, [](L&, B& b, ClipStack& clip) { InsertLine(b, clip.Pop()); } },
        { 55, [](L& l, B& b, ClipStack&) { l.CopyPageLines(b); } },
        { 66,
            [](L& l, B& b, ClipStack&) {
                l.CopyPageLines(b);
                if (!b.Editable()) return;
                b.DeletePage();
                b.CountEdit();
            } },
        { 54, [](L& l, B& b, ClipStack&) { l.PastePage(b); } },
        { 56,
            [](L& l, B& b, ClipStack&) {
                if (b.Editable()) {
                    b.InsertPage();
                    b.CountEdit();
                }
                l.PastePage(b);
            } },
    };
    const ClipCode* row = pgmt::FindCode(std::span<const ClipCode>(table), code);
    if (!row) return false;
    row->run(*this, book, *m_lineClip);
    return true;
}
