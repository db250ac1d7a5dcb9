// The converter's readers of braille book volumes: the header fields that give the book's
// metadata, and the body, cut into braille ASCII lines by its mark bytes.
//
// BES: a 1024-byte header; then bytes read outside any record up to the first 0xFF, then
// records (a 2-byte little-endian length, or 0 0 and a 4-byte length, counting the whole
// record), ended by a second 0xFF (a last record length that is only an 0xFF ends it too).
// BET: a 512-byte header, then marks and cells with no records, ended by an 0xFF; a BET body
// that starts with an 0xFF and a page record (the book library's form) is read as records.
//
// Marks: 0xF4 a run that is skipped; 0xF5-0xF7 a short line (cells 0xA0-0xC5); 0xFC the rest
// of the record is skipped; 0xFD a page line; 0xFE a text line, in which CR and form feed
// start the next line. Cells are 0xA0-0xDF, dots in the low six bits.
#pragma once

#include <string>
#include <string_view>

namespace daisy {

inline constexpr std::size_t kBesHeaderSize = 1024;
inline constexpr std::size_t kBetHeaderSize = 512;
// The most cells a line takes; a longer run is handed over in pieces.
inline constexpr std::size_t kMaxLineCells = 1024;

// The metadata of the volume read last, back-translated, cut to the header fields' sizes and
// without trailing blanks.
struct BookHeader {
    std::string title; // at most 50 bytes, or the fallback title
    std::string author; // 20
    std::string publisher; // 20
    std::string date; // 3
};

// Takes each finished line: braille ASCII (its data is NUL-terminated) and its kind
// (kLineText, kLinePage, kLineShort1..3). A non-zero result ends the reading.
class LineSink {
public:
    virtual ~LineSink() = default;
    virtual int HandleLine(std::string_view line, int kind) = 0;
};

// Reads one volume from a device path (Shift-JIS). 0 read to its end mark; 1 cannot be
// opened or closed; 4 a short header, a read failure or no end mark; else the sink's result.
// The header is filled before the first line; a title that is empty or one character
// becomes fallbackTitle.
int ReadBesFile(const std::string& path, std::string_view fallbackTitle, BookHeader& header, LineSink& sink);
int ReadBetFile(const std::string& path, std::string_view fallbackTitle, BookHeader& header, LineSink& sink);

// The same on a volume's bytes; kind is kKindBes or kKindBet.
int ReadBookBytes(
    std::string_view bytes, int kind, std::string_view fallbackTitle, BookHeader& header, LineSink& sink);

// A header field's cells (0xA0-0xDF, and 0x20-0x5F by their low six bits; other bytes read
// as blank cells) back-translated, cut to maxBytes on a character boundary.
std::string CellsToText(std::string_view field, std::size_t maxBytes);

} // namespace daisy
