/*
 * Tests a list box control through braille keys and direct calls, judged by the selection it ends
 * on, the beeps counted in shell and the braille and speech it emits. Tests call Show first, which
 * refills the one list and displays it, so they start from a known selection and last speech.
 * Later calls in a test build on the items and selection left by earlier ones, so their order
 * matters.
 */
#include "ctrl_test_support.h"

namespace {

using namespace tiv::brlkey;
using ctrltest::Events;
using ctrltest::LastSpeech;

class ListTest : public ctrltest::CtrlTest {
protected:
    void SetUp() override
    {
        CtrlTest::SetUp();
        Attach(list);
    }
    // A list as the programs build it.
    void Show(const CString& label, std::initializer_list<const char16_t*> items, int sel)
    {
        // Show runs once per row of a step table, so old items must go first or the indexes would
        // shift.
        list.ResetContent();
        list.SetMask(3);
        list.SetLabel(label);
        for (const char16_t* item : items)
            list.AddString(item);
        // The selection is set after the items because an index is checked against those present;
        // -1, or 0 on an empty list, leaves nothing selected.
        list.SetCurSel(sel);
        list.DisplayItem(1);
    }
    CTivListboxCtrl list;
};

TEST_F(ListTest, DisplayItemAnnouncesLabelAndSelection)
{
    Show(u"週の選択", { u"第1週", u"第2週", u"第3週", u"第4週" }, 1);
    // The number after @ matches the item's offset in the braille line: four label characters and
    // a space make 5.
    EXPECT_EQ(Events(), (std::vector<std::u16string> { u"B:週の選択 第2週@5", u"S:週の選択 第2週" }));
    list.DisplayItem(0);
    EXPECT_EQ(LastSpeech(), u"第2週");
    CString text;
    EXPECT_EQ(list.GetText(3, text), 3);
    EXPECT_EQ(text, u"第4週");
    EXPECT_EQ(list.GetText(4, text), LB_ERR);
    EXPECT_EQ(list.GetText(-1), u"");
}

TEST_F(ListTest, MovingAtTheEndsBeepsAndStays)
{
    struct Step {
        int from;
        UINT key;
        int to;
        int beeps;
    };
    const Step steps[] = {
        { 0, Previous, 0, 1 },
        { 0, ScrollUp, 0, 1 },
        { 0, Next, 1, 0 },
        { 2, ScrollDown, 2, 1 },
        { 2, Next, 2, 1 },
        { 2, First, 0, 0 },
        { 0, Last, 2, 0 },
        { -1, Previous, 0, 0 }, // no selection: both directions start at the first item
        { -1, Next, 0, 0 },
    };
    for (const Step& s : steps) {
        Show(u"", { u"赤", u"青", u"黄" }, s.from);
        // Cleared after the list is rebuilt, so only a beep caused by the key is counted.
        shell.beeps = 0;
        EXPECT_EQ(list.OnBrailleKeyProc(s.key), 1);
        EXPECT_EQ(list.GetCurSel(), s.to) << s.from << " " << s.key;
        EXPECT_EQ(shell.beeps, s.beeps) << s.from << " " << s.key;
    }
    EXPECT_EQ(LastSpeech(), u"赤");
}

TEST_F(ListTest, EmptyListBeepsOnEveryMove)
{
    Show(u"検索結果", {}, 0);
    EXPECT_EQ(list.GetCurSel(), -1);
    for (UINT key : { Previous, Next, First, Last })
        EXPECT_EQ(list.OnBrailleKeyProc(key), 1);
    EXPECT_EQ(shell.beeps, 4);
    EXPECT_EQ(LastSpeech(), u"検索結果");
}

TEST_F(ListTest, SelectionOutsideTheItemsIsNone)
{
    Show(u"", { u"a", u"b" }, 1);
    // Two items have indexes 0 and 1, so 2 is refused, and the earlier selection of 1 is dropped
    // too.
    EXPECT_EQ(list.SetCurSel(2), LB_ERR);
    EXPECT_EQ(list.GetCurSel(), -1);
    EXPECT_EQ(list.SetCurSel(0), 0);
}

TEST_F(ListTest, InsertAndDeleteKeepTheSelectedItem)
{
    Show(u"", { u"a", u"b", u"c" }, 1);
    // The selection follows the item, not the index: "b" moves from 1 to 2.
    EXPECT_EQ(list.InsertString(0, u"z"), 0);
    EXPECT_EQ(list.GetText(list.GetCurSel()), u"b");
    // -1 appends; z, a, b and c fill 0 to 3, so the new index is 4.
    EXPECT_EQ(list.InsertString(-1, u"end"), 4);
    EXPECT_EQ(list.InsertString(9, u"x"), LB_ERR);
    // The result is the number of items left, five less one.
    EXPECT_EQ(list.DeleteString(0), 4);
    EXPECT_EQ(list.GetText(list.GetCurSel()), u"b");
    EXPECT_EQ(list.DeleteString(1), 3); // the selected one: the next takes its place
    EXPECT_EQ(list.GetText(list.GetCurSel()), u"c");
    list.SetCurSel(2);
    EXPECT_EQ(list.DeleteString(2), 2); // the last one: the selection moves up
    EXPECT_EQ(list.GetText(list.GetCurSel()), u"c");
    EXPECT_EQ(list.DeleteString(5), LB_ERR);
}

TEST_F(ListTest, LetterJumpsToTheNextItemStartingWithIt)
{
    Show(u"", { u"Alpha", u"beta", u"Bravo", u"charlie" }, 0);
    // The search ignores case and starts after the current item: "beta" at 1, then "Bravo" at 2.
    list.OnBrailleKeyProc(tiv::AsciiToBrailleKey(u'b'));
    EXPECT_EQ(list.GetCurSel(), 1);
    list.OnBrailleKeyProc(tiv::AsciiToBrailleKey(u'b'));
    EXPECT_EQ(list.GetCurSel(), 2);
    list.OnBrailleKeyProc(tiv::AsciiToBrailleKey(u'b'));
    EXPECT_EQ(list.GetCurSel(), 1); // wraps
    list.OnBrailleKeyProc(tiv::AsciiToBrailleKey(u'z'));
    EXPECT_EQ(list.GetCurSel(), 1);
    EXPECT_EQ(shell.beeps, 1);
    EXPECT_EQ(list.OnBrailleKeyProc(Enter), 0); // left to the caller
}

} // namespace
