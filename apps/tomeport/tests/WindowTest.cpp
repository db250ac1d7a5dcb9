// The window's platform messages, the menu, and how focus items are shown.
#include "TomeportTestSupport.h"

#include "ReadingOptions.h"
#include "TivFrameWnd.h"
#include "tivshellmsg.h"

namespace {

using namespace tomeporttest;
using M = CMainFrame;

class Window : public TomeportTest { };

TEST_F(Window, OutputOffSilencesAnnouncementsWhileTheControlsChange)
{
    // "nonsense" is no address, so the login fails before a request and gives the messages this
    // test listens for.
    WriteSettings("[SETTING]\nUSER_ID=reader\n", "nonsense");
    Start();
    // A value of 1 turns the output off and 0 turns it on again.
    Frame().SendMessage(WM_TIV_OUTPUT_OFF, 1, 0);
    Lines spoken = SpokenAfter("ent");
    EXPECT_FALSE(Contains(spoken, "ログインします"));
    EXPECT_FALSE(Contains(spoken, "無効なURL"));
    EXPECT_FALSE(Contains(spoken, "ログインできませんでした"));
    // With the output off, keys still move the focus and the edit still takes the new field's
    // label and mask; only the announcements are missing.
    h.Keys("sp+4-5");
    EXPECT_EQ(Frame().Focus, M::ItemPassword);
    EXPECT_EQ(Utf8(Frame().Edit().GetLabel()), "パスワード");
    EXPECT_EQ(Frame().Edit().GetMask(), 8);

    Frame().SendMessage(WM_TIV_OUTPUT_OFF, 0, 0);
    // The same enter, now from the password field, shows that the login had been attempted before
    // too and just not announced.
    spoken = SpokenAfter("ent");
    EXPECT_EQ(spoken.front(), "ログインします");
    EXPECT_TRUE(Contains(spoken, "ログインできませんでした"));
}

TEST_F(Window, ReadingOptionsReachTheirControls)
{
    Start();
    Frame().SendMessage(WM_TIV_OPTION_CHANGED, kReadingOptionJapaneseLanguage, 1);
    Frame().SendMessage(WM_TIV_OPTION_CHANGED, kReadingOptionBrailleGrade, 2);
    // The language option goes to the edit and the file dialog. The braille grade goes to the
    // edit, the menu and the prompt, and the list box keeps its 0.
    EXPECT_EQ(Frame().Edit().GetJpnLangMode(), 1);
    EXPECT_EQ(Frame().FileDialog().GetJpnLangMode(), 1);
    EXPECT_EQ(Frame().Edit().GetReadingGrade(), 2);
    EXPECT_EQ(Frame().Menu().GetReadingGrade(), 2);
    EXPECT_EQ(Frame().Prompt().GetReadingGrade(), 2);
    EXPECT_EQ(Frame().ListBox().GetReadingGrade(), 0);
}

TEST_F(Window, ButtonsAndTheMenu)
{
    Start();
    EXPECT_EQ(Utf8(Frame().Button(M::ItemLogin).GetLabel()), "ログイン");
    EXPECT_EQ(Utf8(Frame().Button(M::ItemGoToPage).GetLabel()), "選択したページへ移動");
    EXPECT_EQ(Frame().Button(M::ItemNext).GetHotKey(), 106u);
    EXPECT_EQ(Frame().Button(M::ItemPrevious).GetHotKey(), 46u);
    // A control knows two windows: the frame as its local window and the shell as its task window.
    EXPECT_EQ(Frame().Button(M::ItemLogin).GetLocalWnd(), Frame().m_hWnd);
    EXPECT_EQ(Frame().ListBox().GetTaskWnd(), h.Shell().m_hWnd);

    // Two moves go from the ID over the password to the login button.
    h.Keys("sp+4-5 sp+4-5");
    EXPECT_EQ(Frame().Focus, M::ItemLogin);
    h.Keys("sp+1-3-4");
    // While the menu is open InputLayer sends the keys to it, and closing it gives them back to
    // the screen.
    EXPECT_EQ(Frame().InputLayer, M::LayerMenu);
    EXPECT_TRUE(Frame().Menu().IsOpen());
    h.Keys("sp+1-5");
    EXPECT_EQ(Frame().InputLayer, M::LayerScreen);
    h.Keys("sp+1-3-4 ent 1-3-5-6");
    h.Pump();
    EXPECT_FALSE(Running()) << "the menu's close command";
}

TEST_F(Window, FormFieldsThatShowNothingOrAnEmptyList)
{
    OpenEntry(Braille);
    ASSERT_EQ(Frame().Screen, M::SearchFormScreen);
    h.Text(u"銀河");
    // The hidden field and an option show nothing: the title stays on the edit.
    for (int hidden : { 0, 5 }) {
        // The index is set by hand because moving by keys passes over such fields.
        Frame().FormFieldIndex = hidden;
        // Cleared first, so that an empty transcript proves ShowFocusItem itself put out nothing.
        h.ClearTranscript();
        Frame().ShowFocusItem();
        EXPECT_TRUE(h.Transcript().empty());
        EXPECT_EQ(Frame().Edit().GetText(), CString(u"銀河"));
    }
    tomeport::FormField select;
    select.kind = tomeport::KindSelect;
    select.label = u"空の選択";
    // The list is the form's one field, with no options after it. The index has to go back to 0,
    // as the 5 left by the loop would lie outside the form.
    Frame().CurrentForm.fields = { select };
    Frame().FormFieldIndex = 0;
    Frame().ShowFocusItem();
    EXPECT_EQ(Utf8(Frame().ListBox().GetLabel()), "空の選択");
    EXPECT_EQ(Frame().ListBox().GetCount(), 0);
}

} // namespace
