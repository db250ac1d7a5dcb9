// BES and BET: a header record, then one record per page in which each cell is a byte
// (0xA0 plus its dot bits) and each line ends with 0xFE. BES pages are read by their record
// lengths, BET pages from their page-start bytes.
#include "BetHeader.h"
#include "BookFormats.h"
#include "BookGeometry.h"
#include "CellTables.h"
#include "FormatFiles.h"

namespace {

struct BetFormat {
    BetHeader::Kind kind;
    // BES steps over the header's end byte before the first record; BET finds each page by
    // its 0xFD, past the end byte and the record lengths.
    bool skipHeaderEnd;
    CString (BookFile::*readPage)(int width, int lines);
};

constexpr BetFormat kBes { BetHeader::Kind::Bes, true, &BookFile::ReadCellPage };
constexpr BetFormat kBet { BetHeader::Kind::Bet, false, &BookFile::ReadMarkedPage };

// The header record, taken only from a file that holds all of it; false when its size is
// below 1.
bool ReadHeader(BookFile& file, const CString& path, const BetFormat& format, BetHeader& header)
{
    if (!pgmt::OpenForReading(file, path, false)) return false;
    CString record = file.ReadBytes(header.Size());
    if (record.GetLength() < header.Size()) return false;
    header.SetText(record);
    if (!pgmt::IsBookGeometry(header.GetWidth(), header.GetLines(), pgmt::kBetSize)) return false;
    if (format.skipHeaderEnd) file.SkipRecord();
    return true;
}

// Up to the header's page count of pages, to the first page that reads as nothing.
void ReadPages(BookFile& file, const BetFormat& format, const BetHeader& header, BookDocument& document)
{
    int width = header.GetWidth();
    int lines = header.GetLines();
    for (int n = header.GetPages(); n > 0; --n) {
        CString image = (file.*format.readPage)(width, lines);
        if (image.IsEmpty()) break;
        document.AppendPage();
        pgmt::SetPageImage(document, document.PageCount(), image.str(), width, lines);
    }
}

std::unique_ptr<BookDocument> Load(const CString& path, const BetFormat& format)
{
    BookFile file;
    BetHeader header(format.kind);
    if (!ReadHeader(file, path, format, header)) return nullptr;
    auto document = std::make_unique<BookDocument>(header.GetWidth(), header.GetLines());
    ReadPages(file, format, header, *document);
    file.Close();
    document->SetName(path);
    return document;
}

BookDocument& Insert(BookDocument& document, const CString& path, const BetFormat& format)
{
    BookFile file;
    BetHeader header(format.kind);
    if (!ReadHeader(file, path, format, header)
        || !pgmt::FitsInto(document, header.GetWidth(), header.GetLines()))
        return document;
    int pages = document.PageCount();
    ReadPages(file, format, header, document);
    file.Close();
    pgmt::NameAfterInsert(document, pages, path);
    return document;
}

// The line as cell bytes, one character each.
CString CellBytes(const CString& line)
{
    std::u16string bytes(line.str().size(), u'\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = pgmt::CellByte(line.str()[i]);
    return CString(std::move(bytes));
}

// Paragraph-end marks, page-break flags and the remembered position are not stored. A size
// the header cannot hold is not saved.
bool Save(BookDocument& document, const CString& path, const BetFormat& format)
{
    int pages = document.PageCount();
    int width = document.Width();
    int lines = document.Lines();
    BookFile file;
    if (pages < 1 || !pgmt::IsBookGeometry(width, lines, pgmt::kBetSize)
        || !pgmt::OpenForWriting(file, path, false))
        return false;
    BetHeader header(format.kind);
    header.SetPages(pages);
    header.SetWidth(width);
    header.SetLines(lines);
    file.WriteRecord(header.GetText());
    for (int page = 1; page <= pages; ++page) {
        file.WritePageStart(CellBytes(document.LineText(page, 0)), width, lines);
        for (int line = 1; line < lines; ++line)
            file.WriteCellLine(CellBytes(document.LineText(page, line)));
    }
    return pgmt::FinishSave(file, document, true);
}

} // namespace

std::unique_ptr<BookDocument> BookFormats::LoadBes(const CString& path)
{
    return Load(path, kBes);
}

BookDocument& BookFormats::InsertBes(BookDocument& document, const CString& path)
{
    return Insert(document, path, kBes);
}

bool BookFormats::SaveBes(BookDocument& document, const CString& path)
{
    return Save(document, path, kBes);
}

std::unique_ptr<BookDocument> BookFormats::LoadBet(const CString& path)
{
    return Load(path, kBet);
}

BookDocument& BookFormats::InsertBet(BookDocument& document, const CString& path)
{
    return Insert(document, path, kBet);
}

bool BookFormats::SaveBet(BookDocument& document, const CString& path)
{
    return Save(document, path, kBet);
}
