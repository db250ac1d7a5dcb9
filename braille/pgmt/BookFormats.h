// The format routines through which the library makes, loads, inserts and saves books: NAB
// and BSE (NabFormat.cpp), BES and BET (BetFormat.cpp), BRL (BrlFormat.cpp) and BMT
// (BmtFormat.cpp). They keep no state here; a loaded document belongs to the caller.
//
// Loaders return null when the file cannot be opened or read as a book of a geometry the
// model can hold (8 to 98 cells, 2 to 99 lines). Inserters leave the document as it was in
// those cases, when the file's pages do not fit it and when it holds no page; otherwise they
// append its pages and name the document after the file. Savers write a new file that replaces the old one
// only when complete, name the document after the file written, and return false (name and old file kept)
// when nothing could be written.
#pragma once

#include "BookDocument.h"

#include <memory>

class BookFormats {
public:
    // A blank book of the geometry with one numbered page, named by the path (empty for none).
    std::unique_ptr<BookDocument> NewBook(const CString& path, int width, int lines);

    std::unique_ptr<BookDocument> LoadNab(const CString& path);
    BookDocument& InsertNab(BookDocument& document, const CString& path);
    // Mark letters are written only when line 0 of page 1 has its paragraph-end mark.
    bool SaveNab(BookDocument& document, const CString& path);

    std::unique_ptr<BookDocument> LoadBes(const CString& path);
    BookDocument& InsertBes(BookDocument& document, const CString& path);
    bool SaveBes(BookDocument& document, const CString& path);

    std::unique_ptr<BookDocument> LoadBet(const CString& path);
    BookDocument& InsertBet(BookDocument& document, const CString& path);
    bool SaveBet(BookDocument& document, const CString& path);

    // BRL text laid out into pages of the given geometry, from line 1 of each page.
    std::unique_ptr<BookDocument> LoadBrl(const CString& path, int width, int lines);
    BookDocument& InsertBrl(BookDocument& document, const CString& path);
    // Lines 1 to lines - 1 of every page, without trailing blanks (a blank line as " "); with
    // numbering off, line 0 too when it holds text.
    bool SaveBrl(BookDocument& document, const CString& path);

    std::unique_ptr<BookDocument> LoadBmt(const CString& path);
};

namespace pgmt {

// The piece of a BRL line that begins at start, at most width characters: cut after the
// last blank when the cut would split a word, except that a word ending at the width or one
// character after it is cut there. Never empty while start is inside the text.
CString SplitBrlLine(const CString& text, int start, int width);

} // namespace pgmt
