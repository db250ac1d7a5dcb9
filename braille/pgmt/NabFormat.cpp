// NAB (and BSE): a 512-byte header line, then every line of every page as a text line of
// braille ASCII, with the mark letters "c" (paragraph end) and "p" (page break) after the
// cells.
#include "BookFormats.h"
#include "BookGeometry.h"
#include "FormatFiles.h"
#include "NabHeader.h"

namespace {

// The header line; false when the file is no NAB file or its size is below 1.
bool ReadHeader(BookFile& file, const CString& path, NabHeader& header)
{
    if (!pgmt::OpenForReading(file, path, true)) return false;
    CString line = file.ReadLineWithEnd();
    if (line.GetLength() < NabHeader::kSize) return false;
    header.SetText(line);
    return pgmt::IsBookGeometry(header.GetWidth(), header.GetLines(), pgmt::kNabSize);
}

// "c" at the width sets the line's paragraph-end mark, "p" there or after the "c" the page's
// page-break flag.
void ReadMarkLetters(BookDocument& document, int page, int line, const std::u16string& text, int width)
{
    char16_t first = text[width];
    char16_t second = text.size() > static_cast<std::size_t>(width) + 1 ? text[width + 1] : u'\0';
    if (first == u'c') document.SetLineMark(page, line, 1);
    if (first == u'p' || (first == u'c' && second == u'p')) document.SetPageBreak(page, 1);
}

// The text lines after the header, 'lines' to a page from line 0.
void ReadPages(BookFile& file, BookDocument& document, const NabHeader& header, bool marks)
{
    int width = header.GetWidth();
    pgmt::LineLayout layout(document, 0, header.GetLines());
    for (CString text = file.ReadLine(); !text.IsEmpty(); text = file.ReadLine()) {
        layout.Begin();
        if (marks && text.GetLength() > width)
            ReadMarkLetters(document, layout.Page(), layout.Line(), text.str(), width);
        layout.Put(text);
    }
}

// A header without the "M" record gives page 1, line 1; a broken one keeps the document's.
void RestoreMark(const NabHeader& header, BookDocument& document)
{
    int page = header.GetMarkPage();
    if (page < 1) return;
    int line = header.GetMarkLine();
    if (line >= 0) document.Remember(page, line);
}

// The line's cells with its mark letters, without trailing blanks; " " when nothing is left.
CString LineRecord(const BookDocument& document, int page, int line, bool marks)
{
    std::u16string text = document.LineText(page, line).str();
    if (marks && document.LineMark(page, line) == 1) text += u'c';
    if (marks && document.PageBreak(page) == 1) text += u'p';
    text = TrimmedRight(text);
    return CString(text.empty() ? u" " : text);
}

} // namespace

std::unique_ptr<BookDocument> BookFormats::LoadNab(const CString& path)
{
    BookFile file;
    NabHeader header;
    if (!ReadHeader(file, path, header)) return nullptr;
    auto document = std::make_unique<BookDocument>(header.GetWidth(), header.GetLines());
    ReadPages(file, *document, header, true);
    RestoreMark(header, *document);
    file.Close();
    document->SetName(path);
    return document;
}

// Mark letters and the remembered position are not read: the texts are set as they stand.
BookDocument& BookFormats::InsertNab(BookDocument& document, const CString& path)
{
    BookFile file;
    NabHeader header;
    if (!ReadHeader(file, path, header) || !pgmt::FitsInto(document, header.GetWidth(), header.GetLines()))
        return document;
    int pages = document.PageCount();
    ReadPages(file, document, header, false);
    file.Close();
    pgmt::NameAfterInsert(document, pages, path);
    return document;
}

// A size the header cannot hold is not saved.
bool BookFormats::SaveNab(BookDocument& document, const CString& path)
{
    int pages = document.PageCount();
    BookFile file;
    if (pages < 1 || !pgmt::IsBookGeometry(document.Width(), document.Lines(), pgmt::kNabSize)
        || !pgmt::OpenForWriting(file, path, true))
        return false;
    NabHeader header;
    header.SetPages(pages);
    header.SetWidth(document.Width());
    header.SetLines(document.Lines());
    header.SetMarkLine(document.RememberedLine());
    header.SetMarkPage(document.RememberedPage());
    file.WriteLine(header.GetText());
    bool marks = document.LineMark(1, 0) == 1;
    for (int page = 1; page <= pages; ++page)
        for (int line = 0; line < document.Lines(); ++line)
            file.WriteLine(LineRecord(document, page, line, marks));
    return pgmt::FinishSave(file, document, false);
}
