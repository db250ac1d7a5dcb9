// BRL: plain braille-ASCII text, one file line per text line of the book, without page
// numbers; read into pages of the book's geometry from line 1 of each page.
#include "BookFormats.h"
#include "BookGeometry.h"
#include "FormatFiles.h"

#include <algorithm>
#include <string_view>

namespace pgmt {

CString SplitBrlLine(const CString& text, int start, int width)
{
    const std::u16string& s = text.str();
    int n = static_cast<int>(s.size());
    start = std::max(start, 0);
    width = std::max(width, 1);
    if (start >= n) return CString();
    if (start + width >= n) return text.Mid(start);
    auto blank = [&](int i) { return i < n && s[i] == u' '; };
    if (blank(start + width) || blank(start + width + 1)) return text.Mid(start, width);
    // Only the piece's own cells are searched, so a long line is cut in linear time.
    std::size_t last = std::u16string_view(s).substr(start, width).find_last_of(u' ');
    if (last == std::u16string_view::npos) return text.Mid(start, width);
    return text.Mid(start, static_cast<int>(last) + 1);
}

} // namespace pgmt

namespace {

// Control characters read as blanks; trailing blanks go.
std::u16string CleanLine(const CString& raw)
{
    std::u16string line = raw.str();
    std::replace_if(
        line.begin(), line.end(), [](char16_t c) { return c < 0x20; }, u' ');
    return TrimmedRight(line);
}

// Lines 1 to lines - 1 of each page take the file's lines, a long line continuing on the
// following ones.
void LayLines(BookFile& file, BookDocument& document)
{
    pgmt::LineLayout layout(document, 1, document.Lines());
    for (CString raw = file.ReadLineWithEnd(); !raw.IsEmpty(); raw = file.ReadLineWithEnd()) {
        CString line(CleanLine(raw));
        if (line.IsEmpty()) layout.Put(line);
        for (int start = 0;;) {
            CString piece = pgmt::SplitBrlLine(line, start, document.Width());
            if (piece.IsEmpty()) break;
            layout.Put(piece);
            start += piece.GetLength();
        }
    }
}

} // namespace

std::unique_ptr<BookDocument> BookFormats::LoadBrl(const CString& path, int width, int lines)
{
    BookFile file;
    if (!pgmt::IsBookGeometry(width, lines, pgmt::kNewBookSize) || !pgmt::OpenForReading(file, path, true))
        return nullptr;
    auto document = std::make_unique<BookDocument>(width, lines);
    LayLines(file, *document);
    file.Close();
    document->SetName(path);
    return document;
}

// Any BRL file fits: its text is laid out in the document's own geometry, from a new page.
// A book of one line per page has no text line for it and takes nothing.
BookDocument& BookFormats::InsertBrl(BookDocument& document, const CString& path)
{
    BookFile file;
    if (!pgmt::IsBookGeometry(document.Width(), document.Lines(), pgmt::kBrlTextSize)
        || !pgmt::OpenForReading(file, path, true))
        return document;
    int pages = document.PageCount();
    LayLines(file, document);
    file.Close();
    pgmt::NameAfterInsert(document, pages, path);
    return document;
}

// Line 0 is the page-number line and is not written; with numbering off it is a text line,
// and written when it holds text, so that no text is lost while a book whose lines 0 are
// blank is written as before.
bool BookFormats::SaveBrl(BookDocument& document, const CString& path)
{
    int pages = document.PageCount();
    BookFile file;
    if (pages < 1 || !pgmt::OpenForWriting(file, path, true)) return false;
    for (int page = 1; page <= pages; ++page) {
        for (int line = 0; line < document.Lines(); ++line) {
            std::u16string text = TrimmedRight(document.LineText(page, line).str());
            if (line == 0 && (document.Numbering() || text.empty())) continue;
            file.WriteLine(CString(text.empty() ? u" " : text));
        }
    }
    return pgmt::FinishSave(file, document, false);
}
