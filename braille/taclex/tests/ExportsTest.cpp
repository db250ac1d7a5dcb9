// The shared library as Sample links it: the CString exports, the C host and the symbol list.
#include "TacLex.h"

#include "tivtest.h"
#include "winfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

// C linkage keeps the plain name, so the definition can be in a C source. A result of 0 means that
// its checks passed.
extern "C" int TacLexCExports(void);
// Calls found once for a symbol name and hands context through to it unchanged.
extern "C" int TacLexDynamicSymbols(
    const char* path, void (*found)(const char* name, void* context), void* context);

namespace {

using tiv::test::Utf8;

const char16_t* const kFolder = u"\\flashdisk\\taclex";

TEST(Exports, CHost)
{
    EXPECT_EQ(TacLexCExports(), 0);
}

TEST(Exports, OnlyTheDesignedSymbols)
{
    std::set<std::string> symbols;
    // A lambda can be passed as a plain function pointer only if it captures nothing, so the set
    // travels through the context pointer and is cast back inside.
    const int count = TacLexDynamicSymbols(
        TACLEXDLL_FILE,
        [](const char* name, void* set) { static_cast<std::set<std::string>*>(set)->insert(name); },
        &symbols);
    ASSERT_GT(count, 0);
    const std::set<std::string> functions = { "TacLex_init", "TacLex_delete", "TacLex_set_dicpath",
        "TacLex_dicfilename", "TacLex_getmeibo", "TacLex_dicprompt", "TacLex_dicdefaultword",
        "TacLex_dicmenustring", "TacLex_DisplayWord", "TacLex_content_in", "TacLex_Displaysize",
        "TacLex_DicSerial", "TacLex_DisplayString", "TacLex_SearchOnArrow", "TacLex_GetUEB", "TacLex_SetUEB",
        "TacLex_HistInit", "TacLex_HistPush", "TacLex_HistPopdic", "TacLex_HistPopword",
        "TacLex_HistEnablepop", "TacLex_HistSave", "TacLex_HistDelete", "TacLex_HistDeletefile" };
    // Mangled names of the Itanium C++ ABI. They hold the parameter types, for example push with
    // an int and a CString by value, so changing a signature changes the name and breaks programs
    // already linked against the library. The last three are the vtable, the type information and
    // its name.
    const std::set<std::string> classSymbols = { "_ZN15CTacLex_HistoryC1Ev", "_ZN15CTacLex_HistoryC1Ei",
        "_ZN15CTacLex_HistoryC1ERKS_", "_ZN15CTacLex_HistoryaSERKS_", "_ZN15CTacLex_HistoryD0Ev",
        "_ZN15CTacLex_HistoryD1Ev", "_ZN15CTacLex_History4pushEi7CString", "_ZN15CTacLex_History6popdicEv",
        "_ZN15CTacLex_History7popwordEv", "_ZN15CTacLex_History9enablepopEi",
        "_ZN15CTacLex_History4saveE7CString", "_ZN15CTacLex_History4loadE7CString",
        "_ZN15CTacLex_History14delete_historyE7CString", "_ZTV15CTacLex_History", "_ZTI15CTacLex_History",
        "_ZTS15CTacLex_History" };
    for (const std::string& name : functions)
        EXPECT_TRUE(symbols.count(name)) << "missing " << name;
    for (const std::string& name : classSymbols)
        EXPECT_TRUE(symbols.count(name)) << "missing " << name;
    // The reverse check: a function newly exported by accident fails here. The prefix lets through
    // further members of the history class, such as the constructor and destructor variants that a
    // compiler may add.
    for (const std::string& name : symbols)
        EXPECT_TRUE(
            functions.count(name) || name.starts_with("_ZN15CTacLex_History") || classSymbols.count(name))
            << "exported but not designed: " << name;
}

// The slots, the catalogue, the history and the code belong to the library and outlive a single
// test, so TearDown puts them back for the next one.
class ExportSlots : public testing::Test {
protected:
    // Only the books a test installs: none of the ones the suite ships.
    void SetUp() override
    {
        // With an error code remove_all doesn't throw, so a folder that can't be removed doesn't
        // end the test here.
        std::error_code ec;
        std::filesystem::remove_all(DevicePathToHost(u"\\flashdisk\\taclex\\help"), ec);
    }
    void TearDown() override
    {
        // Closes the slots 0 to 9 whether or not the test opened them; 10 is already refused by
        // TacLex_init.
        for (int slot = 0; slot < 10; ++slot)
            TacLex_delete(slot);
        TacLex_HistDelete();
        TacLex_SetUEB(true);
    }
};

TEST_F(ExportSlots, CatalogueAndSearch)
{
    // Has to come before the first successful TacLex_init, which loads the catalogue.
    EXPECT_EQ(TacLex_dicfilename(1), CString()) << "no catalogue yet";
    EXPECT_EQ(TacLex_init(10, kFolder, 2, 32), 0);
    // The refused slot 10 has not loaded the catalogue either, so the prompt is still empty.
    EXPECT_EQ(TacLex_dicprompt(2), CString());
    ASSERT_EQ(TacLex_init(0, kFolder, 2, 32), 1);
    EXPECT_EQ(TacLex_DicSerial(0), 201);
    EXPECT_EQ(TacLex_dicmenustring(2), CString(u"英和辞典"));
    EXPECT_EQ(TacLex_dicmenustring(30), CString());
    EXPECT_EQ(TacLex_dicdefaultword(3), CString(u"O0\"["));
    EXPECT_EQ(TacLex_dicfilename(26), CString(u"\\flashdisk\\taclex\\ix_Qdic.dic"));
    EXPECT_EQ(TacLex_getmeibo(41), CString());
    EXPECT_EQ(TacLex_DisplayWord(0, u"BOW"), 2);
    EXPECT_EQ(TacLex_content_in(0, 21), 1);
    // A blank word gives 0, no hits, while -1 tells that the slot has no open dictionary.
    EXPECT_EQ(TacLex_DisplayWord(0, u"   "), 0);
    EXPECT_EQ(TacLex_DisplayWord(1, u"BOW"), -1) << "empty slot";
    // A width of 0 changes nothing and returns the current one; another value is set and returned.
    EXPECT_EQ(TacLex_Displaysize(0, 0), 32);
    EXPECT_EQ(TacLex_Displaysize(0, 18), 18);
    EXPECT_EQ(TacLex_init(1, kFolder, 30, 32), 0) << "not installed";
    EXPECT_EQ(TacLex_DisplayWord(1, u"WORD"), -1) << "a slot whose file did not open";
    // The failed init still gives the slot its width, although lookups in it answer -1 and its
    // lines are empty.
    EXPECT_EQ(TacLex_Displaysize(1, 0), 32);
    EXPECT_EQ(TacLex_DisplayString(1, 22), CString()) << "a slot whose file did not open";
    EXPECT_EQ(TacLex_SearchOnArrow(1, 35, 0, 3), CString());
    // Both slots have to be closed before the catalogue goes, which the empty file name below
    // shows.
    TacLex_delete(0);
    TacLex_delete(1);
    EXPECT_EQ(TacLex_dicfilename(1), CString()) << "the last close frees the catalogue";
    // Loads the catalogue by folder alone, with no slot open.
    TacLex_set_dicpath(kFolder);
    EXPECT_EQ(TacLex_dicfilename(1), CString(u"\\flashdisk\\taclex\\ix_adic.dic"));
}

// Sample's way through an entry: show the hit, page, jump, switch the view and the code.
TEST_F(ExportSlots, DisplayOnTheSampleDictionaries)
{
    // Two numbers outside the range and one slot that was never opened get the same empty answer.
    for (int slot : { 10, -1, 3 }) {
        EXPECT_EQ(TacLex_DisplayString(slot, 22), CString()) << slot;
        EXPECT_EQ(TacLex_SearchOnArrow(slot, 35, 0, 3), CString()) << slot;
    }
    TacLex_SetUEB(false);
    ASSERT_EQ(TacLex_init(0, kFolder, 2, 20), 1);
    ASSERT_EQ(TacLex_DisplayWord(0, u"BOOK"), 1);
    std::vector<CString> lines { TacLex_DisplayString(0, 22) };
    EXPECT_EQ(Utf8(lines[0].Left(9).str()), "    BOOK ");
    // The slot's position can't be seen through the exports, so the end is recognised by the text:
    // command 10 on the last line returns that line again. Two equal lines in a row would end the
    // loop early.
    for (CString line; (line = TacLex_DisplayString(0, 10)) != lines.back();)
        lines.push_back(line);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(TacLex_DisplayString(0, 10), lines.back()) << "10 on the last line";
    TacLex_DisplayString(0, 13);
    TacLex_DisplayString(0, 10);
    TacLex_DisplayString(0, 10);
    EXPECT_EQ(TacLex_DisplayString(0, 12), lines[1]);
    EXPECT_EQ(TacLex_DisplayString(0, 12), lines[0]);
    EXPECT_EQ(TacLex_DisplayString(0, 12), lines[0]);
    EXPECT_EQ(TacLex_DisplayString(0, 14), lines.back());

    // The raw view shows the stored marks "#=" and "##", cut at the 20 cells of this slot.
    EXPECT_EQ(Utf8(TacLex_DisplayString(0, 33).str()), "BOOK# #=;=B\\ ##A ;!0") << "the raw view";
    EXPECT_EQ(TacLex_DisplayString(0, 33), lines[0]);

    // UEB is switched on first so that command 40 switches to EBAE. The lines above were collected
    // in EBAE, so lines[0] is again the right text to compare with.
    TacLex_SetUEB(true);
    TacLex_DisplayString(0, 22);
    TacLex_DisplayString(0, 10);
    EXPECT_EQ(Utf8(TacLex_DisplayString(0, 40).str()), ";,,EBAE @!3\"\\4");
    EXPECT_FALSE(TacLex_GetUEB());
    EXPECT_EQ(TacLex_DisplayString(0, 10), lines[0]) << "the command after 40 shows the first line";

    ASSERT_EQ(TacLex_init(1, kFolder, 1, 32), 1);
    ASSERT_EQ(TacLex_DisplayWord(1, u"ABOUT"), 1);
    TacLex_DisplayString(1, 22);
    EXPECT_EQ(Utf8(TacLex_DisplayString(1, 25).str()), "    8AB ! BOOK0     !0]LB:BO  #B") << "the example";
    // Cells 4 to 9 are "8AB ! " and come back without their blanks.
    EXPECT_EQ(Utf8(TacLex_SearchOnArrow(1, 35, 4, 9).str()), "8AB!");

    ASSERT_EQ(TacLex_init(2, kFolder, 4, 40), 1);
    ASSERT_EQ(TacLex_DisplayWord(2, u"ABLE"), 1);
    const CString list = TacLex_DisplayString(2, 22);
    const int mark = list.Find(u" #B ") + 1;
    ASSERT_GT(mark, 0) << Utf8(list.str());
    // The reply is only "#"; the line has to be fetched by a display command afterwards.
    EXPECT_EQ(TacLex_SearchOnArrow(2, 38, mark, mark), CString(u"#"));
    EXPECT_EQ(Utf8(TacLex_DisplayString(2, 11).Left(3).str()), "#B ") << "the note";
    // The note's line begins with its mark, so position 0 is the "#" that leads back to the list.
    EXPECT_EQ(TacLex_SearchOnArrow(2, 38, 0, 0), CString(u"#"));
    EXPECT_EQ(TacLex_DisplayString(2, 13), list);
}

TEST_F(ExportSlots, History)
{
    // Without a history the calls answer with an empty word or false and make no history of their
    // own.
    EXPECT_EQ(TacLex_HistPopword(), CString());
    EXPECT_FALSE(TacLex_HistSave(u"\\flashdisk\\database\\taclex.hst"));
    EXPECT_FALSE(TacLex_HistDeletefile(u"taclex.hst"));
    EXPECT_EQ(TacLex_HistInit(20), 1);
    EXPECT_EQ(TacLex_HistPush(2, u"BOOK"), 1);
    EXPECT_EQ(TacLex_HistPush(3, u"O0\"["), 2);
    // A push leaves nothing selected, so a step back is needed before Popdic and Popword have an
    // entry to return.
    EXPECT_TRUE(TacLex_HistEnablepop(-1));
    EXPECT_EQ(TacLex_HistPopdic(), 3);
    EXPECT_EQ(TacLex_HistPopword(), CString(u"O0\"["));
    EXPECT_TRUE(TacLex_HistSave(u"\\flashdisk\\database\\taclex.hst"));
    // A name with a path in it is refused; the plain name below is accepted.
    EXPECT_FALSE(TacLex_HistDeletefile(u"..\\taclex.hst"));
    EXPECT_TRUE(TacLex_HistDeletefile(u"taclex.hst"));
    // Deleting the file also empties the history in memory, so no entry is selected any more.
    EXPECT_EQ(TacLex_HistPopdic(), -1);
}

} // namespace

// The English runs of kinds 1 to 3 are shown in UEB unless the code is switched to EBAE, by
// TacLex_SetUEB or by command 40; the stored run "BOW 6! KQ" is EBAE.
TEST_F(ExportSlots, EnglishRunsInUebOrEbae)
{
    // Shows the hit and pages to its end, which is reached when command 10 returns the last line
    // again.
    auto hitLines = [] {
        std::vector<std::string> lines { Utf8(TacLex_DisplayString(0, 22).str()) };
        for (CString line; (line = TacLex_DisplayString(0, 10)) != CString(lines.back().c_str());)
            lines.push_back(Utf8(line.str()));
        return lines;
    };
    ASSERT_EQ(TacLex_init(0, kFolder, 2, 40), 1);
    ASSERT_EQ(TacLex_DisplayWord(0, u"BOW#2"), 1);
    // In EBAE the first line fills its 40 cells exactly. UEB writes "TO !" for "6!", two cells
    // more, so "KQ0" no longer fits and moves to the second line.
    const std::vector<std::string> ueb { "    BOW ;\"T3\\ #A ;! ?CV\"K? 8 8BOW TO !", "KQ0  78END07" };
    const std::vector<std::string> ebae { "    BOW ;\"T3\\ #A ;! ?CV\"K? 8 8BOW 6! KQ0", "78END07" };
    TacLex_SetUEB(true);
    EXPECT_EQ(hitLines(), ueb);
    TacLex_SetUEB(false);
    EXPECT_EQ(hitLines(), ebae);
    EXPECT_EQ(Utf8(TacLex_DisplayString(0, 40).str()), ";,,UEB @!3\"\\4");
    EXPECT_TRUE(TacLex_GetUEB());
    EXPECT_EQ(Utf8(TacLex_DisplayString(0, 10).str()), ueb[0]) << "the command after 40 shows the first line";
    // Only the first 10 after the switch goes to the first line; this one pages on as usual.
    EXPECT_EQ(Utf8(TacLex_DisplayString(0, 10).str()), ueb[1]);
    EXPECT_EQ(Utf8(TacLex_DisplayString(0, 40).str()), ";,,EBAE @!3\"\\4");
    EXPECT_EQ(Utf8(TacLex_DisplayString(0, 10).str()), ebae[0]);
}
