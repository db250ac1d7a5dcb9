// The book list by keys: adding a folder, choosing and registering a book, removing one, and
// epwingwordbook.ini across closes and starts.
#include "WordbookTestSupport.h"

namespace {

using namespace wordbooktest;
using M = CMainFrame;

class Books : public WordbookTest {
protected:
    // From the start to the add button of the dictionaries screen.
    void ToAddButton()
    {
        Start();
        EXPECT_EQ(SpokenAfter("sp+4-5 sp+4-5 sp+4-5 ent"),
            (Lines {
                "検索ワード: ", "検索開始", "辞書の追加と削除", "辞書選択: サンプル国語辞典/ことわざ辞典" }));
        EXPECT_EQ(Frame().ScreenId, M::BookListScreen);
        EXPECT_EQ(SpokenAfter("sp+4-5"), Lines { "追加" });
    }
    // Enter on the add button, then the keys that answer the folder dialog.
    Lines Add(const std::string& dialogKeys) { return SpokenAfterAnswering("ent", dialogKeys); }
};

TEST_F(Books, AFolderWithOneBookOpensItsTitle)
{
    ToAddButton();
    // The dialog lists \SD\epwing: eiwa first.
    const Lines spoken = Add("ent");
    EXPECT_EQ(spoken.front(), "辞書フォルダを選択してください");
    EXPECT_EQ(spoken.back(), "辞書名: サンプル英和辞典");
    EXPECT_EQ(Frame().ScreenId, M::BookChoiceScreen);
    EXPECT_EQ(Frame().FocusItem, M::ItemBookTitle);
    ASSERT_EQ(Frame().NewBooks.size(), 1u);
    EXPECT_EQ(Frame().NewBooks[0].BookNumber, 1) << "the book the reader cannot search keeps its number";
    EXPECT_EQ(Utf8(Frame().BrowseFolder), Utf8(Frame().NewBooks[0].Path));

    // Registered under an edited title, then searched.
    Fill(u"英和");
    EXPECT_EQ(SpokenAfter("ent"), (Lines { "登録しました", "追加" }));
    EXPECT_EQ(Frame().ScreenId, M::BookListScreen);
    ASSERT_EQ(Frame().BookList.size(), 3u);
    EXPECT_EQ(Utf8(Frame().BookList[2].Title), "英和");
    EXPECT_EQ(Frame().BookList[2].BookNumber, 1);
    EXPECT_EQ(SpokenAfter("sp+1-5 sp+1-2 sp+1-2 sp+1-2 sp+4 sp+4").back(), "英和");
    h.Keys("sp+4-5");
    Fill(u"category");
    EXPECT_EQ(SpokenAfter("ent"), (Lines { "検索開始", "検索結果: category" }));
    EXPECT_EQ(Frame().GaijiReplacements.size(), 3u) << "the folder's own list";
    h.Keys("ent");
    EXPECT_EQ(Utf8(Frame().Edit().GetText()), "category\r\n【名】部類、分類。catalog");
}

TEST_F(Books, AFolderWithSeveralBooksOpensTheirList)
{
    ToAddButton();
    EXPECT_EQ(Add("sp+4 ent").back(), "ブック選択: サンプル国語辞典");
    EXPECT_EQ(Frame().FocusItem, M::ItemNewBooks);
    ASSERT_EQ(Frame().NewBooks.size(), 2u);
    EXPECT_EQ(SpokenAfter("sp+4"), Lines { "ことわざ辞典" });
    EXPECT_EQ(SpokenAfter("ent"), Lines { "辞書名: ことわざ辞典" });
    // An empty title beeps; exit on the title goes back to the list.
    Fill(u"");
    h.ClearTranscript();
    EXPECT_EQ(SpokenAfter("ent"), Lines {});
    EXPECT_EQ(Beeps(), 1);
    EXPECT_EQ(Frame().ScreenId, M::BookChoiceScreen);
    EXPECT_EQ(SpokenAfter("sp+1-3-5-6"), Lines { "ブック選択: ことわざ辞典" });
    EXPECT_EQ(SpokenAfter("sp+4-5 sp+4-5"), (Lines { "辞書名: ", "登録" }));
    EXPECT_EQ(SpokenAfter("sp+4-5 sp+4-5"), (Lines { "キャンセル", "ブック選択: ことわざ辞典" }));
    EXPECT_EQ(SpokenAfter("sp+1-2 ent"), (Lines { "キャンセル", "キャンセル", "追加" }));
    EXPECT_EQ(Frame().ScreenId, M::BookListScreen);
    EXPECT_EQ(Frame().BookList.size(), 2u);

    // Exit anywhere but the title cancels too. The dialog opens where the last one ended.
    EXPECT_TRUE(Contains(Add("sp+1-5"), "\\SD\\epwing\\plus\\"));
    ToAddButton();
    Add("sp+4 ent");
    EXPECT_EQ(SpokenAfter("sp+1-5"), (Lines { "キャンセル", "追加" }));
}

TEST_F(Books, FoldersWithoutABookToOffer)
{
    WriteDictionary(u"\\SD\\epwing\\backward",
        "catalog epwing\nbook BACK 逆引きのみ\nindex 71\nentry a\nkey あ\ntext あ\n");
    ToAddButton();
    // The dialog's list: backward, eiwa, plus, wadai.
    EXPECT_EQ(Add("ent").back(), "追加");
    EXPECT_TRUE(Contains(Spoken(), "ブックが取得出来ませんでした"));
    EXPECT_EQ(Frame().ScreenId, M::BookListScreen);
    // A folder without a catalog (the book's own, where the dialog now opens) ends quietly, as
    // does a cancelled dialog.
    const Lines quiet = Add("ent");
    EXPECT_FALSE(Contains(quiet, "ブックが取得出来ませんでした"));
    EXPECT_EQ(quiet.back(), "追加");
    const Lines cancelled = Add("sp+1-5");
    EXPECT_EQ(cancelled.front(), "辞書フォルダを選択してください");
    EXPECT_EQ(cancelled.back(), "追加");
    EXPECT_EQ(Frame().ScreenId, M::BookListScreen);
    EXPECT_TRUE(Frame().NewBooks.empty());
}

TEST_F(Books, RemovingBooks)
{
    WriteDeviceText(kSettingsPath,
        "[WORDBOOK_LIST]\nLIST_SIZE=3\nTITLE_0000=一\nPATH_0000=\\SD\\epwing\\wadai\nBOOKNUM_0000=0\n"
        "TITLE_0001=二\nPATH_0001=\\SD\\epwing\\plus\nBOOKNUM_0001=1\nTITLE_0002=三\nPATH_0002="
        "\\SD\\epwing\\plus\n");
    Start();
    ASSERT_EQ(Frame().BookList.size(), 5u);
    EXPECT_EQ(Frame().BookList[3].BookNumber, 1);
    h.Keys("sp+4-5 sp+4-5 sp+4-5 ent");
    // A probed book is never removed.
    EXPECT_EQ(SpokenAfter("sp+4-5 sp+4-5"), (Lines { "追加", "削除" }));
    h.ClearTranscript();
    EXPECT_EQ(SpokenAfter("ent"), Lines {});
    EXPECT_EQ(Beeps(), 1);
    EXPECT_EQ(Frame().InputLayer, M::LayerScreen);

    // The last book: asked, kept on no, removed on yes; the selection moves to the new last.
    h.Keys("sp+1-2 sp+1-2 sp+4 sp+4 sp+4 sp+4 sp+4-5 sp+4-5");
    EXPECT_EQ(SpokenAfter("ent"), Lines { "三 を削除しますか？ はい" });
    EXPECT_EQ(Frame().InputLayer, M::LayerPrompt);
    EXPECT_EQ(SpokenAfter("1-3-4-5"), Lines { "削除" });
    EXPECT_EQ(Frame().BookList.size(), 5u);
    h.Keys("ent");
    EXPECT_EQ(SpokenAfter("1-3-4-5-6"), (Lines { "削除しました", "削除" }));
    ASSERT_EQ(Frame().BookList.size(), 4u);
    EXPECT_EQ(Frame().ListSelections[M::ItemBooks].nIndex, 3);
    EXPECT_EQ(SpokenAfter("sp+4-5 sp+4-5"), (Lines { "閉じる", "辞書選択: 二" }));
}

// The file after a close: the options and the registered books key by key; keys of a longer list
// stay, and the loader drops every blank.
TEST_F(Books, TheSettingsFileAcrossCloses)
{
    Start();
    Close();
    EXPECT_EQ(DeviceText(kSettingsPath),
        "[OPTION_SETTING]\nGAIJI_REPLACE=1\nGAIJI_VISIBLE=0\nSYLLABLE_VISIBLE=0\nPH_SIGNS_VISIBLE=0\nLINK_"
        "VISIBLE=0\n"
        "[WORDBOOK_LIST]\nLIST_SIZE=0\n");

    WriteDeviceText(kSettingsPath,
        "[OPTION_SETTING]\nGAIJI_VISIBLE=2\n[WORDBOOK_LIST]\nLIST_SIZE=2\nTITLE_0000=A "
        "B\nPATH_0000=\\SD\\epwing\\wadai\n"
        "BOOKNUM_0000=0\nTITLE_0001=消す本\nPATH_0001=\\SD\\epwing\\wadai\nBOOKNUM_0001=0\n");
    Start();
    EXPECT_EQ(Utf8(Frame().BookList[2].Title), "AB");
    EXPECT_EQ(Frame().Options.GaijiVisible, 2);
    h.Keys("sp+4-5 sp+4-5 sp+4-5 ent sp+4 sp+4 sp+4 sp+4-5 sp+4-5 ent 1-3-4-5-6");
    EXPECT_EQ(Frame().BookList.size(), 3u);
    Close();
    const std::string text = DeviceText(kSettingsPath);
    EXPECT_NE(text.find("GAIJI_VISIBLE=2\n"), std::string::npos);
    EXPECT_NE(
        text.find(
            "LIST_SIZE=1\nTITLE_0000=AB\nPATH_0000=\\SD\\epwing\\wadai\nBOOKNUM_0000=0\nTITLE_0001=消す本\n"),
        std::string::npos)
        << text;

    // A registered title with a blank comes back without it.
    Start();
    h.Keys("sp+4-5 sp+4-5 sp+4-5 ent sp+4-5");
    Add("ent");
    Fill(u"英 和");
    h.Keys("ent");
    EXPECT_EQ(Utf8(Frame().BookList.back().Title), "英 和");
    Close();
    EXPECT_NE(DeviceText(kSettingsPath).find("TITLE_0001=英 和\n"), std::string::npos);
    Start();
    EXPECT_EQ(Utf8(Frame().BookList.back().Title), "英和");
}

TEST_F(Books, ListSizesTheFileCannotHold)
{
    WriteDeviceText(kSettingsPath,
        "[WORDBOOK_LIST]\nLIST_SIZE=2147483647\nTITLE_0000=一\nPATH_0000=\\SD\\epwing\\wadai\n");
    Start();
    // Each line of the file could name one book at most; the records past the file are empty.
    EXPECT_LE(Frame().BookList.size(), 2u + 4u);
    EXPECT_EQ(Utf8(Frame().BookList[2].Title), "一");
    Close();
    WriteDeviceText(kSettingsPath, "[WORDBOOK_LIST]\nLIST_SIZE=-3\n");
    Start();
    EXPECT_EQ(Frame().BookList.size(), 2u);
}

} // namespace
