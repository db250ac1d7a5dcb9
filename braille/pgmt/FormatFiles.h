// What the format routines share: their book files, the model's geometry check, and the
// naming of a saved book.
#pragma once

#include "BookDocument.h"
#include "BookFile.h"

#include <string_view>

namespace pgmt {

// A file of the library opened for reading (text or binary mode).
bool OpenForReading(BookFile& file, const CString& path, bool text);
// A file of the library opened for writing, falling back to the work folder.
bool OpenForWriting(BookFile& file, const CString& path, bool text);
// Completes a written file (binary files end with 0xFF) and names the document after the
// file written; false, the name kept, when the file could not be completed.
bool FinishSave(BookFile& file, BookDocument& document, bool binaryEnd);
// A document the file's pages may be appended to: a size of at least 1 x 1, no wider and no
// taller than the document's.
bool FitsInto(const BookDocument& document, int width, int lines);
// An insert names the document after the file only when it appended a page: one that read
// none leaves the document as it was.
void NameAfterInsert(BookDocument& document, int pagesBefore, const CString& path);
// Sets lines 0 to lines - 1 of the page from an image of width x lines characters.
void SetPageImage(BookDocument& document, int page, std::u16string_view image, int width, int lines);

// Text lines laid into pages one after another: a page is appended when its first line
// comes, and its lines from firstLine to lines - 1 are filled.
class LineLayout {
public:
    LineLayout(BookDocument& document, int firstLine, int lines)
        : m_document(document)
        , m_firstLine(firstLine)
        , m_lines(lines)
    {
    }

    // Appends the page when the next line begins one.
    void Begin();
    // Where the next line goes (after Begin).
    int Page() const { return m_document.PageCount(); }
    int Line() const { return m_line; }
    // Sets the next line to the text (an empty one stays blank) and moves on.
    void Put(const CString& text);

private:
    BookDocument& m_document;
    int m_firstLine;
    int m_lines;
    int m_line = 0;
    bool m_pageOpen = false;
};

} // namespace pgmt
