// A braille book described in text, for the book generator. One statement a line:
//
//   # a comment
//   width 32              cells per line (default 32)
//   lines 22              lines per page (default 22)
//   numbers off           no page number on line 0 (default: "#" and the number in letters,
//                         A..I for 1..9 and J for 0, from cell width - 5)
//   remember 3 7          the remembered page and line (NAB)
//   page                  a new page; "page break" sets its page-break flag
//   |TEXT                 the page's next line, braille ASCII (from line 1, or line 0 without
//                         page numbers); the text after the bar is taken as it stands
//   c|TEXT                the same, with the line's paragraph-end mark
//   7|TEXT  7c|TEXT       line 7 of the page; the next lines go on from there
//   patch FMT AT HEX...   overwrites bytes of one format's file from offset AT (below 0:
//                         from the end); FMT is nab, bse, bes, bet, brl or bmt
//   insert FMT AT HEX...  puts bytes in before offset AT
//   fill FMT AT N HEX...  puts the bytes in N times over before offset AT (N up to 16 Mi)
//   truncate FMT SIZE     cuts the file to SIZE bytes
//   title|TEXT            BES and BET header cells, braille ASCII: the title at 47 (50 cells),
//   author|TEXT           the author at 97 (20), the publisher at 137 (20), the date at 157
//   publisher|TEXT        (3); longer texts are cut, the rest of a field stays blank
//   date|TEXT
//
// The BES and BET bodies in the form the DAISY converter reads, in place of page records:
//   stream                the bodies come from the statements below
//   s|TEXT                body bytes: braille ASCII as cells (0xA0 + dots), and bytes in
//                         braces as hexadecimal, e.g. s|{FE},KO{0D}NNI*I
//   record                (BES) a new record; its 2-byte length counts the whole record
//   record 6              the same with a 6-byte length (0 0, then 4 bytes)
// BES: the header, the bytes before the first record, 0xFF, the records, 0xFF. BET: the
// header, all body bytes without records or lengths, 0xFF.
//
// Text lines before the first "page" go to page 1. Byte edits run in their order, after the
// file is written.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace bookgen {

struct LineItem {
    std::string text;
    bool mark = false;
};

struct PageItem {
    std::vector<LineItem> lines; // index = line of the page; missing lines are blank
    bool pageBreak = false;
};

// Part of a converter-form body: the bytes before the first record, or one record.
struct StreamPart {
    bool record = false;
    bool sixByteLength = false;
    std::string bytes;
};

struct HeaderCells {
    std::string title;
    std::string author;
    std::string publisher;
    std::string date;
};

struct ByteEdit {
    enum class Kind { Patch, Insert, Truncate } kind;
    std::string format;
    long long at = 0;
    std::string bytes;
};

struct BookDescription {
    int width = 32;
    int lines = 22;
    bool numbers = true;
    bool remember = false;
    int rememberedPage = 1;
    int rememberedLine = 1;
    std::vector<PageItem> pages;
    std::vector<ByteEdit> edits;
    HeaderCells header;
    bool stream = false;
    std::vector<StreamPart> streamParts; // with stream: the part before any record first
};

// False with a message naming the line on a fault.
bool ParseDescription(std::string_view text, BookDescription& out, std::string& error);

} // namespace bookgen
