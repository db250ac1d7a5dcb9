// The lookup history: pushes and steps, its file, and the library's one history.
#include "TacLex.h"
#include "TacLexLibrary.h"
#include "TestData.h"

#include "tivtest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using taclex::TacLexLibrary;

std::string HostOf(const char16_t* device)
{
    return DevicePathToHost(device);
}

std::string ReadHost(const std::string& path)
{
    // Binary, so that line ends and bytes above 127 arrive as they are in the file.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteHost(const std::string& path, const std::string& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The temporary stream is closed at the end of the statement, so the bytes are in the file
    // before the test reads it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Each step: "+" pushes, "<" is enablepop(-1), ">" enablepop(1), "=" enablepop(0); the result
// of each step and the entry selected afterwards.
TEST(History, PushAndStep)
{
    CTacLex_History history(3);
    EXPECT_FALSE(history.enablepop(-1)) << "empty";
    EXPECT_EQ(history.popdic(), -1);
    EXPECT_EQ(history.push(1, u"A"), 1);
    EXPECT_EQ(history.push(2, u"B"), 2);
    EXPECT_FALSE(history.enablepop(1)) << "nothing newer than the newest";
    EXPECT_FALSE(history.enablepop(0)) << "nothing selected after a push";
    EXPECT_EQ(history.popdic(), -1);
    // After a push the position is behind the newest entry, so the first step back selects the
    // newest, here B.
    EXPECT_TRUE(history.enablepop(-1));
    EXPECT_EQ(history.popdic(), 2);
    EXPECT_EQ(history.popword(), CString(u"B"));
    EXPECT_TRUE(history.enablepop(-1));
    EXPECT_EQ(history.popword(), CString(u"A"));
    // The refused step leaves A selected, which enablepop(0) confirms on the next line.
    EXPECT_FALSE(history.enablepop(-1)) << "the oldest stays";
    EXPECT_TRUE(history.enablepop(0));
    EXPECT_TRUE(history.enablepop(1));
    EXPECT_EQ(history.popword(), CString(u"B"));
    EXPECT_FALSE(history.enablepop(1)) << "never behind the newest";
    EXPECT_FALSE(history.enablepop(2));
    EXPECT_EQ(history.push(3, u"C"), 3);
    // With a capacity of 3 the push drops A and leaves B, C and D, so the count stays 3 and three
    // steps back reach B.
    EXPECT_EQ(history.push(4, u"D"), 3) << "full: the oldest goes";
    EXPECT_TRUE(history.enablepop(-1));
    EXPECT_TRUE(history.enablepop(-1));
    EXPECT_TRUE(history.enablepop(-1));
    EXPECT_EQ(history.popword(), CString(u"B"));

    CTacLex_History copy(history);
    // The copy is full too, so this push drops B from it. If the two shared their arrays, the
    // original would lose its B as well.
    copy.push(9, u"Z");
    EXPECT_EQ(history.popword(), CString(u"B")) << "a copy has arrays of its own";
    CTacLex_History assigned;
    assigned = copy;
    EXPECT_TRUE(assigned.enablepop(-1));
    EXPECT_EQ(assigned.popword(), CString(u"Z"));
}

TEST(History, CapacityBelowOne)
{
    // A capacity of 0 is raised to 1: the second push replaces the first entry and the count stays
    // 1.
    CTacLex_History history(0);
    EXPECT_EQ(history.push(1, u"A"), 1);
    EXPECT_EQ(history.push(2, u"B"), 1);
}

TEST(History, ReadsTheFile)
{
    const std::string path = HostOf(u"\\flashdisk\\database\\read.hst");
    // Lines without "h", a number and a colon are skipped. The word of h3 ends at its first byte
    // above 127. The long line has no line break before "h8:TAIL", which therefore belongs to it
    // and is dropped with the rest; 496 characters of its word remain.
    std::string file = "// taclex history file ver 1.0\nh7:ABC\nh12:XYZ\nx1:NOT\nh3:W\xC3\xA9X\r\nh\nh9\nh5:"
        + std::string(600, 'L') + "h8:TAIL\n";
    WriteHost(path, file);
    CTacLex_History history(20);
    ASSERT_TRUE(history.load(u"\\flashdisk\\database\\read.hst"));
    const std::pair<int, std::string> expected[]
        = { { 5, std::string(496, 'L') }, { 3, "W" }, { 12, "XYZ" }, { 7, "ABC" } };
    // Steps back go from the newest entry to the oldest, so the file's entries are expected in
    // reverse.
    for (const auto& [dicNo, word] : expected) {
        ASSERT_TRUE(history.enablepop(-1));
        EXPECT_EQ(history.popdic(), dicNo);
        EXPECT_EQ(tiv::test::Utf8(history.popword().str()), word);
    }
    EXPECT_FALSE(history.enablepop(-1)) << "a long line's rest is no line of its own";
    EXPECT_FALSE(history.load(u"\\flashdisk\\database\\missing.hst"));
    EXPECT_TRUE(history.enablepop(0)) << "a failed load leaves the history as it was";
}

TEST(History, KeepsTheNewestOnLoad)
{
    std::string file = "// taclex history file ver 1.0\n";
    // 25 entries for a capacity of 20: W0 to W4 are pushed out and W5 is the oldest left.
    for (int i = 0; i < 25; ++i)
        file += "h1:W" + std::to_string(i) + "\n";
    WriteHost(HostOf(u"\\flashdisk\\database\\many.hst"), file);
    CTacLex_History history(20);
    ASSERT_TRUE(history.load(u"\\flashdisk\\database\\many.hst"));
    int count = 0;
    CString oldest;
    // The loop ends when the step back from the oldest entry is refused, so the last word read is
    // the oldest.
    while (history.enablepop(-1)) {
        ++count;
        oldest = history.popword();
    }
    EXPECT_EQ(count, 20);
    EXPECT_EQ(oldest, CString(u"W5"));
}

TEST(History, SavesAndRoundTrips)
{
    CTacLex_History history;
    EXPECT_FALSE(history.save(u"\\flashdisk\\database\\saved.hst")) << "nothing to save";
    EXPECT_FALSE(std::filesystem::exists(HostOf(u"\\flashdisk\\database\\saved.hst")));
    history.push(3, u"O0\"[");
    history.push(12, u"K\u00E9");
    // Written as it is, this word would add a line "h9:X" that loads as an entry of its own.
    // Saving stops at the line break and writes "AB".
    history.push(1, u"AB\nh9:X");
    ASSERT_TRUE(history.save(u"\\flashdisk\\database\\saved.hst"));
    // U+00E9 is written as the single byte E9, so the word is kept in the file but shortened to
    // "K" when it is loaded.
    EXPECT_EQ(ReadHost(HostOf(u"\\flashdisk\\database\\saved.hst")),
        "// taclex history file ver 1.0\nh3:O0\"[\nh12:K\xE9\nh1:AB\n");
    CTacLex_History back;
    ASSERT_TRUE(back.load(u"\\flashdisk\\database\\saved.hst"));
    ASSERT_TRUE(back.enablepop(-1));
    EXPECT_EQ(back.popword(), CString(u"AB")) << "a line break ends the word";
    ASSERT_TRUE(back.enablepop(-1));
    EXPECT_EQ(back.popword(), CString(u"K")) << "a byte above 127 ends the word";
    // The file isn't removed but cut down to its header line, and the entries in memory are
    // cleared, so nothing is selected afterwards.
    EXPECT_TRUE(history.delete_history(u"\\flashdisk\\database\\saved.hst"));
    EXPECT_EQ(ReadHost(HostOf(u"\\flashdisk\\database\\saved.hst")), "// taclex history file ver 1.0\n");
    EXPECT_FALSE(history.enablepop(0));
    history.push(1, u"A");
    // The history has an entry again, so it is the path that makes this save fail.
    EXPECT_FALSE(history.save(u"\\flashdisk\\nofolder\\x\\"));
}

// The library has one history and one history file for the whole process. Both are cleared before
// a test, so that none starts with entries of another.
class LibraryHistory : public testing::Test {
protected:
    void SetUp() override
    {
        TacLexLibrary::Instance().HistDelete();
        // remove doesn't throw when the file isn't there.
        std::filesystem::remove(HostOf(TacLexLibrary::kHistoryFile));
    }
    void TearDown() override { TacLexLibrary::Instance().HistDelete(); }
};

TEST_F(LibraryHistory, InitSavesTheOldHistoryFirst)
{
    TacLexLibrary& library = TacLexLibrary::Instance();
    EXPECT_EQ(library.History(), nullptr);
    EXPECT_EQ(library.HistPush(4, u"WORD"), 1) << "a push makes a history";
    library.HistPush(5, u"O0\"[");
    // The two entries are saved and read back into a history with room for one, so the newer
    // entry, of dictionary 5, is the one that stays.
    EXPECT_EQ(library.HistInit(1), 1);
    ASSERT_NE(library.History(), nullptr);
    EXPECT_TRUE(library.History()->enablepop(-1));
    EXPECT_EQ(library.History()->popdic(), 5) << "saved, then loaded into the smaller history";
    EXPECT_FALSE(library.History()->enablepop(-1));
    library.HistDelete();
    // The entry is in the file although the history in memory is gone.
    EXPECT_NE(ReadHost(HostOf(TacLexLibrary::kHistoryFile)).find("h5:O0\"["), std::string::npos);
}

TEST_F(LibraryHistory, DeleteFileTakesOnlyPlainNames)
{
    TacLexLibrary& library = TacLexLibrary::Instance();
    // Without a history even a plain name is refused, so the name checks below need the push
    // first.
    EXPECT_FALSE(library.HistDeleteFile(u"taclex.hst")) << "no history";
    library.HistPush(1, u"A");
    // An empty name, "..", a slash, a backslash and a full device path: none of them is a plain
    // file name.
    for (const char16_t* name : { u"", u"..", u"..\\x.hst", u"a/b", u"\\flashdisk\\x" })
        EXPECT_FALSE(library.HistDeleteFile(name)) << tiv::test::Utf8(name);
    EXPECT_TRUE(library.History()->enablepop(-1)) << "a refused name changes nothing";
    EXPECT_TRUE(library.HistDeleteFile(u"taclex.hst"));
    // The name was looked up in the folder of the history file, whose entries are gone while the
    // header stays.
    EXPECT_EQ(ReadHost(HostOf(TacLexLibrary::kHistoryFile)), "// taclex history file ver 1.0\n");
    EXPECT_FALSE(library.History()->enablepop(0));
}

} // namespace
