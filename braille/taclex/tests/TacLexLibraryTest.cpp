// The library's slots and catalogue, on the sample dictionaries of the device seed.
#include "TacLexLibrary.h"
#include "TestData.h"

#include "tivtest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace taclex {
namespace {

using test::Wide;
using tiv::test::Utf8;

// Exercises the one shared TacLexLibrary object through its slots and catalogue. SetDicPath or
// Init hands it a folder, Init puts a numbered dictionary in a slot, and OpenSlot gives the index
// on which words are searched and hits stepped through. The object outlives a test, so the fixture
// empties its slots afterwards, which drops the catalogue too. Extra files are installed under
// this same device folder.
const CString kFolder(u"\\flashdisk\\taclex");

std::u16string FromUtf8(const std::string& text)
{
    return MbToWide(text, CP_UTF8);
}

class Library : public testing::Test {
protected:
    // A shipped book would give CatalogueTable a path where it expects none. Books installed by an
    // earlier test go too; InstallFile makes the folder again.
    void SetUp() override { test::RemoveShippedBooks(); }
    void TearDown() override
    {
        // SlotsOpenAndClose expects a null catalogue before its first good Init, so no slot may
        // stay occupied from the test before.
        for (int slot = 0; slot < TacLexLibrary::kSlots; ++slot)
            lib.Delete(slot);
    }
    TacLexLibrary& lib = TacLexLibrary::Instance();
};

TEST_F(Library, CatalogueTable)
{
    lib.SetDicPath(kFolder);
    ASSERT_NE(lib.Catalogue(), nullptr);
    for (const auto& row : test::ReadRows("catalogue.tsv")) {
        const int n = std::stoi(row[0]);
        // ReadRows gives no cell for an empty last column, so such a row is one cell short and the
        // missing cell must read as empty.
        auto cell = [&row](std::size_t i) { return i < row.size() ? row[i] : std::string(); };
        const DicCatalogue& c = *lib.Catalogue();
        EXPECT_EQ(Utf8(c.DicFileName(n).str()), cell(1)) << n;
        EXPECT_EQ(Utf8(c.Prompt(n).str()), cell(2)) << n;
        EXPECT_EQ(Utf8(c.DefaultWord(n).str()), cell(3)) << n;
        EXPECT_EQ(c.MenuTitle(n), CString(FromUtf8(cell(4)))) << n;
        EXPECT_EQ(c.ExplanationBookPath(n), CString()) << n;
    }
    lib.Delete(0);
    EXPECT_EQ(lib.Catalogue(), nullptr) << "no slot open: the catalogue goes";
}

TEST_F(Library, BooksOnlyWhenTheyExist)
{
    lib.SetDicPath(kFolder);
    // The books arrive after the folder is set, so their existence has to be looked up later than
    // SetDicPath.
    test::InstallFile("help\\manualtx.nab", "book");
    test::InstallFile("help\\mb_edic.nab", "book");
    const DicCatalogue& c = *lib.Catalogue();
    EXPECT_EQ(c.ExplanationBookPath(39), CString(u"\\flashdisk\\taclex\\help\\manualtx.nab"));
    EXPECT_EQ(c.ExplanationBookPath(40), CString());
    EXPECT_EQ(c.ExplanationBookPath(2), CString(u"\\flashdisk\\taclex\\help\\mb_edic.nab"));
    EXPECT_EQ(c.ExplanationBookPath(36), CString());
}

// A folder given with its separator: the paths still hold one backslash between folder and
// file, which the file dialogs then show.
TEST_F(Library, TrailingSeparator)
{
    lib.SetDicPath(u"\\flashdisk\\taclex\\");
    EXPECT_EQ(lib.Catalogue()->DicFileName(2), CString(u"\\flashdisk\\taclex\\ix_edic.dic"));
    test::InstallFile("help\\manualtx.nab", "book");
    EXPECT_EQ(lib.Catalogue()->ExplanationBookPath(39), CString(u"\\flashdisk\\taclex\\help\\manualtx.nab"));
    EXPECT_EQ(lib.Catalogue()->MenuTitle(2), CString(u"英和辞典"));
    EXPECT_EQ(lib.Init(0, u"\\flashdisk\\taclex\\", 2, 32), 1);
}

TEST_F(Library, SlotsOpenAndClose)
{
    EXPECT_EQ(lib.Init(10, kFolder, 2, 32), 0);
    EXPECT_EQ(lib.Init(-1, kFolder, 2, 32), 0);
    EXPECT_EQ(lib.Catalogue(), nullptr) << "a bad slot changes nothing";
    ASSERT_EQ(lib.Init(0, kFolder, 2, 32), 1);
    EXPECT_EQ(lib.OpenSlot(0)->file->Serial(), 201);
    // A failed open returns 0 yet fills the slot: Slot gives an index while OpenSlot gives null,
    // so a caller that needs the file must go by OpenSlot.
    EXPECT_EQ(lib.Init(1, kFolder, 30, 18), 0) << "no such file";
    ASSERT_NE(lib.Slot(1), nullptr) << "the slot is occupied all the same";
    EXPECT_EQ(lib.OpenSlot(1), nullptr);
    // Size 0 only asks and gives the 18 passed to Init; 32 is accepted and becomes the size; 9 is
    // refused, so 32 stays.
    EXPECT_EQ(lib.Slot(1)->DisplaySize(0), 18);
    EXPECT_EQ(lib.Slot(1)->DisplaySize(32), 32);
    EXPECT_EQ(lib.Slot(1)->DisplaySize(9), 32);
    DicIndex* first = lib.Slot(0);
    ASSERT_EQ(lib.Init(0, kFolder, 3, 32), 1);
    EXPECT_EQ(lib.OpenSlot(0)->dicNo, 3);
    (void)first;
    // Slot 1 holds only the failed open, and that is enough to keep the catalogue alive.
    lib.Delete(0);
    EXPECT_NE(lib.Catalogue(), nullptr) << "slot 1 is still occupied";
    lib.Delete(1);
    EXPECT_EQ(lib.Catalogue(), nullptr);
    lib.SetDicPath(kFolder);
    EXPECT_NE(lib.Catalogue(), nullptr);
}

TEST_F(Library, NonAsciiFolder)
{
    const std::string bytes = test::Fixture("plain.hex");
    test::InstallFile("辞書\\ix_kdic.dic", bytes);
    EXPECT_EQ(lib.Init(2, CString(FromUtf8("\\flashdisk\\taclex\\辞書")), 5, 32), 1);
    EXPECT_EQ(lib.OpenSlot(2)->DisplayWord(u"AB"), 1);
}

// Searches through a slot: key conversion, byte reduction, hits and moving between them.
TEST_F(Library, SearchAndMoveBetweenHits)
{
    ASSERT_EQ(lib.Init(0, kFolder, 2, 32), 1);
    DicIndex& index = *lib.OpenSlot(0);
    EXPECT_EQ(index.DisplayWord(u"book"), 1) << "small letters search as capitals";
    EXPECT_EQ(Utf8(index.file->HitBody(1).Left(5).str()), "BOOK#");
    EXPECT_EQ(index.DisplayWord(u"7!"), 1) << "typed contracted: THE, nothing near in T but TIME";
    EXPECT_EQ(index.searchKey, CString(u"THE"));
    EXPECT_EQ(index.DisplayWord(u"WENT"), 1) << "a cross reference to GO";
    EXPECT_EQ(Utf8(index.file->HitBody(1).Left(3).str()), "GO#");
    EXPECT_EQ(index.DisplayWord(u"BOW"), 2);
    // The search leaves the first of the two hits current. Code 20 steps forward, 1 to 2 and then
    // round to 1; 21 steps back, 1 round to 2; 22 leaves the current hit alone.
    index.ContentIn(20);
    EXPECT_EQ(index.current, 2);
    index.ContentIn(20);
    EXPECT_EQ(index.current, 1) << "wraps to the first";
    index.ContentIn(21);
    EXPECT_EQ(index.current, 2) << "wraps to the last";
    index.ContentIn(22);
    EXPECT_EQ(index.current, 2);
    // The 0 returned here does not mean that the hits were cleared: the two for BOW and the
    // position in them remain.
    EXPECT_EQ(index.DisplayWord(u"  \t"), 0) << "no key: nothing searched";
    EXPECT_EQ(index.hitCount, 2);
    EXPECT_EQ(index.current, 2);
    EXPECT_EQ(DicIndex::ReduceKey(CString(u"a b\u00E9~_")), "AB^_")
        << "blank and e-acute drop out, ~ becomes ^";
}

// Japanese sample: a typed word in display braille finds its index-form record.
TEST_F(Library, JapaneseSample)
{
    ASSERT_EQ(lib.Init(3, kFolder, 3, 32), 1);
    DicIndex& index = *lib.OpenSlot(3);
    EXPECT_EQ(index.DisplayWord(u"\"*1[3"), 1);
    // The search key is held in index form, while the hit's body still begins with the cells as
    // typed.
    EXPECT_EQ(index.searchKey, CString(u"*1^N[C"));
    EXPECT_EQ(Utf8(index.file->HitBody(1).Left(6).str()), "\"*1[3#");
    ASSERT_EQ(lib.Init(4, kFolder, 8, 32), 1);
    EXPECT_EQ(lib.OpenSlot(4)->DisplayWord(u"BR\"[BRF"), 1);
    EXPECT_EQ(Utf8(lib.OpenSlot(4)->file->HitBody(1).Left(7).str()), "BR\"[BRF");
}

} // namespace
} // namespace taclex
