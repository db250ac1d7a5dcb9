/*
 * Checks that a button announces its label and leaves Enter to the caller.
 */
#include "ctrl_test_support.h"

namespace {

using namespace tiv::brlkey;
using ctrltest::Events;

TEST(ButtonTest, LabelIsAnnouncedAndOtherKeysAreTheCallers)
{
    tiv::ClearDeviceTranscript();
    CTivButtonCtrl button;
    button.SetMask(0);
    button.SetLabel(u"登録");
    button.SetHotKey(106, 16, FALSE);
    EXPECT_EQ(button.GetHotKey(), 106u);
    EXPECT_EQ(button.GetHotKeyModifier(), 16u);
    button.DisplayItem(1);
    EXPECT_EQ(Events(), (std::vector<std::u16string> { u"B:登録@0", u"S:登録" }));
    EXPECT_EQ(button.OnBrailleKeyProc(Enter), 0);
    EXPECT_EQ(button.OnBrailleKeyProc(Repeat), 1);
    EXPECT_EQ(button.OnCursorKeyProc(3), 1);
    // Three announcements of two events each, from DisplayItem, Repeat and the cursor key; Enter
    // added nothing.
    EXPECT_EQ(Events().size(), 6u);
}

} // namespace
