/*
 * Builds the bytes of a book's file in memory, one format at a time. WriteBook picks a writer by
 * the format's name, calls it, and then runs the description's edits for that name over the
 * finished bytes. The writers take page lines through Cells, so padding, cutting and the page
 * number are settled in one place, and CellDots turns characters into dot bits where a format
 * stores cells as bytes. In the converter form the stream parts take the place of the pages in BES
 * and BET.
 */
#include "BookWriters.h"

#include <algorithm>
#include <cstdint>
#include <map>

namespace bookgen {
namespace {

// Braille ASCII by dot bits (dot 1 = bit 0 ... dot 6 = bit 5), the North American table.
constexpr std::string_view kBrailleAscii
    = " A1B'K2L@CIF/MSP\"E3H9O6R^DJG>NTQ,*5<-U8V.%[$+X!&;:4\\0Z7(_?W]#Y)=";

// The result has exactly width characters, so replacing a header field of that width moves nothing
// after it. Digits(7, 4) gives "0007". A minus sign would end up among the zeros, so Nab raises
// negative values to 0 first.
std::string Digits(long long value, int width)
{
    std::string s = std::to_string(value);
    if (static_cast<int>(s.size()) < width) s.insert(0, width - s.size(), '0');
    return s.substr(0, width);
}

// "#" and the page number in letters (A..I for 1..9, J for 0) from cell width - 5.
std::string PageNumberLine(int page, int width)
{
    std::string line(width, ' ');
    std::string number = "#";
    for (char d : std::to_string(page))
        number += d == '0' ? 'J' : static_cast<char>('A' + (d - '1'));
    // At 32 cells, page 12 puts "#AB" in cells 27 to 29. Only as many cells are replaced as there
    // are characters, at most 5, so the line keeps its width; below 6 cells it stays blank.
    if (width >= 6) line.replace(width - 5, std::min<std::size_t>(number.size(), 5), number.substr(0, 5));
    return line;
}

// The cells of a line, exactly the width.
std::string Cells(const BookDescription& book, std::size_t page, int line)
{
    const std::vector<LineItem>& lines = book.pages[page].lines;
    bool given = static_cast<std::size_t>(line) < lines.size() && !lines[line].text.empty();
    if (line == 0 && book.numbers && !given) return PageNumberLine(static_cast<int>(page) + 1, book.width);
    std::string cells = given ? lines[line].text : "";
    cells.resize(book.width, ' ');
    return cells;
}

bool Marked(const BookDescription& book, std::size_t page, int line)
{
    const std::vector<LineItem>& lines = book.pages[page].lines;
    return static_cast<std::size_t>(line) < lines.size() && lines[line].mark;
}

std::string TrimRight(std::string s)
{
    // For a string of blanks only, find_last_not_of returns npos, and npos + 1 is 0, so everything
    // is erased.
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

std::string Nab(const BookDescription& book)
{
    std::string header(512, ' ');
    if (book.remember) {
        header[450] = 'M';
        header.replace(451, 4, Digits(std::max(book.rememberedPage, 0), 4));
        header.replace(455, 2, Digits(std::max(book.rememberedLine, 0), 2));
    }
    header.replace(504, 4, Digits(static_cast<long long>(book.pages.size()), 4));
    header.replace(508, 2, Digits(book.width, 2));
    header.replace(510, 2, Digits(book.lines, 2));
    std::string out = header + "\n";
    for (std::size_t page = 0; page < book.pages.size(); ++page) {
        for (int line = 0; line < book.lines; ++line) {
            std::string text = Cells(book, page, line);
            // The letters follow the full width of cells and are added before trimming, so they
            // stand at a fixed column: at width 8, "AB" with both marks gives "AB", six blanks and
            // "cp".
            if (Marked(book, page, line)) text += 'c';
            if (book.pages[page].pageBreak) text += 'p';
            text = TrimRight(text);
            out += (text.empty() ? " " : text) + "\n";
        }
    }
    return out;
}

// The converter's form: BES the bytes before the first record, FF, the records with their
// lengths, FF; BET every byte without records, then FF.
std::string StreamBody(const BookDescription& book, bool bes)
{
    std::string out;
    bool recordsStarted = false;
    for (const StreamPart& part : book.streamParts) {
        if (!bes || !part.record) {
            out += part.bytes;
            continue;
        }
        // This FF closes the bytes before the first record, so it is written once, even if there
        // were no such bytes. With no record at all, the line after the loop writes it.
        if (!recordsStarted) out += '\xFF';
        recordsStarted = true;
        const std::size_t lengthBytes = part.sixByteLength ? 6 : 2;
        // The length counts its own bytes: a record of FE A3 is 4 long and begins 04 00, low byte
        // first. With the six-byte form a single byte 0D gives 7, written as 00 00 07 00 00 00.
        const std::uint32_t length = static_cast<std::uint32_t>(part.bytes.size() + lengthBytes);
        if (part.sixByteLength) out += std::string(2, '\0');
        for (std::size_t i = 0; i < lengthBytes - (part.sixByteLength ? 2 : 0); ++i)
            out += static_cast<char>((length >> (8 * i)) & 0xFF);
        out += part.bytes;
    }
    if (bes && !recordsStarted) out += '\xFF';
    return out + "\xFF";
}

// BES and BET: the header record, its end byte, a record per page, the end byte.
std::string Binary(const BookDescription& book, bool bes)
{
    std::string header(bes ? 1024 : 512, ' ');
    std::string signature = bes ? "%BET400%2013/12/25" : "%BET200%";
    header.replace(0, signature.size(), signature);
    header.replace(22, 2, Digits(book.width + 1, 2));
    header.replace(24, 2, Digits(book.lines, 2));
    long long pages = static_cast<long long>(book.pages.size());
    // Up to 9,999 pages the number starts at 31 and is followed by blanks, so 12 pages give "11"
    // there. From 10,000 on it takes five digits from 30.
    if (pages >= 10000)
        header.replace(30, 5, Digits(pages - 1, 5));
    else
        header.replace(31, std::to_string(pages - 1).size(), std::to_string(pages - 1));
    const std::pair<std::size_t, const std::string*> fields[] = {
        { 47, &book.header.title },
        { 97, &book.header.author },
        { 137, &book.header.publisher },
        { 157, &book.header.date },
    };
    // The ends are exclusive: the title fills 47 to 96, and text beyond that is dropped so it
    // can't run into the author.
    const std::size_t fieldEnds[] = { 97, 117, 157, 160 };
    for (std::size_t f = 0; f < 4; ++f) {
        const std::string& text = *fields[f].second;
        for (std::size_t i = 0; i < text.size() && fields[f].first + i < fieldEnds[f]; ++i)
            header[fields[f].first + i] = static_cast<char>(0xA0 + CellDots(text[i]));
    }
    if (bes) header.replace(512, 4, "\xFF\xFF\xFFT");
    if (book.stream) return header + StreamBody(book, bes);
    std::string out = header + "\xFF";
    // Each line takes its cells and an FE, and the 3 are the two length bytes and the FD. For 22
    // lines of 32 cells that is 22 * 33 + 3 = 729, stored as D9 02.
    int length = book.lines * (book.width + 1) + 3;
    for (std::size_t page = 0; page < book.pages.size(); ++page) {
        out += static_cast<char>(length & 0xFF);
        out += static_cast<char>(length >> 8);
        out += '\xFD';
        for (int line = 0; line < book.lines; ++line) {
            for (char c : Cells(book, page, line))
                out += static_cast<char>(0xA0 + CellDots(c));
            out += '\xFE';
        }
    }
    return out + "\xFF";
}

std::string Brl(const BookDescription& book)
{
    std::string out;
    for (std::size_t page = 0; page < book.pages.size(); ++page) {
        for (int line = 1; line < book.lines; ++line) {
            std::string text = TrimRight(Cells(book, page, line));
            out += (text.empty() ? " " : text) + "\n";
        }
    }
    return out;
}

// Dots 1, 2, 3 in bits 4, 5, 6 and dots 4, 5, 6 in bits 0, 1, 2; a blank cell is 0x80.
char DotByte(char c)
{
    int dots = CellDots(c);
    if (dots == 0) return '\x80';
    // "C" has dots 1 and 4, bits 0 and 3 in CellDots, which become bits 4 and 0 here: 0x11.
    return static_cast<char>(((dots & 0x07) << 4) | ((dots >> 3) & 0x07));
}

std::string Bmt(const BookDescription& book)
{
    std::string out(127, ' ');
    out[82] = static_cast<char>(book.lines);
    out[83] = static_cast<char>(book.width);
    for (std::size_t page = 0; page < book.pages.size(); ++page) {
        for (int line = 1; line < book.lines; ++line) {
            for (char c : TrimRight(Cells(book, page, line)))
                out += DotByte(c);
            out += std::string(2, '\0');
        }
    }
    return out;
}

void Apply(const ByteEdit& edit, std::string& bytes)
{
    long long size = static_cast<long long>(bytes.size());
    // An offset of -1 in 100 bytes is 99. Offsets outside the file are moved to its nearer end, so
    // replace and insert don't throw.
    long long at = std::clamp(edit.at < 0 ? size + edit.at : edit.at, 0LL, size);
    switch (edit.kind) {
    case ByteEdit::Kind::Patch:
        // A patch that runs past the end still writes all its bytes, and the file grows by the
        // rest.
        bytes.replace(at, std::min<std::size_t>(edit.bytes.size(), size - at), edit.bytes);
        break;
    case ByteEdit::Kind::Insert:
        bytes.insert(at, edit.bytes);
        break;
    case ByteEdit::Kind::Truncate:
        bytes.resize(std::min(size, edit.at));
        break;
    }
}

} // namespace

int CellDots(char c)
{
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    std::size_t at = kBrailleAscii.find(c);
    // The place in the table is itself the dot value: "B" stands at 3, which is dots 1 and 2.
    return at == std::string_view::npos ? 0 : static_cast<int>(at);
}

const std::vector<std::string>& FormatNames()
{
    static const std::vector<std::string> names = { "nab", "bse", "bes", "bet", "brl", "bmt" };
    return names;
}

std::string WriteBook(const BookDescription& book, std::string_view format)
{
    using Writer = std::string (*)(const BookDescription&);
    static const std::map<std::string_view, Writer> writers = {
        { "nab", Nab },
        { "bse", Nab },
        { "bes", [](const BookDescription& b) { return Binary(b, true); } },
        { "bet", [](const BookDescription& b) { return Binary(b, false); } },
        { "brl", Brl },
        { "bmt", Bmt },
    };
    auto it = writers.find(format);
    if (it == writers.end()) return {};
    std::string bytes = it->second(book);
    // Edits run one upon the other, so an offset counts in the bytes as the earlier edits left
    // them.
    for (const ByteEdit& edit : book.edits)
        if (edit.format == format) Apply(edit, bytes);
    return bytes;
}

} // namespace bookgen
