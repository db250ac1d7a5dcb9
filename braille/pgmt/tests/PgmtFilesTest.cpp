// Books of every format through the exports: generated files loaded, saved and loaded again,
// each format keeping what it stores.
#include "DeviceFiles.h"
#include "PgmtFixture.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

using namespace pgmt::test;

namespace {

// Page 1 begins with a line 0 of its own, marked so that NAB writes mark letters; page 2
// ends its text with a page break.
constexpr const char* kBook = "remember 2 5\n"
                              "page\n"
                              "0c|HEAD\n"
                              "c|FIRST PARAGRAPH\n"
                              "|SECOND LINE\n"
                              "page break\n"
                              "|PAGE TWO\n"
                              "c|END\n";

struct Format {
    const char* name;
    int load;
    int save; // 0: the format is not written
    bool marks; // paragraph-end marks, the page-break flag and the remembered position
    bool lineZero; // the lines 0 of the pages as the file had them
};

constexpr Format kFormats[] = {
    { "nab", LOAD_NAB, SAVE_NAB, true, true },
    { "bse", LOAD_NAB, SAVE_NAB, true, true },
    { "bes", LOAD_BES, SAVE_BES, false, true },
    { "bet", LOAD_BET, SAVE_BET, false, true },
    { "brl", LOAD_BRL, SAVE_BRL, false, false },
    { "bmt", LOAD_BMT, 0, false, false },
};

class PgmtFiles : public Pgmt {
protected:
    static std::string Padded(std::string text)
    {
        text.resize(32, ' ');
        return text;
    }
    static std::string Numbered(char letter) { return Padded(std::string(27, ' ') + "#" + letter); }

    // The current book against the description, as far as the format keeps it.
    static void ExpectBook(const Format& format)
    {
        struct {
            int page, line;
            std::string text;
            int mark;
        } lines[] = {
            { 1, 0, format.lineZero ? Padded("HEAD") : Numbered('A'), 1 },
            { 1, 1, Padded("FIRST PARAGRAPH"), 1 },
            { 1, 2, Padded("SECOND LINE"), 0 },
            { 1, 3, Padded(""), 0 },
            { 2, 0, Numbered('B'), 0 },
            { 2, 1, Padded("PAGE TWO"), 0 },
            { 2, 2, Padded("END"), 1 },
            { 2, 21, Padded(""), 0 },
        };
        EXPECT_EQ(Get(POS_LAST_PAGE), 2);
        for (const auto& l : lines) {
            Set(l.page, POS_PAGE);
            Set(l.line, POS_LINE);
            EXPECT_EQ(Line(), l.text) << l.page << "." << l.line;
            EXPECT_EQ(Get(POS_PARAGRAPH_END), format.marks ? l.mark : 0) << l.page << "." << l.line;
        }
        EXPECT_EQ(Get(POS_PAGE_BREAK), format.marks ? 1 : 0);
        EXPECT_EQ(Get(POS_REMEMBERED_PAGE), format.marks ? 2 : 1);
        EXPECT_EQ(Get(POS_REMEMBERED_LINE), format.marks ? 5 : 1);
    }
};

TEST_F(PgmtFiles, EachFormatKeepsWhatItStores)
{
    for (const Format& format : kFormats) {
        SCOPED_TRACE(format.name);
        std::u16string name = u"book." + std::u16string(format.name, format.name + 3);
        CString path(PutGenerated(name, kBook, format.name));
        ASSERT_EQ(pgmt_loadfile(path, format.load), 2);
        EXPECT_EQ(Get(POS_FILE_COUNT), 1);
        EXPECT_EQ(Line(LINE_BOOK_NAME), Narrow(path));
        ExpectBook(format);
        if (!format.save) {
            EXPECT_EQ(pgmt_savefile(CString(), SAVE_BMT), 2);
            EXPECT_EQ(Get(POS_FILE_COUNT), 1);
            pgmt_closebook();
            continue;
        }
        CString saved(BookPath(u"saved." + name));
        EXPECT_EQ(pgmt_savefile(saved, format.save), 2);
        EXPECT_EQ(Get(POS_FILE_COUNT), 2);
        EXPECT_EQ(Line(LINE_BOOK_NAME), Narrow(saved));
        pgmt_closebook();
        ASSERT_EQ(pgmt_loadfile(saved, format.load), 2);
        ExpectBook(format);
        if (format.marks) {
            EXPECT_EQ(GetFile(saved.str()), Generated(kBook, format.name));
        }
        pgmt_closebook();
    }
}

// The NAB calls of the reader program: a file that is no book opens a blank 32 x 22 book; a
// save under the book's own name replaces its file.
TEST_F(PgmtFiles, NabLoadAndSaveCalls)
{
    CString path(PutGenerated(u"calls.nab", kBook, "nab"));
    EXPECT_EQ(pgmt_loadnabfile(path), 2);
    EXPECT_EQ(Get(POS_FILE_COUNT), 0);
    Set(1, POS_PAGE);
    Overwrite(3, 0, u"NEW");
    EXPECT_EQ(pgmt_savenabfile(CString()), 2);
    EXPECT_EQ(Get(POS_EDIT_COUNT), 3);
    pgmt_closebook();
    EXPECT_EQ(pgmt_loadnabfile(path), 2);
    EXPECT_EQ(LineAt(3), Padded("NEW"));
    PutFile(path.str(), "no book");
    EXPECT_EQ(pgmt_loadnabfile(path), 1);
    EXPECT_EQ(Get(POS_WIDTH), 32);
    EXPECT_EQ(pgmt_loadfile(path, LOAD_NAB), 0);
    EXPECT_EQ(Get(POS_BOOK_COUNT), 2);
}

// A page of one line has no room for a page number: its line is the text line, and text
// broken or typed past its end flows onto the next page's line.
TEST_F(PgmtFiles, BooksOfOneLinePerPageEdit)
{
    CString path(
        PutGenerated(u"one.nab", "width 10\nlines 1\nnumbers off\npage\n|ONE LINE\npage\n|TWO\n", "nab"));
    ASSERT_EQ(pgmt_loadfile(path, LOAD_NAB), 2);
    EXPECT_EQ(Get(POS_NUMBERING), 0);
    EXPECT_EQ(Set(1, POS_NUMBERING), 0);
    EXPECT_EQ(Get(POS_NUMBERING), 0);
    EXPECT_EQ(Get(POS_LINE), 0);
    EXPECT_EQ(Line(), "ONE LINE  ");
    EXPECT_EQ(Narrow(pgmt_editline(CString(), 4, EDIT_SPLIT_PARAGRAPH)), "LINE TWO  ");
    EXPECT_EQ(Get(POS_PAGE), 2);
    Set(0, POS_COLUMN);
    Set(1, POS_PAGE);
    EXPECT_EQ(Line(), "ONE       ");
    Set(3, POS_COLUMN);
    for (char16_t c : u"SELF AND")
        if (c) Key(c);
    EXPECT_EQ(Line(), "AND       ");
    EXPECT_EQ(Get(POS_PAGE), 2);
    EXPECT_EQ(Get(POS_LAST_PAGE), 3);
    Set(1, POS_PAGE);
    EXPECT_EQ(Line(), "ONESELF   ");
    Set(3, POS_PAGE);
    EXPECT_EQ(Line(), "LINE TWO  ");
    EXPECT_EQ(pgmt_savefile(CString(BookPath(u"one.brl")), SAVE_BRL), 3);
    EXPECT_EQ(GetFile(BookPath(u"one.brl")), "ONESELF\nAND\nLINE TWO\n");

    // BRL text has no line to go to in such a book.
    EXPECT_EQ(pgmt_loadfile(CString(BookPath(u"one.brl")), INSERT_BRL), 3);
    EXPECT_EQ(Line(LINE_BOOK_NAME), Narrow(BookPath(u"one.brl")));
}

// A book as wide as BMT allows wraps at its own width; NAB, BES and BET cannot hold its size.
TEST_F(PgmtFiles, ABookOf127CellsWrapsAndSavesOnlyWhereItFits)
{
    std::string letters;
    for (int i = 0; i < 127; ++i)
        letters += static_cast<char>('A' + i % 26);
    CString path(PutGenerated(u"wide.bmt", "width 127\nlines 127\npage\n|" + letters + "\n", "bmt"));
    ASSERT_EQ(pgmt_loadfile(path, LOAD_BMT), 1);
    EXPECT_EQ(Get(POS_WIDTH), 127);
    EXPECT_EQ(Get(POS_LINES), 127);
    EXPECT_EQ(Line(), letters);
    Set(126, POS_COLUMN);
    Key(u'Z');
    EXPECT_EQ(Get(POS_LINE), 2);
    EXPECT_EQ(Line(), letters.substr(6, 120) + "Z" + letters.substr(126) + std::string(5, ' '));
    EXPECT_EQ(LineAt(1), letters.substr(0, 6) + std::string(121, ' '));
    Set(126, POS_LINE);
    Set(0, POS_NEXT_LINE);
    EXPECT_EQ(Get(POS_PAGE), 2);
    for (int code : { SAVE_NAB, SAVE_BES, SAVE_BET })
        EXPECT_EQ(pgmt_savefile(CString(BookPath(u"wide.out")), code), 0) << code;
    EXPECT_EQ(pgmt_savefile(CString(BookPath(u"wide.brl")), SAVE_BRL), 1);
}

// Inserts append the file's pages to the current book, in its geometry, and rename it.
TEST_F(PgmtFiles, InsertCodesAppendPages)
{
    for (const Format& format : kFormats) {
        SCOPED_TRACE(format.name);
        std::u16string name = u"insert." + std::u16string(format.name, format.name + 3);
        CString path(PutGenerated(name, kBook, format.name));
        NewBook();
        int expected = format.load == LOAD_BMT ? 1 : 3;
        EXPECT_EQ(pgmt_loadfile(path, format.load + 1), expected);
        EXPECT_EQ(Line(LINE_BOOK_NAME), expected == 1 ? "" : Narrow(path));
        if (expected == 3) {
            Set(3, POS_PAGE);
            EXPECT_EQ(LineAt(1), Padded("PAGE TWO"));
        }
        pgmt_closebook();
    }
}

// Every line of the current book, page by page.
std::vector<std::string> AllLines(int fromLine)
{
    std::vector<std::string> lines;
    int pages = pgmt_getposition(POS_LAST_PAGE, -1);
    int count = pgmt_getposition(POS_LINES, -1);
    for (int page = 1; page <= pages; ++page) {
        pgmt_setposition(page, POS_PAGE);
        for (int line = fromLine; line < count; ++line) {
            pgmt_setposition(line, POS_LINE);
            lines.push_back(Narrow(pgmt_getline(10)));
        }
    }
    return lines;
}

// The sample books the build makes read alike in every format: all lines in NAB, BES and
// BET, the text lines in BRL and BMT.
TEST_F(PgmtFiles, TheSampleBooksReadAlikeInEveryFormat)
{
    namespace fs = std::filesystem;
    int books = 0;
    for (const auto& entry : fs::directory_iterator(std::string(PGMT_SAMPLE_BOOKS) + "/nab")) {
        std::string stem = entry.path().stem().string();
        SCOPED_TRACE(stem);
        std::vector<std::string> reference;
        for (const Format& format : kFormats) {
            std::ifstream in(
                fs::path(PGMT_SAMPLE_BOOKS) / format.name / (stem + "." + format.name), std::ios::binary);
            std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            std::u16string name = u"sample." + std::u16string(format.name, format.name + 3);
            PutFile(BookPath(name), bytes);
            ASSERT_GT(pgmt_loadfile(CString(BookPath(name)), format.load), 0) << format.name;
            int from = format.lineZero ? 0 : 1;
            if (reference.empty()) {
                reference = AllLines(0);
                Set(Get(POS_WIDTH), POS_NEW_WIDTH);
                Set(Get(POS_LINES), POS_NEW_LINES);
            }
            std::vector<std::string> lines = AllLines(from);
            std::vector<std::string> expected;
            for (std::size_t i = 0; i < reference.size(); ++i)
                if (from == 0 || i % Get(POS_LINES) != 0) expected.push_back(reference[i]);
            EXPECT_EQ(lines, expected) << format.name;
            pgmt_closebook();
        }
        ++books;
    }
    EXPECT_GE(books, 2);
}

// With page numbers off line 0 is a text line: a page whose only text is there is saved with
// it, the blank page after it is still dropped, and the text comes back on reopening (BRL,
// which keeps no pages, lays it out from line 1 again).
TEST_F(PgmtFiles, TextOnLineZeroWithoutPageNumbersIsSaved)
{
    struct {
        const char* name;
        int load, save;
        int pages, page, line; // after reopening: the page count and where the text is
    } formats[] = {
        { "nab", LOAD_NAB, SAVE_NAB, 2, 2, 0 },
        { "bse", LOAD_NAB, SAVE_NAB, 2, 2, 0 },
        { "bes", LOAD_BES, SAVE_BES, 2, 2, 0 },
        { "bet", LOAD_BET, SAVE_BET, 2, 2, 0 },
        { "brl", LOAD_BRL, SAVE_BRL, 3, 2, 2 },
    };
    for (const auto& format : formats) {
        SCOPED_TRACE(format.name);
        NewBook();
        Set(0, POS_NUMBERING);
        Set(-1, POS_NEXT_PAGE);
        Set(-1, POS_NEXT_PAGE);
        Set(2, POS_PAGE);
        Overwrite(0, 0, u"ONLY LINE 0");
        CString saved(BookPath(u"line0." + std::u16string(format.name, format.name + 3)));
        EXPECT_EQ(pgmt_savefile(saved, format.save), 2);
        pgmt_closebook();
        ASSERT_EQ(pgmt_loadfile(saved, format.load), format.pages);
        Set(format.page, POS_PAGE);
        EXPECT_EQ(LineAt(format.line), Padded("ONLY LINE 0"));
        pgmt_closebook();
    }
}

// A BRL file does not change when numbering is turned off in a book whose lines 0 are blank.
TEST_F(PgmtFiles, BrlOfBlankLinesZeroIsTheSameWithoutPageNumbers)
{
    NewBook();
    Overwrite(0, 27, u"  ");
    Overwrite(3, 0, u"TEXT");
    CString numbered(BookPath(u"numbered.brl"));
    CString plain(BookPath(u"plain.brl"));
    EXPECT_EQ(pgmt_savefile(numbered, SAVE_BRL), 1);
    Set(0, POS_NUMBERING);
    EXPECT_EQ(pgmt_savefile(plain, SAVE_BRL), 1);
    EXPECT_EQ(GetFile(plain.str()), GetFile(numbered.str()));
    EXPECT_EQ(GetFile(plain.str()).substr(0, 9), " \n \nTEXT\n");
}

} // namespace
