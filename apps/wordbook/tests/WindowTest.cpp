// The window: the settings screen from the search and entry screens, the menu by screen, the
// focus cycles, cursor-routing keys and the platform's messages.
#include "WordbookTestSupport.h"

#include "ReadingOptions.h"
#include "TivFrameWnd.h"
#include "tivshellmsg.h"

namespace {

using namespace wordbooktest;
using M = CMainFrame;

class Window : public WordbookTest { };

// The listed book comes third, after the two default ones. The options start out hiding syllable
// breaks and phonetic signs, so the heading reads category; with both shown it reads cat-e-go-ry
// and /kaetegori/ comes into view. The open entry changes in place, and no new search is
// announced.
TEST_F(Window, SettingsFromTheEntryScreenAreAppliedThere)
{
    WriteDeviceText(kSettingsPath,
        "[WORDBOOK_LIST]\nLIST_SIZE=1\nTITLE_0000=英和\nPATH_0000=\\SD\\epwing\\eiwa\nBOOKNUM_0000=1\n");
    SearchFor(u"category", 2);
    h.Keys("ent");
    EXPECT_EQ(Utf8(Frame().Edit().GetText()), "category\r\n【名】部類、分類。catalog");

    EXPECT_EQ(SpokenAfter("sp+1-3-4"), Lines { "ファイル" });
    EXPECT_EQ(SpokenAfter("sp+4 sp+4"), (Lines { "画面の切り替え", "オプション" }));
    EXPECT_EQ(SpokenAfter("ent"), Lines { "表示の設定" });
    EXPECT_EQ(SpokenAfter("ent"), Lines { "外字の置換: 置換する" });
    EXPECT_EQ(Frame().ScreenId, M::SettingsScreen);
    EXPECT_EQ(Frame().FocusItem, M::ItemGaijiReplace);
    // Between the lists, each value in turn, and the ends.
    h.ClearTranscript();
    // The lists do not wrap: a move up from the first one, and later a move down from the last,
    // beeps and speaks nothing.
    EXPECT_EQ(SpokenAfter("sp+1"), Lines {});
    EXPECT_EQ(Beeps(), 1);
    EXPECT_EQ(SpokenAfter("down sp+4"), (Lines { "外字の表示: 表示しない", "音節の表示: 表示しない" }));
    EXPECT_EQ(SpokenAfter("sp"), Lines { "音節の表示: 表示する" });
    EXPECT_EQ(SpokenAfter("sp+4"), Lines { "発音記号の表示: 表示しない" });
    EXPECT_EQ(SpokenAfter("sp sp sp"),
        (Lines { "発音記号の表示: 表示する", "発音記号の表示: 表示しない", "発音記号の表示: 表示する" }));
    h.ClearTranscript();
    EXPECT_EQ(SpokenAfter("down"), Lines {});
    EXPECT_EQ(Beeps(), 1);
    // To the buttons and back to the list left.
    EXPECT_EQ(
        SpokenAfter("sp+4-5 sp+4-5 sp+4-5"), (Lines { "設定", "キャンセル", "発音記号の表示: 表示する" }));
    // The option lists count as one stop in the cycle, and coming round returns to the list that
    // was left, not to the first.
    EXPECT_EQ(
        SpokenAfter("sp+1-2 sp+1-2 sp+1-2"), (Lines { "キャンセル", "設定", "発音記号の表示: 表示する" }));
    EXPECT_EQ(SpokenAfter("up sp+4-5"), (Lines { "音節の表示: 表示する", "設定" }));
    EXPECT_EQ(SpokenAfter("ent"), (Lines { "設定しました", "検索結果: cat-e-go-ry" }));
    EXPECT_EQ(Frame().ScreenId, M::EntryScreen);
    EXPECT_EQ(Frame().Options.SyllableVisible, 1);
    EXPECT_EQ(Frame().Options.PhSignsVisible, 1);
    EXPECT_EQ(Utf8(Frame().Edit().GetText()), "cat-e-go-ry\r\n/kaetegori/【名】部類、分類。catalog");

    // Cancelled: nothing changes; exit leaves without a word.
    h.Keys("sp+1-3-4 sp+4 sp+4 ent ent");
    // キャンセル is spoken twice, once as the button gets the focus and once as enter carries it out.
    // Going back with sp+1-2 from the first list reaches it directly.
    EXPECT_EQ(SpokenAfter("sp sp+1-2 ent"),
        (Lines { "外字の置換: 置換しない", "キャンセル", "キャンセル", "検索結果: cat-e-go-ry" }));
    EXPECT_EQ(Frame().Options.GaijiReplace, 1);
    h.Keys("sp+1-3-4 sp+4 sp+4 ent ent sp");
    EXPECT_EQ(SpokenAfter("sp+1-3-5-6"), Lines { "検索結果: cat-e-go-ry" });
    EXPECT_EQ(Frame().Options.GaijiReplace, 1);
    EXPECT_EQ(Frame().ScreenId, M::EntryScreen);

    // The options are kept at close.
    Close();
    EXPECT_NE(DeviceText(kSettingsPath).find("SYLLABLE_VISIBLE=1\nPH_SIGNS_VISIBLE=1\n"), std::string::npos);
}

// The stored 7 counts as on and is 1 in Options after the settings are applied. Enter is pressed
// on an option list, not on the 設定 button, and applies them all the same.
TEST_F(Window, SettingsFromTheSearchScreenReturnThere)
{
    WriteDeviceText(kSettingsPath, "[OPTION_SETTING]\nGAIJI_VISIBLE=7\n");
    Start();
    h.Keys("sp+4-5");
    h.Keys("sp+1-3-4 sp+4 sp+4 ent");
    EXPECT_EQ(SpokenAfter("ent down"), (Lines { "外字の置換: 置換する", "外字の表示: 表示する" }))
        << "a value other than 0 and 1 shows as on";
    EXPECT_EQ(SpokenAfter("ent"), (Lines { "設定しました", "検索ワード: " }));
    EXPECT_EQ(Frame().ScreenId, M::SearchScreen);
    EXPECT_EQ(Frame().Options.GaijiVisible, 1);
}

// The menu offers the dictionaries screen on the search screen and the search screen on the
// results and entry screens; the other screens have none.
TEST_F(Window, TheMenuByScreen)
{
    SearchFor(u"さくら");
    EXPECT_EQ(SpokenAfter("sp+1-3-4 sp+4 ent"), (Lines { "ファイル", "画面の切り替え", "検索画面へ" }));
    // The menu's way to the search screen puts the focus on the book list, whereas sp+1-5 from the
    // results lands on the word.
    EXPECT_EQ(SpokenAfter("ent"), Lines { "辞書選択: サンプル国語辞典/ことわざ辞典" });
    EXPECT_EQ(Frame().ScreenId, M::SearchScreen);
    EXPECT_EQ(Frame().FocusItem, M::ItemBooks);
    EXPECT_EQ(SpokenAfter("sp+1-3-4 sp+4 ent"), (Lines { "ファイル", "画面の切り替え", "辞書の追加と削除" }));
    EXPECT_EQ(SpokenAfter("ent"), Lines { "辞書選択: サンプル国語辞典/ことわざ辞典" });
    EXPECT_EQ(Frame().ScreenId, M::BookListScreen);
    h.Keys("sp+1-3-4");
    // The dictionaries screen has no menu, so the key leaves the input with the screen.
    EXPECT_EQ(Frame().InputLayer, M::LayerScreen);
    // Leaving the menu with exit carries out nothing.
    h.Keys("sp+1-5");
    EXPECT_EQ(Frame().ScreenId, M::SearchScreen);
    EXPECT_EQ(SpokenAfter("sp+1-3-4 sp+1-3-5-6"),
        (Lines { "ファイル", "辞書選択: サンプル国語辞典/ことわざ辞典" }));
    EXPECT_EQ(Frame().InputLayer, M::LayerScreen);
    // The quit entry closes, and the settings are written.
    h.Keys("sp+1-3-4 ent ent");
    h.Pump();
    EXPECT_FALSE(Running());
    // LIST_SIZE is 0 although two books were on show: those found in the default folders are not
    // stored.
    EXPECT_NE(DeviceText(kSettingsPath).find("LIST_SIZE=0"), std::string::npos);
}

// Both ways out are tried on a program of their own: the exit key, and one step back from the
// first item to the close button followed by enter.
TEST_F(Window, ExitAndCloseOnTheSearchScreenClose)
{
    Start();
    h.Keys("sp+1-5");
    EXPECT_TRUE(Running()) << "88 is not taken on the search screen";
    h.Keys("sp+1-3-5-6");
    h.Pump();
    EXPECT_FALSE(Running());
    Start();
    h.Keys("sp+1-2 ent");
    h.Pump();
    EXPECT_FALSE(Running());
}

TEST_F(Window, CyclesAndKeysThatMeanNothingThere)
{
    Start();
    // Five items make up the cycle, from the book list round to itself; sp+1-2 runs through it the
    // other way.
    EXPECT_EQ(SpokenAfter("sp+4-5 sp+4-5 sp+4-5 sp+4-5 sp+4-5"),
        (Lines { "検索ワード: ", "検索開始", "辞書の追加と削除", "閉じる",
            "辞書選択: サンプル国語辞典/ことわざ辞典" }));
    EXPECT_EQ(SpokenAfter("sp+1-2 sp+1-2"), (Lines { "閉じる", "辞書の追加と削除" }));
    EXPECT_EQ(SpokenAfter("sp+1-2 sp+1-2 sp+1-2"),
        (Lines { "検索開始", "検索ワード: ", "辞書選択: サンプル国語辞典/ことわざ辞典" }));
    h.ClearTranscript();
    EXPECT_EQ(SpokenAfter("ent"), Lines { "辞書選択: サンプル国語辞典/ことわざ辞典" });
    EXPECT_EQ(Beeps(), 0);
    // Keys the screen does not take go to the focused control.
    EXPECT_EQ(SpokenAfter("sp+4"), Lines { "話題の用語辞典" });
    // The list box moves its own selection at once, but ListSelections keeps the old index until a
    // key that the screen handles comes by: still 0 after sp+4, then 1 after sp+4-5.
    EXPECT_EQ(Frame().ListSelections[M::ItemBooks].nIndex, 0) << "stored by the next handled key";
    h.Keys("sp+4-5");
    EXPECT_EQ(Frame().ListSelections[M::ItemBooks].nIndex, 1);
    // Enter on the dictionaries screen's list beeps; the close buttons go back.
    h.Keys("sp+4-5 sp+4-5 ent");
    EXPECT_EQ(Frame().ScreenId, M::BookListScreen);
    h.ClearTranscript();
    EXPECT_EQ(SpokenAfter("ent"), Lines {});
    EXPECT_EQ(Beeps(), 1);
    EXPECT_EQ(SpokenAfter("sp+1-2 ent"), (Lines { "閉じる", "辞書の追加と削除" }));
    SearchFor(u"さくら");
    EXPECT_EQ(SpokenAfter("sp+1-2 ent"), (Lines { "閉じる", "検索ワード: さくら" }));
    EXPECT_EQ(Frame().ScreenId, M::SearchScreen);
}

TEST_F(Window, CursorKeysReachTheFocusedControl)
{
    SearchFor(u"さくら");
    h.Keys("ent");
    h.Route(3);
    EXPECT_EQ(Frame().Edit().GetCursorPos(), 3);
    h.Keys("sp+1-3-4");
    h.ClearTranscript();
    // While the menu is open it takes the routing key, so the edit's cursor must stay at 3 instead
    // of going to 0.
    h.Route(0);
    EXPECT_EQ(Frame().Edit().GetCursorPos(), 3) << "the menu has it";
}

// One message carries both options, told apart by its first argument. The checks include controls
// that are not in use at the time, such as the folder dialog, the menu and the prompt, since they
// keep a mode or grade of their own.
TEST_F(Window, PlatformMessages)
{
    Start();
    Frame().SendMessage(WM_TIV_OPTION_CHANGED, kReadingOptionJapaneseLanguage, 1);
    Frame().SendMessage(WM_TIV_OPTION_CHANGED, kReadingOptionBrailleGrade, 2);
    EXPECT_EQ(Frame().Edit().GetJpnLangMode(), 1);
    EXPECT_EQ(Frame().FileDialog().GetJpnLangMode(), 1);
    EXPECT_EQ(Frame().Menu().GetReadingGrade(), 2);
    EXPECT_EQ(Frame().Prompt().GetReadingGrade(), 2);
    EXPECT_EQ(Utf8(Frame().Button(M::ItemSettings).GetLabel()), "設定");
    EXPECT_EQ(Frame().Button(M::ItemSearch).GetLocalWnd(), Frame().m_hWnd);
    EXPECT_EQ(Frame().ListBox().GetTaskWnd(), h.Shell().m_hWnd);
    // Japanese text input reaches the search word.
    h.Keys("sp+4-5");
    h.Text(u"さくら");
    EXPECT_EQ(SpokenAfter("ent"), (Lines { "検索開始", "検索結果: さくら【桜】" }));
}

} // namespace
