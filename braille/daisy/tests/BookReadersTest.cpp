// The readers on books of the generator: what lines a volume's bytes give, of which kind, and
// the header's metadata.
#include "BookReaders.h"
#include "BookDescription.h"
#include "BookWriters.h"
#include "ConvertJob.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using daisy::BookHeader;

// Joins the lines into one string, so a single comparison checks their order, kinds and text. The
// text is copied, because the view is read only during the call.
struct Recorder : daisy::LineSink {
    std::string lines; // "kind:text" joined by "|"
    int HandleLine(std::string_view line, int kind) override
    {
        // Reads one char past the view, which holds only if the reader puts a NUL behind the line.
        // Empty lines are checked too, as this comes before they are dropped.
        EXPECT_EQ(line.data()[line.size()], '\0');
        if (line.empty()) return 0; // as the pipeline does
        if (!lines.empty()) lines += '|';
        lines += std::to_string(kind) + ':' + std::string(line);
        return 0;
    }
};

// Builds the bytes that a reader gets from a description. The function returns a value, so it can
// use EXPECT but not ASSERT: a description that fails to parse marks the test failed, and the
// writer still runs.
std::string Book(const std::string& description, const char* format)
{
    bookgen::BookDescription book;
    std::string error;
    EXPECT_TRUE(bookgen::ParseDescription(description, book, error)) << error;
    return bookgen::WriteBook(book, format);
}

// A result of 0 means the book came to its end, 4 that the bytes ran out first. The lines are
// those handed over up to that point, so a case with result 4 can still expect some.
struct ReadCase {
    const char* what;
    const char* format;
    const char* description;
    int result;
    const char* lines;
};

// The kind in front of a line is its mark byte in decimal: 0xFE gives 254, 0xFD 253, 0xF5 245.
// Several rows differ only in format, because 0xFC and 0xFF act differently in BES and BET.
TEST(BookReaders, MarksRecordsAndEndsGiveTheseLines)
{
    const ReadCase cases[] = {
        { "CR and form feed end lines inside a text run", "bet", "stream\ns|{FE}AB{0D}CD{0C}EF{FF}", 0,
            "254:AB|254:CD|254:EF" },
        { "BET ends at its first FF", "bet", "stream\ns|{FE}AB{FF}{FE}CD{0D}", 0, "254:AB" },
        { "BES reads before the first FF, ends at the second", "bes",
            "stream\ns|{FE}AB\nrecord\ns|{FE}CD{0D}{FF}{FE}EF{0D}", 0, "254:AB|254:CD" },
        { "a text line open at a record's end is lost", "bes",
            "stream\nrecord\ns|{FE}AB\nrecord\ns|{FE}CD{FE}", 0, "254:CD" },
        { "0xFE inside a record runs on, at its end hands over", "bes",
            "stream\nrecord\ns|{FD}#A{FE}AB{FE}CD{FE}", 0, "253:#A|254:ABCD" },
        { "6-byte record lengths", "bes", "stream\nrecord 6\ns|{FE}AB{0D}\nrecord\ns|{FE}CD{0D}", 0,
            "254:AB|254:CD" },
        { "cells after 0xF4 are skipped", "bet", "stream\ns|{F4}AB{FE}CD{0D}{FF}", 0, "254:CD" },
        { "short lines take cells up to 0xC5", "bet", "stream\ns|{F5}AB{C6}{F6}C{F7}D{FE}E{0D}{FF}", 0,
            "245:AB|246:C|247:D|254:E" },
        { "a page line ends at any other byte", "bet", "stream\ns|{FD}#B{41}{FE}X{0D}{FF}", 0,
            "253:#B|254:X" },
        { "0xFC skips the rest of a BES record", "bes",
            "stream\nrecord\ns|{FE}AB{FC}{FE}LOST\nrecord\ns|{FE}C{0D}", 0, "254:AB|254:C" },
        { "0xFC in a BET file is ignored", "bet", "stream\ns|{FE}AB{FC}{FE}CD{0D}{FF}", 0, "254:AB|254:CD" },
        { "0xFC before the first FF is ignored", "bes", "stream\ns|{FC}{FE}AB{0D}", 0, "254:AB" },
        { "0xFC past the end of the bytes", "bes", "stream\nrecord\ns|{FE}AB{FC}XYZ\ntruncate bes 1032", 4,
            "254:AB" },
        { "no end mark", "bet", "stream\ns|{FE}AB{0D}\ntruncate bet 516", 4, "254:AB" },
        { "a record cut short", "bes", "stream\nrecord\ns|{FE}ABCD{0D}\ntruncate bes 1030", 4, "" },
        { "a short header", "bes", "truncate bes 1000", 4, "" },
        { "a BET body of neither form gives no line", "bet", "stream\ns|{FF}{05}{00}{FE}AB{0D}", 0, "" },
    };
    for (const ReadCase& c : cases) {
        // The same format name picks the writer and the reader; a name other than "bet" is read as
        // BES.
        const int kind = std::string_view(c.format) == "bet" ? daisy::kKindBet : daisy::kKindBes;
        // A new recorder for each case, since lines only ever get appended.
        Recorder recorder;
        BookHeader header;
        EXPECT_EQ(daisy::ReadBookBytes(Book(c.description, c.format), kind, "x", header, recorder), c.result)
            << c.what;
        // Compared even when the result is 4: lines finished before the cut must have been passed
        // on, and an unfinished one must not.
        EXPECT_EQ(recorder.lines, c.lines) << c.what;
    }
}

// The line buffer takes 1024 characters, so a run of 1030 arrives as 1024 and then 6. Both pieces
// carry the kind of the run, so a sink cannot tell from the kind that the second continues the
// first.
TEST(BookReaders, RunsOverTheLineBufferArePassedOnInPieces)
{
    const std::string run(1030, 'A');
    // One mark for each sort of run: text, page line and short line.
    for (const char* mark : { "FE", "FD", "F5" }) {
        Recorder recorder;
        BookHeader header;
        const std::string book = Book("stream\ns|{" + std::string(mark) + "}" + run + "{0D}{FF}", "bet");
        ASSERT_EQ(daisy::ReadBookBytes(book, daisy::kKindBet, "x", header, recorder), 0);
        // The std::string makes this a comparison of characters; two const char pointers would be
        // compared by address.
        const std::string kind = mark == std::string("FE") ? "254"
            : mark == std::string("FD")                    ? "253"
                                                           : "245";
        EXPECT_EQ(recorder.lines, kind + ":" + std::string(1024, 'A') + "|" + kind + ":AAAAAA") << mark;
    }
}

// The author, publisher and date are the same in each row, so a change to the title that spilled
// into them would show. A title of fewer than two characters, blanks aside, gives way to the
// folder name passed in.
TEST(BookReaders, HeaderFieldsAreTranslatedAndAnEmptyTitleFallsBack)
{
    const struct {
        const char* title;
        const char* expected;
    } titles[] = {
        { "title|A*I", "\xB1\xB6\xB5" }, // ｱｶｵ
        { "title|A   ", "folder" }, // one character and blanks
        { "title|    ", "folder" },
        { "", "folder" }, // the book library's blank header
        { "patch bes 47 00", "folder" }, // a field ends at its first NUL
        { "title|AB\npatch bes 49 00", "\xB1\xB2" },
    };
    for (const auto& t : titles) {
        Recorder recorder;
        BookHeader header;
        // The row's line goes last, so a patch is written below the fields it changes. A NUL at 47
        // leaves no title, while one at 49 leaves the two characters before it, "AB".
        const std::string book
            = Book("author|I*\npublisher|B\ndate|#BJ\nstream\ns|{FE}A{0D}\n" + std::string(t.title), "bes");
        ASSERT_EQ(daisy::ReadBookBytes(book, daisy::kKindBes, "folder", header, recorder), 0);
        EXPECT_EQ(header.title, t.expected) << t.title;
        EXPECT_EQ(header.author, "\xB5\xB6");
        EXPECT_EQ(header.publisher, "\xB2");
        // "#BJ" is a number sign followed by B for 2 and J for 0, and the sign itself leaves no
        // character.
        EXPECT_EQ(header.date, "20");
    }
}

// The limit counts bytes of the translated text, not cells. Fifty one-byte kana just fit; after 49
// of them a two-byte character would make 51, so it is dropped whole and 49 bytes remain.
TEST(BookReaders, HeaderTranslationsAreCutToTheirFieldsOnCharacterBoundaries)
{
    // A cell byte is 0xA0 plus its dot bits, so dot 1 is 0xA1.
    const std::string title(50, '\xA1'); // dot 1: "ｱ"
    EXPECT_EQ(daisy::CellsToText(title, 50), std::string(50, '\xB1'));
    // "〔" (cells 5, 36, 36) is two bytes: the cut does not split it.
    EXPECT_EQ(daisy::CellsToText(std::string(49, '\xA1') + "\xB0\xC4\xC4", 50), std::string(49, '\xB1'));
}

// With 12 cells by 4 lines, the first line of a page comes as its page line of 12 characters. The
// other three are joined into one text line of 36, blanks included: "SE" and 34 blanks on the
// second page.
TEST(BookReaders, ABetFileOfTheBookLibraryReadsLikeItsBesTwin)
{
    const std::string description = "width 12\nlines 4\npage\n|,A*I\n|KI\npage\n|SE\n";
    Recorder bes, bet;
    BookHeader header;
    ASSERT_EQ(daisy::ReadBookBytes(Book(description, "bes"), daisy::kKindBes, "x", header, bes), 0);
    ASSERT_EQ(daisy::ReadBookBytes(Book(description, "bet"), daisy::kKindBet, "x", header, bet), 0);
    // Equality alone would also hold for two empty results, so the BES lines are then compared
    // with the written-out text.
    EXPECT_EQ(bet.lines, bes.lines);
    EXPECT_EQ(bes.lines,
        "253:       #A   |254:,A*I        KI          " + std::string(12, ' ') + "|253:       #B   |254:SE"
            + std::string(34, ' '));
}

} // namespace
