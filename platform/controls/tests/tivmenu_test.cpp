/*
 * Drives a menu control with braille keys and checks the current id, the chosen id, the speech and
 * the beeps. SetUp installs MenuText as the text source, builds two headings with two entries each
 * and opens the menu; DoModal returns at once instead of waiting for a choice. Keys then go to
 * OnBrailleKey, which gives 1 while the menu stays open and 0 once it is closed, after which
 * GetSelectID tells the choice or NoId.
 */
#include "ctrl_test_support.h"

namespace {

using namespace tiv::brlkey;
using ctrltest::LastSpeech;

// Menu texts by id, as a text module would hold them.
CString MenuText(const CString& module, UINT id)
{
    // Another module name gives empty text, which the caption test uses to reach the key name and
    // the id as substitutes.
    if (module != u"SCHEDULE_MENU.lng") return CString();
    switch (id) {
    case 1:
        return u"ファイル";
    case 2:
        return u"終了";
    case 3:
        return u"追加";
    case 4:
        return u"毎日";
    case 5:
        return u"毎週";
    default:
        return CString();
    }
}

class MenuTest : public ctrltest::CtrlTest {
protected:
    void SetUp() override
    {
        CtrlTest::SetUp();
        tiv::SetResourceTextLoader(MenuText);
        Attach(menu);
        menu.OpenRes(u"SCHEDULE_MENU.lng");
        menu.InitPrompt();
        // The arguments are the parent (null for the top level), the id, the hot key, 1 for a
        // heading or 0 for an entry, and the key name shown in the caption.
        HTIVMENU file = menu.AddMenu(nullptr, 1, 44, 1, u"");
        menu.AddMenu(file, 8, 38, 0, u"ent^^s");
        menu.AddMenu(file, 2, 202, 0, u"sp^^z");
        HTIVMENU add = menu.AddMenu(nullptr, 3, 72, 1, u"");
        menu.AddMenu(add, 4, 104, 0, u"");
        menu.AddMenu(add, 5, 228, 0, u"");
        menu.SetFocus();
        EXPECT_EQ(menu.DoModal(), 1);
    }
    // The loader is set through a free function, not held by the fixture, so it is taken out
    // before another test runs.
    void TearDown() override { tiv::SetResourceTextLoader(nullptr); }
    CTivMenuCtrl menu;
};

TEST_F(MenuTest, OpensOnTheFirstItemAndReadsIt)
{
    EXPECT_TRUE(menu.IsOpen());
    EXPECT_EQ(menu.GetCurrentID(), 1u);
    EXPECT_EQ(ctrltest::Events(), (std::vector<std::u16string> { u"B:ファイル@0", u"S:ファイル" }));
}

TEST_F(MenuTest, WalkIntoASubmenuAndChooseWithEnter)
{
    struct Step {
        UINT key;
        int open; // what OnBrailleKey returns
        UINT current;
        const char16_t* spoken;
    };
    // The rows share one menu, so each starts where the one before ended; only the second Next
    // finds no further item, which gives the single beep checked below.
    const Step steps[] = {
        { Next, 1, 3, u"追加" }, { Next, 1, 3, u"追加" }, // last top item: beep, stay
        { Enter, 1, 4, u"毎日" }, // a heading opens
        { ScrollDown, 1, 5, u"毎週" }, { Back, 1, 3, u"追加" }, // up to the heading
        { Enter, 1, 4, u"毎日" },
        { Enter, 0, CTivMenuCtrl::NoId, u"毎日" }, // an entry is chosen: the menu closes
    };
    for (const Step& s : steps) {
        EXPECT_EQ(menu.OnBrailleKey(s.key), s.open) << s.key;
        EXPECT_EQ(menu.GetCurrentID(), s.current) << s.key;
        EXPECT_EQ(LastSpeech(), s.spoken) << s.key;
    }
    EXPECT_EQ(shell.beeps, 1);
    // The choice stays readable after closing, although the current id is already NoId.
    EXPECT_EQ(menu.GetSelectID(), 4u);
    EXPECT_FALSE(menu.IsOpen());
    EXPECT_EQ(menu.OnBrailleKey(Next), 0); // a closed menu takes no key
}

TEST_F(MenuTest, HotKeysChooseInsideTheCurrentLevel)
{
    // Key 202 belongs to id 2 under the first heading, so it is refused at the top level and works
    // once 44 has opened that heading.
    EXPECT_EQ(menu.OnBrailleKey(202), 1); // an entry of a submenu not yet open
    EXPECT_EQ(shell.beeps, 1);
    EXPECT_EQ(menu.OnBrailleKey(44), 1); // opens "ファイル"
    // Opening moves to the first entry, id 8, for which MenuText has no text, so its key name is
    // spoken alone.
    EXPECT_EQ(LastSpeech(), u"ent^^s");
    EXPECT_EQ(menu.OnBrailleKey(202), 0);
    EXPECT_EQ(menu.GetSelectID(), 2u);
}

TEST_F(MenuTest, CaptionJoinsModuleTextAndKeyName)
{
    menu.OpenRes(u"other.lng");
    menu.InitPrompt();
    HTIVMENU heading = menu.AddMenu(nullptr, 77, 44, 1, u"");
    HTIVMENU entry = menu.AddMenu(heading, 78, 38, 0, u"ent^^s");
    EXPECT_EQ(menu.GetCaption(heading), u"77"); // no text at all: the id is read
    EXPECT_EQ(menu.GetCaption(entry), u"ent^^s");
    menu.OpenRes(u"SCHEDULE_MENU.lng");
    HTIVMENU close = menu.AddMenu(heading, 2, 202, 0, u"sp^^z");
    EXPECT_EQ(menu.GetCaption(close), u"終了 sp^^z");
}

TEST_F(MenuTest, LeavingWithoutAChoice)
{
    EXPECT_EQ(menu.OnBrailleKey(Back), 0); // 88 at the top level closes
    EXPECT_EQ(menu.GetSelectID(), CTivMenuCtrl::NoId);
    menu.DoModal();
    // Enter goes into the first submenu, where Back would only return to the heading; Exit closes
    // from there directly.
    menu.OnBrailleKey(Enter);
    EXPECT_EQ(menu.OnBrailleKey(Exit), 0); // 218 closes from anywhere
    EXPECT_FALSE(menu.IsOpen());
    EXPECT_EQ(menu.GetCurrentID(), CTivMenuCtrl::NoId);
}

TEST_F(MenuTest, BadParentsAndEmptyMenus)
{
    HTIVMENU entry = menu.AddMenu(nullptr, 9, 1, 0, u"");
    EXPECT_EQ(menu.AddMenu(entry, 10, 0, 0, u""), nullptr); // an entry has no children
    // A handle that AddMenu never gave out is refused with null.
    EXPECT_EQ(menu.AddMenu(reinterpret_cast<HTIVMENU>(std::intptr_t { 999 }), 10, 0, 0, u""), nullptr);
    EXPECT_EQ(menu.GetCaption(nullptr), u"");
    // InitPrompt removes the items, so DoModal has nothing to show, returns 0 and leaves the menu
    // closed.
    menu.InitPrompt();
    EXPECT_EQ(menu.DoModal(), 0);
    EXPECT_FALSE(menu.IsOpen());
    HTIVMENU empty = menu.AddMenu(nullptr, 3, 72, 1, u"");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(menu.DoModal(), 1);
    EXPECT_EQ(menu.OnBrailleKey(Enter), 1); // a heading without entries beeps
    EXPECT_EQ(shell.beeps, 1);
}

TEST_F(MenuTest, FocusAndRoutingReadTheCurrentItemAgain)
{
    menu.OnBrailleKey(Last);
    // The transcript is cleared after the move, so the 4 events are a braille and a speech event
    // for each of the two re-reads.
    tiv::ClearDeviceTranscript();
    menu.SetFocus();
    EXPECT_EQ(menu.OnBrailleCursor(4), 1);
    EXPECT_EQ(ctrltest::Events().size(), 4u);
    EXPECT_EQ(LastSpeech(), u"追加");
}

} // namespace
