// BMT: a 127-byte header with the geometry, then lines of dot bytes, read only. A dot line
// longer than the width continues on the following book lines, broken at blanks.
#include "BmtHeader.h"
#include "BookFormats.h"
#include "BookGeometry.h"
#include "FormatFiles.h"

namespace {

// The first piece of a dot line: all of it when it fits; else up to and including the last
// blank within the width, unless a blank stands just past the width or there is none, when
// the width's characters. The rest loses its leading blanks.
std::u16string_view NextPiece(std::u16string_view& rest, int width)
{
    std::u16string_view piece = rest;
    if (rest.size() <= static_cast<std::size_t>(width)) {
        rest = {};
        return piece;
    }
    std::size_t blank = rest.substr(0, width).find_last_of(u' ');
    bool cut = rest[width] != u' ' && blank != std::u16string_view::npos;
    piece = rest.substr(0, cut ? blank + 1 : width);
    rest.remove_prefix(piece.size());
    rest.remove_prefix(std::min(rest.find_first_not_of(u' '), rest.size()));
    return piece;
}

} // namespace

std::unique_ptr<BookDocument> BookFormats::LoadBmt(const CString& path)
{
    BookFile file;
    if (!pgmt::OpenForReading(file, path, false)) return nullptr;
    CString record = file.ReadBytes(BmtHeader::kSize);
    if (record.GetLength() < BmtHeader::kSize) return nullptr;
    BmtHeader header;
    header.SetText(record);
    int width = header.GetWidth();
    int lines = header.GetLines();
    if (!pgmt::IsBookGeometry(width, lines, pgmt::kBmtSize)) return nullptr;
    auto document = std::make_unique<BookDocument>(width, lines);
    pgmt::LineLayout layout(*document, 1, lines);
    for (CString dots = file.ReadDotLine(); !dots.IsEmpty(); dots = file.ReadDotLine())
        for (std::u16string_view rest = dots.str(); !rest.empty();)
            layout.Put(CString(NextPiece(rest, width)));
    file.Close();
    document->SetName(path);
    return document;
}
