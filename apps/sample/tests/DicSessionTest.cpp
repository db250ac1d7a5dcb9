/*
 * Exercises the dictionary session without a window: its start from the settings file, the way
 * from letters and jump texts to dictionary numbers, and the stack of nested dictionaries. The
 * tests work with files on the device and with the engine's global UEB switch, so what they write
 * or switch on is undone before they end.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "DicSession.h"
#include "DicSettings.h"
#include "TacLex.h"
#include "winfile.h"

namespace {

// The sample dictionaries in the default folder: 1, 2, 3, 4, 5, 8, 16, 23, 27 and 32.
class DicSessionTest : public ::testing::Test {
protected:
    void SetUp() override { std::remove(ResolveDevicePath(sample::kDicSettingsPath).c_str()); }
    void TearDown() override { std::remove(ResolveDevicePath(sample::kDicSettingsPath).c_str()); }
};

TEST_F(DicSessionTest, StartsFromTheSettingsFileOrTheDefaults)
{
    {
        // This session ends with its scope, before the file is replaced and a second session reads
        // it.
        DicSession top(18);
        EXPECT_EQ(top.Folder(), CString(DicSession::kDefaultFolder));
        EXPECT_EQ(top.DictionaryNumber(), 1);
        EXPECT_EQ(top.OpenStatus(), 1);
        EXPECT_EQ(top.Prompt(), TacLex_dicprompt(1));
        EXPECT_EQ(top.DefaultWord(), CString(u"WORD"));
        top.Open(3);
        TacLex_SetUEB(false);
        EXPECT_EQ(top.WriteSettings(), 1);
    }
    std::string text;
    ASSERT_TRUE(ReadDeviceFile(sample::kDicSettingsPath, text));
    EXPECT_EQ(text, "// taclex ver1.0 velmora-guild\np=\\flashdisk\\taclex\\\nd=3\nu=f\n");

    ASSERT_TRUE(ReplaceDeviceFile(sample::kDicSettingsPath, "p=\nd=8\nu=t\n"));
    DicSession again(18);
    EXPECT_EQ(again.Folder(), CString(DicSession::kDefaultFolder)) << "an empty folder is the default";
    EXPECT_EQ(again.DictionaryNumber(), 8);
    EXPECT_TRUE(TacLex_GetUEB());
    TacLex_SetUEB(false);

    // A failed open keeps the texts of the last good one.
    EXPECT_NE(again.Open(6), 1);
    // The number already moves to 6, while the prompt is still that of 8.
    EXPECT_EQ(again.DictionaryNumber(), 6);
    EXPECT_EQ(again.Prompt(), TacLex_dicprompt(8));
    EXPECT_EQ(again.Reopen(), again.OpenStatus());
}

TEST_F(DicSessionTest, LettersAndJumpTextsNameDictionaries)
{
    DicSession top(18);
    // Dictionary 29 is present only as this copy.
    const CString copy = TacLex_dicfilename(29);
    std::string bytes;
    ASSERT_TRUE(ReadDeviceFile(TacLex_dicfilename(1).str(), bytes));
    ASSERT_TRUE(ReplaceDeviceFile(copy.str(), bytes));
    struct Row {
        char16_t letter;
        int number;
    } letters[] = { { u'a', 1 }, { u'A', 1 }, { u'\\', 32 }, { u' ', 35 }, { u'M', 35 }, { u'1', 4 },
        { u'[', 35 }, { u']', 29 }, { u'#', 35 }, { u'|', 32 }, { u'~', 35 } };
    // 35 means no dictionary. A blank or '#' gives it, and so does 'M', whose dictionary is
    // absent.
    for (const Row& r : letters)
        EXPECT_EQ(top.DictionaryForLetter(r.letter), r.number) << char(r.letter);

    struct Jump {
        const char16_t* text;
        int number;
    } jumps[] = { { u"__A", 1 }, { u"  __a  ", 1 }, { u"__]", 29 }, { u"__", 35 }, { u"", 35 },
        { u"_A_", 35 }, { u"__M", 35 }, { u"__JX", 3 } };
    // Blanks around the text are ignored and the first letter after two underscores decides: "
    // __a  " gives 1 and "__JX" gives 3, but "_A_" gives 35.
    for (const Jump& j : jumps)
        EXPECT_EQ(top.JumpDictionary(j.text), j.number) << CString(j.text).str().size();
    std::remove(ResolveDevicePath(copy.str()).c_str());
}

TEST_F(DicSessionTest, TheChainOfJumpsOpensAndClosesLevelByLevel)
{
    DicSession top(18);
    ASSERT_EQ(top.OpenNested(2), 1);
    ASSERT_EQ(top.OpenNested(3), 1);
    EXPECT_EQ(top.Slot(), 2);
    EXPECT_EQ(top.DictionaryNumber(), 3);
    const CString sep = DicSession::kTitleSeparator;
    EXPECT_EQ(top.TitlePath(), TacLex_dicprompt(1) + sep + TacLex_dicprompt(2) + sep + TacLex_dicprompt(3));
    EXPECT_EQ(top.OpenNested(6), 0) << "an absent dictionary is not kept";
    EXPECT_EQ(top.Slot(), 2);

    // The results follow the slots: 1 as dictionary 2 comes back, then 0 at the top.
    EXPECT_EQ(top.CloseInnermost(), 1);
    EXPECT_EQ(top.DictionaryNumber(), 2);
    EXPECT_EQ(top.CloseNested(), 0);
    EXPECT_EQ(top.Slot(), 0);
    EXPECT_EQ(top.TitlePath(), TacLex_dicprompt(1));

    // A single level closes its own dictionary and stays.
    EXPECT_EQ(top.CloseInnermost(), 0);
    EXPECT_EQ(top.OpenStatus(), 0);
    EXPECT_EQ(top.Reopen(), 1);

    // Ten slots: no level below slot 9.
    for (int level = 1; level <= 9; ++level)
        ASSERT_EQ(top.OpenNested(1 + level % 2), 1) << level;
    // With dictionary 1 in slot 0, the nine levels open 2, 1, 2 and so on, so neighbouring slots
    // differ.
    EXPECT_EQ(top.Slot(), 9);
    EXPECT_EQ(top.OpenNested(1), 0);
    EXPECT_EQ(top.Slot(), 9);
    top.SetDisplaySize(32);
    // The size set once on the session holds for the innermost slot and for the top one.
    EXPECT_EQ(TacLex_Displaysize(9, 0), 32);
    EXPECT_EQ(TacLex_Displaysize(0, 0), 32);
    top.SetFolder(u"\\nowhere\\");
    EXPECT_EQ(top.Folder(), CString(u"\\nowhere\\"));
    // Setting a folder does not check it; the bad path shows when the dictionary is opened again.
    EXPECT_NE(top.Reopen(), 1);
}

} // namespace
