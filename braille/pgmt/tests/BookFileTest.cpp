/*
 * Checks BookFile byte by byte against files on the test device, both what its readers return and
 * what its writers leave on disk. The readers run from a case table through a map of small
 * adapters that turn each result into a byte string; the writers are compared with the raw file
 * contents. The remaining tests cover how a save replaces its target: the old bytes stay until
 * Close, numbered side files disappear, readers and writers exclude each other, and the work
 * folder takes over when the target cannot be created.
 */
#include "BookFile.h"
#include "DeviceFiles.h"

#include "tivtest.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>

using namespace pgmt::test;

namespace {

// The low byte of each character: what the readers read, as bytes.
std::string Bytes(const CString& text)
{
    std::string out;
    for (char16_t c : text.str())
        out += static_cast<char>(c & 0xFF);
    return out;
}

using Reader = std::function<std::string(BookFile&, int width, int lines)>;

// Maps the reader name in a table row to a call with one common signature. The two numbers are
// width and lines for the page readers, the first is the byte count for ReadBytes, and the others
// ignore both. ReadByte gives its value as decimal text.
const std::map<std::string, Reader>& Readers()
{
    static const std::map<std::string, Reader> readers = {
        { "ReadLine", [](BookFile& f, int, int) { return Bytes(f.ReadLine()); } },
        { "ReadLineWithEnd", [](BookFile& f, int, int) { return Bytes(f.ReadLineWithEnd()); } },
        { "ReadBytes", [](BookFile& f, int count, int) { return Bytes(f.ReadBytes(count)); } },
        { "ReadByte", [](BookFile& f, int, int) { return std::to_string(f.ReadByte()); } },
        { "SkipRecord",
            [](BookFile& f, int, int) {
                // Skipping has no result of its own to compare, so the byte that follows shows
                // where the file position ended up.
                f.SkipRecord();
                return Bytes(f.ReadBytes(1));
            } },
        { "ReadCellPage", [](BookFile& f, int w, int l) { return Bytes(f.ReadCellPage(w, l)); } },
        { "ReadMarkedPage", [](BookFile& f, int w, int l) { return Bytes(f.ReadMarkedPage(w, l)); } },
        { "ReadDotLine", [](BookFile& f, int, int) { return Bytes(f.ReadDotLine()); } },
    };
    return readers;
}

TEST(BookFile, ReadersOverByteTables)
{
    // A row holds the reader's name, its two numbers, the file's bytes, and then one expected
    // result for each call made in turn on the same open file. At least five columns are therefore
    // needed.
    auto rows = tiv::test::ReadCaseTable(std::string(PGMT_TEST_DATA) + "/book_file_reads.tsv");
    // With no rows the loop below would check nothing and the test would still pass.
    ASSERT_FALSE(rows.empty());
    std::u16string path = BookPath(u"reads.bin");
    for (const auto& row : rows) {
        ASSERT_GE(row.size(), 5u);
        SCOPED_TRACE(row[0] + " over line " + testing::PrintToString(row[3]));
        PutFile(path, row[3]);
        BookFile file;
        file.SetTextMode(0);
        ASSERT_TRUE(file.OpenRead(CString(path)));
        const Reader& read = Readers().at(row[0]);
        for (std::size_t i = 4; i < row.size(); ++i)
            EXPECT_EQ(read(file, std::stoi(row[1]), std::stoi(row[2])), row[i]) << "call " << i - 3;
    }
}

TEST(BookFile, AFullPageRecordIsReadToItsEnd)
{
    // The record starts with its own length, low byte first: D9 02 is 0x2D9 = 729, which is 3
    // bytes up to and including FD plus 22 lines of 32 cells and an FE each (22 x 33 = 726).
    std::string page = "\xD9\x02\xFD";
    for (int line = 0; line < 22; ++line)
        page += std::string(32, '\xA1') + "\xFE";
    // The second record is only 5 bytes long, with one cell, A3. Its explicit length keeps the
    // zero byte from ending the string. The reader must start exactly after the first record and
    // fill the missing 703 of 704 cells with blanks.
    PutFile(BookPath(u"page.bes"), page + std::string("\x05\x00\xFD\xA3\xFE", 5));
    BookFile file(0);
    ASSERT_TRUE(file.OpenRead(CString(BookPath(u"page.bes"))));
    EXPECT_EQ(Bytes(file.ReadCellPage(32, 22)), std::string(704, 'A'));
    EXPECT_EQ(Bytes(file.ReadCellPage(32, 22)), "B" + std::string(703, ' '));
    EXPECT_TRUE(file.IsGood());
    // IsGood is still true after the last record and turns false only when a read finds nothing
    // more.
    EXPECT_EQ(Bytes(file.ReadCellPage(32, 22)), "");
    EXPECT_FALSE(file.IsGood());
}

TEST(BookFile, WritersPutTheControlBytes)
{
    std::u16string path = BookPath(u"written.bin");
    BookFile file(0);
    EXPECT_EQ(file.WriteString(CString(u"X")), -1);
    ASSERT_TRUE(file.OpenWrite(CString(path)));
    // The result counts the two cells and their FE, not the three header bytes before them. The
    // header still gives the length of a full page of 32 x 22, 729, though only two cells follow
    // here.
    EXPECT_EQ(file.WritePageStart(CString(u"\u00A1\u00A3"), 32, 22), 3);
    EXPECT_EQ(file.WriteCellLine(CString()), 1);
    EXPECT_EQ(file.WriteRecord(CString(u"H")), 2);
    EXPECT_EQ(file.WriteLine(CString(u"\uFFFE")), 2);
    EXPECT_EQ(file.WriteTextLine(CString(u"あ")), 4);
    const BYTE raw[] = { 1, 2 };
    EXPECT_EQ(file.WriteRaw(raw, 2), 2);
    EXPECT_EQ(file.WriteRaw(raw, -1), -1);
    EXPECT_EQ(file.WriteChars("ab", 2), 2);
    EXPECT_TRUE(file.WriteEndAndClose());
    EXPECT_EQ(file.WriteString(CString(u"X")), -1);
    // The 20 bytes are 6 from the page start, 1, 2, 2 and 4 from the next four writers, 2 raw, 2
    // characters and the closing FF. The literal is split before "ab" because those letters would
    // otherwise be read as part of the hex escape.
    EXPECT_EQ(GetFile(path),
        std::string("\xD9\x02\xFD\xA1\xA3\xFE\xFEH\xFF\xFE\n\x42\x30\x0D\x00\x01\x02"
                    "ab\xFF",
            20));
}

TEST(BookFile, TextLinesAreUtf16EndedByACarriageReturn)
{
    std::u16string path = BookPath(u"history.hst");
    BookFile file(0);
    ASSERT_TRUE(file.OpenWrite(CString(path)));
    file.WriteTextLine(CString(u"あ"));
    // U+300D is stored as 0D 30, so its low byte equals that of a carriage return. The line must
    // end only at the whole unit 000D, not at a single 0D byte.
    file.WriteTextLine(CString(u"「本」\u300D"));
    // One byte is half a UTF-16 unit, so the third read finds no complete character and returns an
    // empty line.
    file.WriteChars("x", 1);
    ASSERT_TRUE(file.Close());
    ASSERT_TRUE(file.OpenRead(CString(path)));
    EXPECT_EQ(file.ReadTextLine(), CString(u"あ"));
    EXPECT_EQ(file.ReadTextLine(), CString(u"「本」\u300D"));
    EXPECT_EQ(file.ReadTextLine(), CString());
    EXPECT_FALSE(file.IsGood());
}

// Until Close the target keeps its old bytes; nothing is left beside it.
TEST(BookFile, AWrittenFileTakesThePlaceOfTheOldOneWhenComplete)
{
    std::u16string path = BookPath(u"book.nab");
    PutFile(path, "old");
    BookFile file;
    ASSERT_TRUE(file.OpenWrite(CString(path)));
    file.WriteLine(CString(u"new"));
    EXPECT_EQ(GetFile(path), "old");
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(GetFile(path), "new\n");
    WIN32_FIND_DATAW found;
    EXPECT_EQ(FindFirstFileW((BookPath(u"book.nab~*")).c_str(), &found), INVALID_HANDLE_VALUE);
    EXPECT_TRUE(file.Exists(CString(path)));
    EXPECT_FALSE(file.Exists(CString(BookPath(u"none.nab"))));
    {
        // This file is never closed explicitly: its destructor must drop the unfinished text and
        // its side file, leaving the target as the earlier save wrote it.
        BookFile unfinished;
        ASSERT_TRUE(unfinished.OpenWrite(CString(path)));
        unfinished.WriteLine(CString(u"cut"));
    }
    EXPECT_EQ(GetFile(path), "new\n");
    EXPECT_EQ(FindFirstFileW((BookPath(u"book.nab~*")).c_str(), &found), INVALID_HANDLE_VALUE);
}

// Files left beside a book by saves that were killed never stop a later save.
TEST(BookFile, LeftoversOfInterruptedSavesAreTakenOver)
{
    std::u16string path = BookPath(u"kept.nab");
    PutFile(path, "old");
    // Occupies the names kept.nab~1 to kept.nab~99 beforehand. The save must still open, and
    // afterwards none of them may remain.
    for (int n = 1; n <= 99; ++n)
        PutFile(path + u"~" + std::u16string(CString(std::to_string(n).c_str()).str()), "cut");
    BookFile file;
    ASSERT_TRUE(file.OpenWrite(CString(path)));
    file.WriteLine(CString(u"new"));
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(GetFile(path), "new\n");
    WIN32_FIND_DATAW found;
    EXPECT_EQ(FindFirstFileW((BookPath(u"kept.nab~*")).c_str(), &found), INVALID_HANDLE_VALUE);
}

TEST(BookFile, NobodyWritesAFileWhileItIsRead)
{
    std::u16string path = BookPath(u"shared.nab");
    PutFile(path, "old");
    BookFile reader;
    BookFile writer;
    ASSERT_TRUE(reader.OpenRead(CString(path)));
    EXPECT_FALSE(writer.OpenWrite(CString(path)));
    BookFile second;
    EXPECT_TRUE(second.OpenRead(CString(path)));
    // Both readers have to close before the writer can open; after that the open writer keeps a
    // reader out in turn.
    reader.Close();
    second.Close();
    EXPECT_TRUE(writer.OpenWrite(CString(path)));
    EXPECT_FALSE(reader.OpenRead(CString(path)));
}

// The library's build writes a file it cannot create into the work folder, never over a
// file there.
TEST(BookFile, TheWorkFolderTakesWhatCannotBeWritten)
{
    std::u16string readOnly = BookPath(u"locked.nab");
    PutFile(readOnly, "old");
    ASSERT_TRUE(SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_READONLY));
    // The order of the rows matters: the first creates book.nab in the work folder, which is why
    // the second, with the same path, must fail. The third has the fallback off, and the fourth
    // has an existing target that is read-only.
    struct {
        const char16_t* path;
        bool fallback;
        const char16_t* written; // null: the open fails
    } rows[] = {
        { u"\\NoSuchFolder\\book.nab", true, u"\\flashdisk\\work\\book.nab" },
        { u"\\NoSuchFolder\\book.nab", true, nullptr }, // now there in the work folder
        { u"\\NoSuchFolder\\other.nab", false, nullptr },
        { readOnly.c_str(), true, u"\\flashdisk\\work\\locked.nab" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(tiv::test::Utf8(row.path));
        BookFile file;
        file.SetWorkFolderFallback(row.fallback);
        ASSERT_EQ(file.OpenWrite(CString(row.path)), row.written != nullptr);
        if (!row.written) continue;
        // WritePath reports where the file really goes, which differs from the path asked for once
        // the work folder is used.
        EXPECT_EQ(file.WritePath(), CString(row.written));
        file.WriteLine(CString(u"new"));
        EXPECT_TRUE(file.Close());
        EXPECT_EQ(GetFile(row.written), "new\n");
    }
    EXPECT_EQ(GetFile(readOnly), "old");
}

} // namespace
