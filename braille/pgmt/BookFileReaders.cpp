// The readers of BookFile: lines, byte counts, records and the three page readers.
#include "BookFile.h"

#include "CellTables.h"

#include <algorithm>
#include <cstring>

namespace {

// The characters of bytes, one each.
std::u16string Widen(const char* bytes, std::size_t count)
{
    std::u16string out(count, u'\0');
    // The cast to unsigned char keeps a byte from 0x80 up below U+0100; widened as a signed char,
    // 0xFE would become U+FFFE.
    for (std::size_t i = 0; i < count; ++i)
        out[i] = static_cast<unsigned char>(bytes[i]);
    return out;
}

// Callers index CellToAscii with byte - 0xA0, so this range is also the bounds check: the index
// runs from 0 to 63.
bool IsCellByte(int byte)
{
    return byte >= 0xA0 && byte <= 0xDF;
}

bool IsIgnoredControl(int byte)
{
    return byte >= 0xF4 && byte <= 0xF6;
}

bool PageFits(int width, int lines)
{
    constexpr int kMaxCells = 1 << 20;
    // Dividing instead of multiplying keeps a huge width from overflowing the test, and lines >= 1
    // is checked first so that the division is defined. With 22 lines the widest page accepted is
    // 47662 cells.
    return width >= 1 && lines >= 1 && width <= kMaxCells / lines;
}

// A page image of width x lines blanks; empty for a geometry no page can have.
std::u16string BlankImage(int width, int lines)
{
    if (!PageFits(width, lines)) return {};
    return std::u16string(static_cast<std::size_t>(width) * lines, u' ');
}

// The cells of a page record's bytes laid into a page image: 0xFD starts over, 0xFE ends a
// line, 0x0C ends the page, cells past the page are dropped and other bytes ignored.
void LayCellRecord(const std::string& bytes, int width, int lines, std::u16string& image)
{
    int row = 0;
    int column = 0;
    for (char b : bytes) {
        int byte = static_cast<unsigned char>(b);
        if (byte == 0xFD) {
            // Only the position goes back; cells already laid stay until later ones overwrite
            // them.
            row = column = 0;
        } else if (byte == 0xFE) {
            ++row;
            column = 0;
        } else if (byte == 0x0C) {
            return;
        } else if (IsCellByte(byte) && row < lines && column < width) {
            // The column advances only for a stored cell. At width 32, row 2 and column 5 give
            // index 69.
            image[static_cast<std::size_t>(row) * width + column++] = pgmt::CellToAscii[byte - 0xA0];
        }
    }
}

} // namespace

bool BookFile::Fill()
{
    // Unread bytes are kept, so a refill never loses input, and after true there is at least one
    // byte at m_inPos. A failed read counts as the end; clearing m_good is left to the caller.
    if (m_inPos < m_inEnd) return true;
    DWORD read = 0;
    if (!ReadFile(m_file, m_in.data(), static_cast<DWORD>(m_in.size()), &read, nullptr) || read == 0)
        return false;
    m_inPos = 0;
    m_inEnd = read;
    return true;
}

int BookFile::Next()
{
    if (!Reading()) return -1;
    if (!Fill()) {
        m_good = false;
        return -1;
    }
    // Unsigned, so that a 0xFF byte comes back as 255 and stays distinct from the -1 of the end.
    return static_cast<unsigned char>(m_in[m_inPos++]);
}

std::string BookFile::Take(int count)
{
    std::string bytes;
    // Meeting the end here does not clear m_good: the caller gets the short result and decides
    // what it means.
    while (Reading() && static_cast<int>(bytes.size()) < count && Fill()) {
        std::size_t n = std::min(m_inEnd - m_inPos, static_cast<std::size_t>(count) - bytes.size());
        bytes.append(m_in.data() + m_inPos, n);
        m_inPos += n;
    }
    return bytes;
}

CString BookFile::ReadLineWithEnd()
{
    std::u16string line;
    while (Reading()) {
        // A line longer than the buffer is pieced together over several refills. A last line
        // without LF is returned with good already 0; after a last line with LF, good stays 1
        // until the next call returns empty.
        if (!Fill()) {
            m_good = false;
            break;
        }
        const char* start = m_in.data() + m_inPos;
        const void* lf = std::memchr(start, '\n', m_inEnd - m_inPos);
        std::size_t n = lf ? static_cast<const char*>(lf) - start + 1 : m_inEnd - m_inPos;
        line += Widen(start, n);
        m_inPos += n;
        if (lf) break;
    }
    return CString(std::move(line));
}

CString BookFile::ReadLine()
{
    CString line = ReadLineWithEnd();
    std::u16string& text = line.str();
    // Text without LF is the unfinished last line, or nothing at all, and is returned as it is.
    // Only a real empty line becomes " ", so an empty result still means the end.
    if (text.empty() || text.back() != u'\n') return line;
    text.pop_back();
    if (text.empty()) text = u" ";
    return line;
}

CString BookFile::ReadBytes(int count)
{
    if (!Reading() || count <= 0) return CString();
    std::string bytes = Take(count);
    // With 4 bytes left, a request for 10 returns 4 and good stays 1; the next request returns
    // nothing and clears it.
    if (bytes.empty()) m_good = false;
    return CString(Widen(bytes.data(), bytes.size()));
}

int BookFile::ReadByte()
{
    int byte = Next();
    // A 0xFF byte and the end both give -1; IsGood, still 1 after a real byte, tells them apart.
    return byte < 0 ? -1 : static_cast<signed char>(byte);
}

int BookFile::ReadRaw(BYTE* buffer, int count)
{
    if (!buffer || count <= 0 || !Reading()) return 0;
    std::string bytes = Take(count);
    std::memcpy(buffer, bytes.data(), bytes.size());
    return static_cast<int>(bytes.size());
}

void BookFile::SkipRecord()
{
    for (int byte = Next(); byte >= 0 && byte != 0xFF; byte = Next()) { }
}

CString BookFile::ReadCellPage(int width, int lines)
{
    // Made before anything is read, so an impossible geometry consumes no bytes.
    std::u16string image = BlankImage(width, lines);
    if (!Reading() || image.empty()) return CString();
    int low = Next();
    int high = Next();
    // Testing the high byte is enough: once Next has met the end, it keeps returning -1.
    if (high < 0) return CString();
    int length = low + 256 * high;
    if (length < 3) return CString();
    // The length counts its own two bytes. A 32 x 22 page has 22 x 33 + 3 = 729, stored as 0xD9
    // 0x02, and 727 bytes follow: the 0xFD and 22 lines of 33.
    std::string bytes = Take(length - 2);
    if (bytes.empty()) return CString();
    LayCellRecord(bytes, width, lines, image);
    return CString(std::move(image));
}

CString BookFile::ReadMarkedPage(int width, int lines)
{
    if (!Reading() || !PageFits(width, lines)) return CString();
    for (int byte = Next(); byte != 0xFD; byte = Next())
        if (byte < 0) return CString();
    std::u16string image;
    int row = 0;
    int column = 0;
    // The step updates previous even after a continue. After a 0xFF, one more byte is therefore
    // consumed but not laid into the page.
    for (int byte = Next(), previous = 0xFD; byte >= 0 && previous != 0xFF; previous = byte, byte = Next()) {
        if (byte == 0x0D || IsIgnoredControl(byte)) continue;
        if (byte == 0xFE) {
            column = 0;
            // Leaving at the lines-th line end keeps row below lines, which the index into the
            // image relies on.
            if (++row >= lines) break;
            continue;
        }
        // The image is made late, so that line ends and skipped controls alone leave the result
        // empty. A form feed is enough to give a blank page.
        if (image.empty()) image = BlankImage(width, lines);
        if (byte == 0x0C) {
            Next();
            break;
        }
        if (IsCellByte(byte) && column < width)
            image[static_cast<std::size_t>(row) * width + column++] = pgmt::CellToAscii[byte - 0xA0];
    }
    return CString(std::move(image));
}

// A line ends at a byte with bit 3 or bit 7 set (0x80, a blank cell, aside) and at any byte
// after a 0x00, other than 0x80; the byte that ends it is consumed.
CString BookFile::ReadDotLine()
{
    int byte = Next();
    if (byte < 0) return CString();
    std::u16string line;
    for (bool afterZero = false; byte >= 0; byte = Next()) {
        // Tested first, because 0x80 has bit 7 set and would otherwise end the line.
        if (byte == 0x80) {
            line += u' ';
            afterZero = false;
        } else if ((byte & 0x88) || afterZero) {
            break;
        } else if (byte == 0) {
            // A 0x00 adds no cell, and a second one in a row ends the line. In 0x01 0x80 0x00 0x05
            // the line is one cell and a blank, and 0x05 ends it only because it follows the zero.
            afterZero = true;
        } else {
            line += pgmt::DotByteToAscii[pgmt::DotByteIndex(byte)];
        }
    }
    if (line.empty()) line = u" ";
    return CString(std::move(line));
}

CString BookFile::ReadTextLine()
{
    std::u16string line;
    for (;;) {
        int low = Next();
        int high = Next();
        // An odd byte left at the end of the file is dropped. An empty line and the end both
        // return an empty string; good tells them apart.
        if (high < 0) break;
        char16_t unit = static_cast<char16_t>(low | (high << 8));
        if (unit == u'\r') break;
        line += unit;
    }
    return CString(std::move(line));
}
