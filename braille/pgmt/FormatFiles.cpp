/*
 * Holds the steps that loading, inserting and saving share. LineLayout appends a page only when a
 * line arrives, so a file without lines adds none, and NameAfterInsert can judge by the page count
 * alone.
 */
#include "FormatFiles.h"

namespace pgmt {

bool OpenForReading(BookFile& file, const CString& path, bool text)
{
    file.SetTextMode(text ? 1 : 0);
    return file.OpenRead(path);
}

bool OpenForWriting(BookFile& file, const CString& path, bool text)
{
    file.SetTextMode(text ? 1 : 0);
    file.SetWorkFolderFallback(true);
    return file.OpenWrite(path);
}

bool FinishSave(BookFile& file, BookDocument& document, bool binaryEnd)
{
    bool complete = binaryEnd ? file.WriteEndAndClose() : file.Close();
    // The write path is used because the work-folder fallback can put the file elsewhere than
    // asked.
    if (complete) document.SetName(file.WritePath());
    return complete;
}

bool FitsInto(const BookDocument& document, int width, int lines)
{
    return width >= 1 && lines >= 1 && document.Width() >= width && document.Lines() >= lines;
}

void NameAfterInsert(BookDocument& document, int pagesBefore, const CString& path)
{
    if (document.PageCount() > pagesBefore) document.SetName(path);
}

void SetPageImage(BookDocument& document, int page, std::u16string_view image, int width, int lines)
{
    for (int line = 0; line < lines; ++line)
        document.SetLineText(
            page, line, CString(image.substr(static_cast<std::size_t>(line) * width, width)));
}

void LineLayout::Begin()
{
    if (m_pageOpen) return;
    m_document.AppendPage();
    m_line = m_firstLine;
    m_pageOpen = true;
}

void LineLayout::Put(const CString& text)
{
    Begin();
    if (!text.IsEmpty()) m_document.SetLineText(Page(), m_line, text);
    // Filling the last line only closes the page; the next Put appends another.
    if (++m_line >= m_lines) m_pageOpen = false;
}

} // namespace pgmt
