// The format routines on generated and hand-made files: what each format keeps, what it
// reads past, and the files it refuses. Round trips through the exports are in
// PgmtFilesTest.cpp.
#include "BookFormats.h"
#include "DeviceFiles.h"

#include "tivtest.h"

#include <gtest/gtest.h>
#include <random>

using namespace pgmt::test;

namespace {

std::string Text(const BookDocument& document, int page, int line)
{
    CString cells = document.LineText(page, line);
    return std::string(cells.str().begin(), cells.str().end());
}

// Gives the text exactly width characters, so it cuts as well as fills: Padded("END", 1) is "E".
// Loaded lines come back at the full page width, which is why expected texts pass through here.
std::string Padded(std::string text, int width = 32)
{
    text.resize(width, ' ');
    return text;
}

// A NAB file of the geometry: the generator's header, then the lines as given.
std::string NabFile(int width, int lines, const std::string& body)
{
    std::string description
        = "width " + std::to_string(width) + "\nlines " + std::to_string(lines) + "\npage\n";
    // The header is 512 bytes and a line feed, so 513 bytes are kept and the generated page behind
    // them is dropped. The body can then hold lines the generator would not write.
    return Generated(description, "nab").substr(0, 513) + body;
}

// n pages whose first text line reads P<n>.
std::string Pages(int n, int width = 32, int lines = 22)
{
    std::string d = "width " + std::to_string(width) + "\nlines " + std::to_string(lines) + "\n";
    for (int p = 1; p <= n; ++p)
        d += "page\n|P" + std::to_string(p) + "\n";
    return d;
}

class Formats : public testing::Test {
protected:
    BookFormats formats;
};

// Marks are looked for right behind the page width, at column 32 here. Neither a letter further
// left nor one further right counts as a mark.
TEST_F(Formats, NabMarkLettersFollowTheCells)
{
    // In "abc c" the line is shorter than the width, so its last c is a cell like the others and
    // is raised to upper case. With 33 characters of padding the c stands one column too late and
    // is ignored.
    struct {
        std::string line;
        int mark;
        int pageBreak;
        std::string cells;
    } rows[] = {
        { Padded("ABC") + "c", 1, 0, "ABC" },
        { Padded("ABC") + "p", 0, 1, "ABC" },
        { Padded("ABC") + "cp", 1, 1, "ABC" }, // both kept
        { Padded("ABC") + "x", 0, 0, "ABC" },
        { "abc c", 0, 0, "ABC C" },
        { Padded("ABC", 33) + "c", 0, 0, "ABC" },
    };
    std::u16string path = BookPath(u"marks.nab");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        PutFile(path, NabFile(32, 2, " \n" + row.line + "\n"));
        auto document = formats.LoadNab(CString(path));
        ASSERT_TRUE(document);
        EXPECT_EQ(Text(*document, 1, 1), Padded(row.cells));
        EXPECT_EQ(document->LineMark(1, 1), row.mark);
        EXPECT_EQ(document->PageBreak(1), row.pageBreak);
    }
}

TEST_F(Formats, NabPagesComeFromTheLines)
{
    std::u16string path = BookPath(u"lines.nab");
    PutFile(path, NabFile(8, 2, "A\nB\nC\nD\nE"));
    auto document = formats.LoadNab(CString(path));
    ASSERT_TRUE(document);
    EXPECT_EQ(document->PageCount(), 3);
    EXPECT_EQ(Text(*document, 3, 0), "E       ");
    EXPECT_EQ(Text(*document, 3, 1), "        ");
    EXPECT_EQ(document->Name(), CString(path));
    EXPECT_EQ(document->RememberedPage(), 1);
    EXPECT_EQ(document->RememberedLine(), 1);
    PutFile(path, NabFile(8, 2, ""));
    document = formats.LoadNab(CString(path));
    ASSERT_TRUE(document);
    // A header with no lines behind it still loads as a document, but one without pages. Callers
    // have to look at the page count as well as at the null pointer.
    EXPECT_LT(document->PageCount(), 1);
}

// Outside input: a header cut short or a size below 1 is no book; a file without a page
// inserts nothing.
TEST_F(Formats, NabHeadersThatAreNoBook)
{
    std::string good = NabFile(32, 22, "ABC\n");
    // The size stands at offsets 508 to 511, two digits of width and then two of lines, with the
    // line feed at 512. Cutting at 508 and appending five characters therefore swaps the size and
    // leaves the rest of the header alone.
    struct {
        const char* why;
        std::string bytes;
        bool loads;
        bool inserts;
    } rows[] = {
        { "good", good, true, true },
        { "511 bytes, then LF", good.substr(0, 511) + "\n" + "ABC\n", false, false },
        { "510 bytes, then LF", good.substr(0, 510) + "\n", false, false },
        { "width 0", good.substr(0, 508) + "0022\n", false, false },
        { "width 99", good.substr(0, 508) + "9922\n", true, false },
        { "lines -1", good.substr(0, 508) + "32-1\n", false, false },
        { "lines blank", good.substr(0, 508) + "32  \n", false, false },
        { "lines 2", good.substr(0, 508) + "3202\nA\n", true, true },
        { "header only", good.substr(0, 513), true, false },
        { "empty file", "", false, false },
    };
    std::u16string path = BookPath(u"header.nab");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        PutFile(path, row.bytes);
        EXPECT_EQ(formats.LoadNab(CString(path)) != nullptr, row.loads);
        // Each row gets a fresh book of one unnamed page, so an insert shows as a count of 2 and
        // the file's path as the name. The 99-wide row loads but has no lines behind its header,
        // and it would not fit this book either.
        BookDocument book(32, 22, 1);
        formats.InsertNab(book, CString(path));
        EXPECT_EQ(book.PageCount(), row.inserts ? 2 : 1);
        EXPECT_EQ(book.Name(), row.inserts ? CString(path) : CString());
    }
    EXPECT_FALSE(formats.LoadNab(CString(BookPath(u"missing.nab"))));
}

TEST_F(Formats, NabSaveWritesTheHeaderAndMarksOnlyBehindLineZerosMark)
{
    // Five pages, so that the count in the header differs from both the remembered page 3 and the
    // marked page 2.
    BookDocument book(32, 22, 5);
    book.Remember(3, 7);
    book.SetLineText(2, 1, CString(u"ABC"));
    book.SetLineMark(2, 1, 1);
    book.SetPageBreak(2, 1);
    std::u16string path = BookPath(u"saved.nab");
    ASSERT_TRUE(formats.SaveNab(book, CString(path)));
    std::string bytes = GetFile(path);
    EXPECT_EQ(bytes.substr(450, 7), "M000307");
    // Four digits of page count, then width and lines with two digits each, then the line feed
    // that ends the header: 0005, 32, 22.
    EXPECT_EQ(bytes.substr(504, 9), "00053222\n");
    // Cells are stored in upper case, so a small c or p behind the header could come only from a
    // mark. The search starts at 513 to keep the header text out of it.
    EXPECT_EQ(bytes.find('c', 513), std::string::npos);
    EXPECT_EQ(bytes.find('p', 513), std::string::npos);

    book.SetLineMark(1, 0, 1);
    book.Remember(0, 7);
    ASSERT_TRUE(formats.SaveNab(book, CString(path)));
    bytes = GetFile(path);
    EXPECT_EQ(bytes.substr(450, 7), "     07");
    auto loaded = formats.LoadNab(CString(path));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->RememberedPage(), 1);
    EXPECT_EQ(loaded->RememberedLine(), 1);
    EXPECT_EQ(loaded->LineMark(1, 0), 1);
    EXPECT_EQ(loaded->LineMark(2, 1), 1);
    EXPECT_EQ(loaded->PageBreak(2), 1);
    EXPECT_EQ(loaded->PageBreak(1), 0);
    EXPECT_EQ(Text(*loaded, 2, 1), Padded("ABC"));
}

// The inserters by format name.
void Insert(BookFormats& formats, const std::string& format, BookDocument& book, const CString& path)
{
    // A format without a branch here, such as bmt, leaves the book as it was. The damaged-files
    // test counts on that, because it calls Insert for all five of its formats.
    if (format == "nab") formats.InsertNab(book, path);
    if (format == "bes") formats.InsertBes(book, path);
    if (format == "bet") formats.InsertBet(book, path);
    if (format == "brl") formats.InsertBrl(book, path);
}

// Gives null when the file is refused. Any name not listed ends up at LoadBmt, so a misspelt
// format would be read as BMT and not reported.
std::unique_ptr<BookDocument> Load(BookFormats& formats, const std::string& format, const CString& path)
{
    if (format == "nab" || format == "bse") return formats.LoadNab(path);
    if (format == "bes") return formats.LoadBes(path);
    if (format == "bet") return formats.LoadBet(path);
    // BRL is plain text without a size of its own, so the caller has to supply one; 32 x 22
    // matches the default of Pages.
    if (format == "brl") return formats.LoadBrl(path, 32, 22);
    return formats.LoadBmt(path);
}

// Widens byte by byte, which is right only for ASCII names.
std::u16string Named(const std::string& name)
{
    return std::u16string(name.begin(), name.end());
}

// The format named by a generator edit ("patch bes ...").
std::string EditedFormat(const std::string& edit)
{
    // Takes the three letters after the first blank: in "patch bes 1061 DF A1" the blank is at 5
    // and the format starts at 6. It relies on format names of exactly three letters.
    return edit.substr(edit.find(' ') + 1, 3);
}

// Every size from 1 x 1 up to what the format's header holds opens whole: NAB two digits each,
// BES and BET the width plus one in two digits, BMT signed bytes. A book is saved in a format
// only when its header holds the size; BRL saves any.
TEST_F(Formats, EveryHeaderSizeOpens)
{
    // The edge rows sit on each limit. 98 columns are the most for BES and BET, since 98 + 1 still
    // has two digits; 99 columns fit NAB but not these, and 100 lines fit none of the three. BES
    // needs no column of its own because it shares the limits of BET.
    struct {
        const char* format;
        int width, lines;
        bool nab, bet; // saved in these
    } rows[] = {
        { "nab", 99, 99, true, false },
        { "nab", 5, 3, true, true },
        { "nab", 1, 1, true, true },
        { "bes", 98, 99, true, true },
        { "bet", 1, 1, true, true },
        { "bmt", 127, 127, false, false },
        { "bmt", 99, 100, false, false },
        { "bmt", 5, 3, true, true },
        { "bmt", 1, 2, true, true },
    };
    for (const auto& row : rows) {
        std::string size = std::to_string(row.width) + "x" + std::to_string(row.lines);
        SCOPED_TRACE(std::string(row.format) + " " + size);
        // Running through the alphabet makes neighbouring cells differ, so a line shifted or cut
        // by one cell does not compare equal.
        std::string full;
        for (int i = 0; i < row.width; ++i)
            full += static_cast<char>('A' + i % 26);
        // Text on the first and the last line under the page number (line 0 without one).
        int first = row.lines > 1 ? 1 : 0;
        // False for one or two lines, where the last line is the first text line already and a
        // second text would collide with the first.
        bool last = row.lines - 1 > first;
        std::string description = "width " + std::to_string(row.width) + "\nlines "
            + std::to_string(row.lines) + (first ? "\n" : "\nnumbers off\n") + "page\n"
            + std::to_string(first) + "|" + full + "\n" + (last ? std::to_string(row.lines - 1) + "|Z\n" : "")
            + "page\n|END\n";
        CString path(PutGenerated(Named("size." + std::string(row.format)), description, row.format));
        auto document = Load(formats, row.format, path);
        ASSERT_TRUE(document);
        EXPECT_EQ(document->Width(), row.width);
        EXPECT_EQ(document->Lines(), row.lines);
        EXPECT_EQ(document->PageCount(), 2);
        EXPECT_EQ(Text(*document, 1, first), full);
        if (last) {
            EXPECT_EQ(Text(*document, 1, row.lines - 1), Padded("Z", row.width));
        }
        // Checking the second page shows that the reader stepped over exactly one page of this
        // size. At width 1 the expected text is just "E".
        EXPECT_EQ(Text(*document, 2, first), Padded("END", row.width));

        CString saved(BookPath(Named("saved" + size)));
        // The four saves share one path, so a later success replaces an earlier file. Only the
        // return values matter here.
        EXPECT_EQ(formats.SaveNab(*document, saved), row.nab);
        EXPECT_EQ(formats.SaveBet(*document, saved), row.bet);
        EXPECT_EQ(formats.SaveBes(*document, saved), row.bet);
        EXPECT_TRUE(formats.SaveBrl(*document, saved));
    }
}

// Inserts append pages that fit, and name the book after the file; others change nothing.
TEST_F(Formats, InsertsIntoNarrowerEqualAndWiderBooks)
{
    // One column or one line too few is enough to refuse the file. A 34 x 25 book takes the 32 x
    // 22 pages and leaves the extra cells and lines blank.
    struct {
        int bookWidth;
        int bookLines;
        bool appended;
    } rows[] = { { 30, 22, false }, { 32, 20, false }, { 32, 22, true }, { 34, 25, true } };
    for (std::string format : { "nab", "bes", "bet" }) {
        CString path(PutGenerated(Named("insert." + format), Pages(2), format));
        for (const auto& row : rows) {
            SCOPED_TRACE(
                format + " into " + std::to_string(row.bookWidth) + "x" + std::to_string(row.bookLines));
            BookDocument book(row.bookWidth, row.bookLines, 1);
            // The name is set beforehand so that a refused insert can be told from one that
            // cleared or replaced it.
            book.SetName(CString(u"old"));
            Insert(formats, format, book, path);
            EXPECT_EQ(book.PageCount(), row.appended ? 3 : 1);
            EXPECT_EQ(book.Name(), row.appended ? path : CString(u"old"));
            if (!row.appended) continue;
            // The file's second page becomes page 3 of the book but still carries its own number,
            // #B, in the column it had at width 32. Inserting neither renumbers the page nor moves
            // the number to the wider margin.
            EXPECT_EQ(Text(book, 3, 0), Padded(std::string(27, ' ') + "#B", row.bookWidth));
            EXPECT_EQ(Text(book, 3, 1), Padded("P2", row.bookWidth));
            EXPECT_EQ(Text(book, 3, row.bookLines - 1), Padded("", row.bookWidth));
        }
    }
}

TEST_F(Formats, BesAndBetOfOnePage)
{
    BookDocument book(32, 22, 1);
    book.SetLineText(1, 1, CString(u"A=Z"));
    // A record is 3 bytes plus 22 lines of 32 cells and a line end: 3 + 22 * 33 = 729. It starts
    // at 1025 in BES and 513 in BET, and one byte follows it, which gives 1755 and 1243.
    for (auto [format, size] : { std::pair { "bes", 1755u }, std::pair { "bet", 1243u } }) {
        SCOPED_TRACE(format);
        CString path(BookPath(Named(std::string("one.") + format)));
        // The format is a plain character pointer here, so it is wrapped in a string; comparing it
        // directly would compare addresses.
        ASSERT_TRUE(std::string(format) == "bes" ? formats.SaveBes(book, path) : formats.SaveBet(book, path));
        std::string bytes = GetFile(path.str());
        EXPECT_EQ(bytes.size(), size);
        // The width field holds 33 for 32 columns, followed by 22 lines. The page field starting
        // at offset 30 holds 0 for a single page, one less than the count.
        EXPECT_EQ(bytes.substr(22, 13), "3322     0   ");
        auto loaded = Load(formats, format, path);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->PageCount(), 1);
        for (int line = 0; line < 22; ++line)
            EXPECT_EQ(loaded->LineText(1, line), book.LineText(1, line)) << line;
    }
}

// The header's page count bounds the pages read, and so do the records there are.
TEST_F(Formats, BesAndBetPagesAnnouncedAndThere)
{
    // The field holds the page count less one, so 4 announces five pages: three records give 3,
    // seven give 5. A blank field counts as 0 and allows one page, while one that is no number
    // allows none.
    struct {
        int records;
        const char* announced; // the page field at 30
        int pages;
    } rows[] = { { 3, " 4   ", 3 }, { 7, " 4   ", 5 }, { 2, "  x  ", 0 }, { 2, "     ", 1 } };
    for (std::string format : { "bes", "bet" }) {
        for (const auto& row : rows) {
            SCOPED_TRACE(
                format + " " + std::to_string(row.records) + " records, field '" + row.announced + "'");
            std::string bytes = Generated(Pages(row.records), format);
            // Five characters replace five, so the records behind the header keep their offsets.
            bytes.replace(30, 5, row.announced);
            CString path(BookPath(Named("announced." + format)));
            PutFile(path.str(), bytes);
            auto document = Load(formats, format, path);
            ASSERT_TRUE(document);
            // A document without pages may report a count below zero, so anything under 1 is
            // treated as 0.
            EXPECT_EQ(std::max(document->PageCount(), 0), row.pages);
            if (row.pages > 0) {
                EXPECT_EQ(Text(*document, row.pages, 1), Padded("P" + std::to_string(row.pages)));
            }
        }
    }
}

// Three pages, the second's record holding only its page start and 22 line ends: BET reads
// that as the end of the pages, BES as a blank page.
TEST_F(Formats, APageOfEmptyLines)
{
    for (std::string format : { "bes", "bet" }) {
        std::string bytes = Generated(Pages(3), format);
        // The first record starts one byte behind the header, which is 1024 bytes in BES and 512
        // in BET.
        std::size_t first = format == "bes" ? 1025 : 513;
        std::size_t length = 22 * 33 + 3;
        // The new record is 25 bytes long, and its first two bytes say so, low byte first: hex 19
        // is 25, made up of 2 for the length, 1 for the page start and 22 line ends. The explicit
        // 3 is needed because the literal contains a zero byte that would otherwise end the
        // string.
        bytes.replace(first + length, length, std::string("\x19\x00\xFD", 3) + std::string(22, '\xFE'));
        CString path(BookPath(Named("empty." + format)));
        PutFile(path.str(), bytes);
        auto document = Load(formats, format, path);
        ASSERT_TRUE(document);
        EXPECT_EQ(document->PageCount(), format == "bes" ? 3 : 1) << format;
        if (format == "bes") {
            EXPECT_EQ(Text(*document, 2, 0), Padded(""));
            EXPECT_EQ(Text(*document, 3, 1), Padded("P3"));
        }
    }
}

TEST_F(Formats, BinaryPagesReadPastOddBytes)
{
    struct {
        const char* edit;
        std::string line1; // of page 1
        int pages;
    } rows[] = {
        { "patch bes 1061 DF A1", "=A", 2 },
        { "insert bet 549 41 0D F5 A3", "BP1", 2 }, // a cell past the width is dropped
        { "patch bes 0 25 42 45 54 32 30 30 25", "P1", 2 }, // a BET signature on a BES file
        { "patch bes 1754 00 00", "P1", 1 }, // a record length of 0 ends the pages
        { "patch bes 1754 02 00", "P1", 1 },
        { "truncate bes 1700", "P1", 1 }, // a record cut short keeps what it holds
        { "truncate bet 1000", "P1", 1 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.edit);
        std::string format = EditedFormat(row.edit);
        // Pages ends with a line feed, so the edit becomes a line of its own in the description
        // and the generator applies it to the file.
        CString path(PutGenerated(Named("odd." + format), Pages(2) + row.edit, format));
        auto document = Load(formats, format, path);
        ASSERT_TRUE(document);
        EXPECT_EQ(document->PageCount(), row.pages);
        EXPECT_EQ(Text(*document, 1, 1), Padded(row.line1));
    }
}

TEST_F(Formats, BinaryHeadersThatAreNoBook)
{
    // Width is at offset 22 and lines at 24, both as digits. The width digits 01 are refused too,
    // because the field holds the width plus one and so means 0 columns. The two truncations leave
    // the header one byte short.
    const char* rows[] = {
        "truncate bes 1023",
        "truncate bet 511",
        "patch bes 22 30 30",
        "patch bet 22 30 31",
        "patch bet 24 2D 31",
        "patch bes 22 31 30 30 30",
        "patch bet 24 30 30",
    };
    for (const char* edit : rows) {
        SCOPED_TRACE(edit);
        std::string format = EditedFormat(edit);
        CString path(PutGenerated(Named("bad." + format), Pages(1) + edit, format));
        EXPECT_FALSE(Load(formats, format, path));
        // This is the largest size a BES or BET header can hold, so no file is turned away for
        // being too big and a refusal must come from the header itself.
        BookDocument book(98, 99, 1);
        Insert(formats, format, book, path);
        EXPECT_EQ(book.PageCount(), 1);
    }
}

TEST_F(Formats, SplittingBrlLines)
{
    for (const auto& row : tiv::test::ReadCaseTable(std::string(PGMT_TEST_DATA) + "/brl_split.tsv")) {
        // Stops before the columns are indexed: text, start position, width and the expected
        // piece.
        ASSERT_EQ(row.size(), 4u);
        // Each byte of the table's text becomes one character, so a byte above 127 reaches the
        // splitter as a single odd character.
        std::u16string text(row[0].begin(), row[0].end());
        CString piece = pgmt::SplitBrlLine(CString(text), std::stoi(row[1]), std::stoi(row[2]));
        EXPECT_EQ(tiv::test::Utf8(piece.str()), row[3]) << row[0] << " from " << row[1] << " in " << row[2];
    }
}

// BRL text laid into 32 x 22 pages from line 1; what each case's lines give.
TEST_F(Formats, BrlLinesFillThePages)
{
    std::string word70;
    for (int i = 0; i < 70; ++i)
        word70 += static_cast<char>('A' + i % 26);
    // The blank at index 26 is the last one within the first 32 characters, so the first piece is
    // 27 long and keeps its blank. The second piece starts at 27 and, having no blank, takes the
    // full 32.
    std::string spaced70 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ ABCD" + word70.substr(0, 39);
    std::string x33 = std::string(32, 'A') + "X B" + std::string(35, 'C');
    std::string short42;
    for (int i = 0; i < 42; ++i)
        short42 += "L" + std::to_string(i) + "\n";
    struct {
        const char* why;
        std::string file;
        int pages;
        int page;
        int line;
        std::string text;
    } rows[] = {
        { "42 lines", short42, 2, 2, 21, "L41" },
        { "43 lines", short42 + "L42\n", 3, 3, 1, "L42" },
        { "no end", "A\nB", 1, 1, 2, "B" },
        { "70 without blanks", word70 + "\n", 1, 1, 2, word70.substr(32, 32) },
        { "70 without blanks", word70 + "\n", 1, 1, 3, word70.substr(64) },
        { "70 with blanks", spaced70 + "\n", 1, 1, 1, "ABCDEFGHIJKLMNOPQRSTUVWXYZ " },
        { "70 with blanks", spaced70 + "\n", 1, 1, 2, spaced70.substr(27, 32) },
        { "X blank at 33", x33 + "\n", 1, 1, 2, "X " },
        { "X blank at 33", x33 + "\n", 1, 1, 3, "B" + std::string(31, 'C') },
        { "form feed", "\f\nA\n", 1, 1, 1, "" },
        { "form feed", "\f\nA\n", 1, 1, 2, "A" },
        { "tab", "A\tB\r\n", 1, 1, 1, "A B" },
        { "lower case, odd bytes", "ab\xE9|\n", 1, 1, 1, "AB \\" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        CString path(BookPath(u"text.brl"));
        PutFile(path.str(), row.file);
        auto document = formats.LoadBrl(path, 32, 22);
        ASSERT_TRUE(document);
        EXPECT_EQ(document->PageCount(), row.pages);
        EXPECT_EQ(Text(*document, row.page, row.line), Padded(row.text));
        // The page number is a number sign and a letter, A for page 1. This one-letter form is
        // enough because no row goes beyond page 3.
        EXPECT_EQ(
            Text(*document, row.page, 0), Padded(std::string(27, ' ') + "#" + char('A' + row.page - 1)));
    }
}

// A text saved without line breaks: one line of a mebibyte. Without a blank every piece is
// the width's characters; a blank cuts only the piece it stands in.
TEST_F(Formats, BrlLongLineLoadsPieceByPiece)
{
    constexpr int kLength = 1 << 20;
    std::string letters(kLength, 'A');
    for (int i = 0; i < kLength; ++i)
        letters[i] = static_cast<char>('A' + i % 26);
    std::string blanked = letters;
    blanked[kLength - 40] = ' '; // the piece from kLength - 64 ends after it
    // With the blank at kLength - 40, the piece from kLength - 64 is 25 characters long and ends
    // at kLength - 39. The remaining 39 characters need two pieces, 32 and 7, so there are 32,769
    // pieces and the last page has 9 lines.
    struct {
        const char* why;
        std::string line;
        int pages;
        int lastLine;
        std::string last;
        std::string beforeLast;
    } rows[] = {
        // 32,768 pieces: 1,560 pages of 21 and 8 lines on the last.
        { "no blank", letters, 1561, 8, letters.substr(kLength - 32), letters.substr(kLength - 64, 32) },
        { "a blank near the end", blanked, 1561, 9, letters.substr(kLength - 7),
            letters.substr(kLength - 39, 32) },
    };
    CString path(BookPath(u"long.brl"));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        PutFile(path.str(), row.line + "\n");
        auto document = formats.LoadBrl(path, 32, 22);
        ASSERT_TRUE(document);
        // An assertion, so that the line checks below do not ask for pages that are not there.
        ASSERT_EQ(document->PageCount(), row.pages);
        EXPECT_EQ(Text(*document, 1, 1), letters.substr(0, 32));
        EXPECT_EQ(Text(*document, 1, 21), letters.substr(20 * 32, 32));
        EXPECT_EQ(Text(*document, row.pages, row.lastLine), Padded(row.last));
        EXPECT_EQ(Text(*document, row.pages, row.lastLine - 1), Padded(row.beforeLast));
    }
}

TEST_F(Formats, BrlSavesTextLinesAndInsertsOnANewPage)
{
    std::string lines;
    for (int i = 0; i < 42; ++i)
        lines += i % 5 ? "LINE " + std::to_string(i) + "\n" : " \n";
    CString path(BookPath(u"lines.brl"));
    PutFile(path.str(), lines);
    auto document = formats.LoadBrl(path, 32, 22);
    ASSERT_TRUE(document);
    CString saved(BookPath(u"saved.brl"));
    ASSERT_TRUE(formats.SaveBrl(*document, saved));
    EXPECT_EQ(GetFile(saved.str()), lines);
    EXPECT_EQ(document->Name(), saved);

    // The pages of the book are blank, yet the text goes onto a new page 4 and not into the free
    // space on page 3.
    BookDocument book(32, 22, 3);
    PutFile(path.str(), "ONE LINE\n");
    formats.InsertBrl(book, path);
    EXPECT_EQ(book.PageCount(), 4);
    EXPECT_EQ(Text(book, 4, 1), Padded("ONE LINE"));
    EXPECT_EQ(book.Name(), path);
    PutFile(BookPath(u"empty.brl"), "");
    // An empty file adds no page, so the book also keeps the name from the insert before.
    formats.InsertBrl(book, CString(BookPath(u"empty.brl")));
    EXPECT_EQ(book.PageCount(), 4);
    EXPECT_EQ(book.Name(), path);
    EXPECT_FALSE(formats.LoadBrl(CString(BookPath(u"missing.brl")), 32, 22));
}

// BMT: the geometry from bytes 82 and 83, dot lines broken at blanks past the width.
TEST_F(Formats, BmtDotLines)
{
    // The header is 127 bytes. Hex 16 is 22 lines and hex 20 is 32 columns.
    std::string header(127, ' ');
    header[82] = 0x16;
    header[83] = 0x20;
    std::string forty(40, '\x10');
    std::string spaced = std::string(30, '\x10') + "\x80" + std::string(9, '\x20');
    struct {
        const char* why;
        std::string body;
        int page;
        int line;
        std::string text;
        int pages;
    } rows[] = {
        { "40 cells", forty, 1, 1, std::string(32, 'A'), 1 },
        { "40 cells", forty, 1, 2, std::string(8, 'A'), 1 },
        { "a blank in the width", spaced, 1, 1, std::string(30, 'A') + " ", 1 },
        { "a blank in the width", spaced, 1, 2, std::string(9, '1'), 1 },
        { "10 00 00", std::string("\x10\x00\x00\x20", 4), 1, 2, "1", 1 },
        { "FF lines", std::string(30, '\xFF'), 2, 9, "", 2 },
        { "header only", "", 0, 0, "", 0 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        CString path(BookPath(u"dots.bmt"));
        PutFile(path.str(), header + row.body);
        auto document = formats.LoadBmt(path);
        ASSERT_TRUE(document);
        EXPECT_EQ(document->Width(), 32);
        EXPECT_EQ(document->Lines(), 22);
        EXPECT_EQ(std::max(document->PageCount(), 0), row.pages);
        // Page 0 marks the row without pages, where there is no line to read.
        if (row.page) {
            EXPECT_EQ(Text(*document, row.page, row.line), Padded(row.text));
        }
    }
    // The sizes are signed bytes, so E0 and 80 are negative widths, -32 and -128. They are refused
    // just as 0 lines are.
    for (auto [offset, value] :
        { std::pair { 83, '\xE0' }, std::pair { 82, '\x00' }, std::pair { 83, '\x80' } }) {
        std::string bad = header;
        bad[offset] = value;
        PutFile(BookPath(u"bad.bmt"), bad + forty);
        EXPECT_FALSE(formats.LoadBmt(CString(BookPath(u"bad.bmt")))) << offset;
    }
    PutFile(BookPath(u"bad.bmt"), header.substr(0, 126));
    EXPECT_FALSE(formats.LoadBmt(CString(BookPath(u"bad.bmt"))));
}

// Files cut and scrambled at random from generated books: every load and insert ends, reads
// nothing outside its bytes (the sanitizers watch) and gives lines of the model's alphabet.
TEST_F(Formats, DamagedFilesLoadOrFailCleanly)
{
    // These are the 64 characters from the blank to the underscore, codes 32 to 95.
    const std::string alphabet = " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_";
    std::mt19937 random(tiv::test::Seed());
    // The remembered place, the page break and the marked line put the optional parts into the
    // files too, so that damage can hit them.
    std::string description = "remember 2 3\n" + Pages(3) + "page break\nc|LAST\n";
    for (std::string format : { "nab", "bes", "bet", "brl", "bmt" }) {
        std::string good = Generated(description, format);
        CString path(BookPath(Named("damaged." + format)));
        for (int round = 0; round < 40; ++round) {
            std::string bytes = good;
            // The new length is anything from 0 to the full size, so both an empty file and an
            // uncut one can come up.
            bytes.resize(std::uniform_int_distribution<std::size_t>(0, good.size())(random));
            // Up to seven bytes are overwritten, and none in every eighth round, which is then a
            // pure cut. The check for an empty file keeps size() - 1 from wrapping around to a
            // huge upper bound.
            for (int n = round % 8; n > 0 && !bytes.empty(); --n)
                bytes[std::uniform_int_distribution<std::size_t>(0, bytes.size() - 1)(random)]
                    = static_cast<char>(random());
            PutFile(path.str(), bytes);
            auto document = Load(formats, format, path);
            BookDocument book(32, 22, 1);
            Insert(formats, format, book, path);
            // A refused file leaves the first pointer null, which the page loop tests before each
            // use. The book is checked in any case, since an insert may have added pages to it.
            for (BookDocument* d : { document.get(), &book })
                for (int page = 1; d && page <= d->PageCount(); ++page)
                    for (int line = 0; line < d->Lines(); ++line) {
                        std::string text = Text(*d, page, line);
                        ASSERT_EQ(static_cast<int>(text.size()), d->Width());
                        ASSERT_EQ(text.find_first_not_of(alphabet), std::string::npos) << format;
                    }
        }
    }
}

// A save that cannot be completed keeps the old file and the book's name; one that falls back
// to the work folder names the book after the file it wrote.
TEST_F(Formats, SavesKeepTheOldFileOrNameTheFileWritten)
{
    BookDocument book(32, 22, 1);
    book.SetName(CString(u"before"));
    CString locked(BookPath(u"locked.nab"));
    PutFile(locked.str(), "old");
    ASSERT_TRUE(SetFileAttributesW(locked, FILE_ATTRIBUTE_READONLY));
    // The result is not checked because the folder may exist already.
    CreateDirectoryW(u"\\flashdisk\\work", nullptr);
    // A file of the same name waits in the work folder, so a save that wrongly fell back there
    // would be noticed by its changed content.
    PutFile(u"\\flashdisk\\work\\locked.nab", "work");
    EXPECT_FALSE(formats.SaveNab(book, locked));
    EXPECT_FALSE(formats.SaveBes(book, locked));
    EXPECT_FALSE(formats.SaveBrl(book, locked));
    EXPECT_EQ(GetFile(locked.str()), "old");
    EXPECT_EQ(GetFile(u"\\flashdisk\\work\\locked.nab"), "work");
    EXPECT_EQ(book.Name(), CString(u"before"));

    // A missing folder leads to the work folder, unlike the read-only file above, which makes the
    // save fail. The file name is kept and only the folder changes.
    EXPECT_TRUE(formats.SaveBet(book, CString(u"\\NoSuchFolder\\book.bet")));
    EXPECT_EQ(book.Name(), CString(u"\\flashdisk\\work\\book.bet"));
    EXPECT_EQ(GetFile(u"\\flashdisk\\work\\book.bet").size(), 1243u);

    // Created without a page count, this book has no pages, and SaveNab refuses to write it.
    BookDocument empty(32, 22);
    EXPECT_FALSE(formats.SaveNab(empty, CString(BookPath(u"empty.nab"))));
}

} // namespace
