// The URL entry, favorites, history, feed list and find screens, the page text, and saving
// a page as text, as its source or as a favorite.
#include "PagewalkTestSupport.h"

#include <fstream>
#include <sstream>
#include <thread>

#include "PageHistory.h"
#include "tivtest.h"

namespace {

using namespace pagewalktest;

// The line a refused key or an unsuccessful search leaves in the transcript. It is kept as its own
// list so that Join can set it at the exact place where it is expected among the spoken lines.
const Lines kScreenBeep = { "beep: 32" };
const Lines kNotFound = Join({ kScreenBeep, Said("見つかりません") });

// Every test here begins with a running program on the sample site's start page, since SetUp calls
// Start after the base class has prepared its surroundings. A test that needs another state
// changes the members of Frame() directly and calls ShowScreen again.
class Screens : public PagewalkTest {
protected:
    void SetUp() override
    {
        PagewalkTest::SetUp();
        Start();
    }
    // Enters an address in the URL entry, as if typed there.
    Lines Enter(const std::string& address)
    {
        // The screen is opened first, then the address goes into UrlText without key strokes, and
        // ShowScreen shows the screen again with it. The returned lines cover only the final ent,
        // not the opening of the screen.
        EXPECT_TRUE(h.Keys("ent+1-3-6"));
        Frame().UrlText = CString(MbToWide(address, CP_UTF8));
        Frame().ShowScreen();
        return After("ent");
    }
    // Runs the keys while a user confirms the file chooser that they open.
    Lines Confirmed(const char* keys)
    {
        // The chooser runs inside After(keys) and keeps this thread busy until it closes, so the
        // confirming key has to come from a second thread. It polls up to 2000 times at 5 ms,
        // about ten seconds, and then sends Enter even if no chooser has appeared.
        std::thread user([this] {
            for (int i = 0; i < 2000 && !Frame().FileDialog->IsRunning(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            h.Shell().SendBrailleKey(tiv::brlkey::Enter);
        });
        const Lines lines = After(keys);
        // The thread uses this object and must have ended before the function returns; destroying
        // a thread that is still joinable would terminate the test program.
        user.join();
        return lines;
    }
    // Reads in binary mode, so line ends arrive unchanged and can be compared with the saved
    // source. A file that can't be opened gives an empty string.
    static std::string HostFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    // Gives the bytes as stored, for checks of encoding and line ends; DeviceText serves the
    // checks that compare UTF-8 text.
    static std::string DeviceBytes(const std::u16string& path)
    {
        std::string bytes;
        ReadDeviceFile(path, bytes);
        return bytes;
    }
    // ASSERT_TRUE leaves only this function when it fails, so a test goes on without its shortcut
    // and fails at a later expectation as well.
    static void WriteShortcut(const std::u16string& path, const std::string& url)
    {
        ASSERT_TRUE(ReplaceDeviceFile(path, "[InternetShortcut]\r\nURL=" + url + "\r\n"));
    }
};

// Walks round the items of each screen in both directions and then leaves it, so each row of the
// table has to start and end on the page screen.
TEST_F(Screens, ItemCyclesOfEachScreen)
{
    struct Cycle {
        const char* open; // keys from the page screen
        int screen;
        std::vector<int> forward; // from the first item, by 112 until back at it
    };
    const Cycle cycles[] = {
        { "ent+1-3-6", ScreenUrl, { 0, 1, 2, 0 } },
        { "ent+1-2-3", ScreenFavorites, { 3, 1, 6, 2, 3 } },
        { "ent+2-4-5", ScreenFeeds, { 4, 1, 2, 4 } },
        { "ent+1-2-5", ScreenHistory, { 5, 1, 2, 5 } },
        { "sp+1-2-4", ScreenFindPage, { 7, 8, 9, 10, 2, 7 } },
        { "sp+2-3-4 sp+1-2-4", ScreenFindText, { 7, 8, 9, 10, 2, 7 } },
    };
    for (const Cycle& c : cycles) {
        EXPECT_TRUE(h.Keys(c.open));
        EXPECT_EQ(Frame().ScreenId, c.screen) << c.open;
        // Both lists begin with the item focused on opening. A row of four entries, such as 0 1 2
        // 0, therefore takes three key presses each way.
        std::vector<int> forward { Frame().FocusItem() }, back { Frame().FocusItem() };
        for (std::size_t i = 1; i < c.forward.size(); ++i) {
            EXPECT_TRUE(h.Keys("sp+4-5"));
            forward.push_back(Frame().FocusItem());
        }
        for (std::size_t i = 1; i < c.forward.size(); ++i) {
            EXPECT_TRUE(h.Keys("sp+1-2"));
            back.push_back(Frame().FocusItem());
        }
        EXPECT_EQ(forward, c.forward) << c.open;
        // A row starts and ends with the same item, so its reverse is the expected way back: 3 1 6
        // 2 3 forward is 3 2 6 1 3 backward.
        EXPECT_EQ(back, std::vector<int>(c.forward.rbegin(), c.forward.rend())) << c.open;
        // The find screen opened from the page text closes to the page text first, so it takes two
        // steps to reach the page; the other screens leave in one.
        EXPECT_TRUE(h.Keys(c.screen == ScreenFindText ? "sp+1-5 sp+1-5" : "sp+1-3-5-6"));
        EXPECT_EQ(Frame().ScreenId, ScreenPage) << c.open;
    }
}

TEST_F(Screens, UrlEntryAddsTheSchemeWhereNoneIsGiven)
{
    const std::string host = "127.0.0.1:" + std::to_string(Sites().Http().Port());
    EXPECT_EQ(
        Enter(host + "/pagewalk/forms.html"), Join({ Said("読み込んでいます"), Said("フォームの練習") }));
    EXPECT_EQ(Frame().PageUrl, CString(WideUrl("/pagewalk/forms.html")));
    // SchemeAdded records that the program, not the user, supplied the scheme; the expected
    // PageUrl above shows the completed address.
    EXPECT_EQ(Frame().SchemeAdded, 1);

    // An address that starts with two slashes lacks only the scheme name, and the slashes must not
    // be doubled when it is completed.
    Enter("//" + host + "/pagewalk/");
    EXPECT_EQ(Frame().PageUrl, CString(WideUrl("/pagewalk/")));

    // The same host with the port of the TLS server: the address again names no scheme, so only
    // the second attempt can reach the page.
    const std::string tls = "127.0.0.1:" + std::to_string(Sites().Https().Port());
    Enter(tls + "/pagewalk/forms.html");
    EXPECT_EQ(Frame().PageUrl, CString(MbToWide("https://" + tls + "/pagewalk/forms.html", CP_UTF8)))
        << "plain HTTP failed, HTTPS was tried";

    Enter("://x");
    EXPECT_EQ(Frame().RequestUrl, CString(u"https://://x")) << "no scheme before \"://\": both tried";

    EXPECT_TRUE(h.Keys("ent+1-3-6"));
    EXPECT_TRUE(h.Keys("sp+1-5"));
    EXPECT_EQ(Frame().ScreenId, ScreenUrl) << "88 belongs to the edit";
    EXPECT_EQ(After("sp+4-5"), Said("OK"));
    // The request for "://x" failed and left the forms page loaded, so cancel returns to that page
    // and speaks its title.
    EXPECT_EQ(After("sp+4-5 ent"), Join({ Said("キャンセル"), Said("フォームの練習") })) << "cancel";
    EXPECT_EQ(Frame().ScreenId, ScreenPage);
}

TEST_F(Screens, FavoritesAreListedFoldersFirstInTitleOrder)
{
    EXPECT_EQ(After("ent+1-2-3"), Said("フォルダ A"));
    // Three of the four presses move and the fourth meets the end of the list, which beeps and
    // doesn't go round to the first entry.
    EXPECT_EQ(After("down down down down"), Join({ Said("フォルダ b"), Said("m.url"), Said("z.url"), kScreenBeep }))
        << "the file with no URL is left out";
    EXPECT_EQ(After("sp+1-4-5 sp+1-5"), Join({ Said("z.url を削除しますか はい"), Said("z.url") }))
        << "120 on a shortcut asks";
    EXPECT_EQ(After("sp+1-2-3 sp+1-4-5"), Join({ Said("フォルダ A"), kScreenBeep, Said("フォルダ A") }))
        << "120 on a folder beeps";
    EXPECT_EQ(After("ent"), Said("フォルダ inner"));
    EXPECT_EQ(After("down"), Said("charsets.url"));
    EXPECT_EQ(After("up ent"), Join({ Said("フォルダ inner"), Said("anchors.url") }))
        << "a folder opens at its first entry";
    // Depth is 0 at the top level, 1 inside A and 2 inside inner. The steps back below count it
    // down again, and each lands on the folder that was left.
    EXPECT_EQ(Frame().Favorites.Depth, 2);
    EXPECT_EQ(After("bs"), Said("フォルダ inner")) << "one level up, without a message";
    EXPECT_EQ(After("bs"), Said("フォルダ A"));
    EXPECT_EQ(After("bs"), Join({ Said("お気に入りのいちばん上の階層です"), Said("フォルダ A") }));
    EXPECT_EQ(After("sp+1-5"), Said("ブラウザの練習ページ"));
}

TEST_F(Screens, FavoritesOpenDeleteAndStayWithinTheirDepth)
{
    // The new folder sorts behind A and b, which is why two presses of down reach it.
    const std::u16string folder = u"\\flashdisk\\favorites\\c";
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    WriteShortcut(folder + u"\\forms.url", Url("/pagewalk/forms.html"));
    WriteShortcut(folder + u"\\x.url", Url("/pagewalk/charsets.html"));
    // A pipe among the favorites is not read: reading it would wait for a writer.
    ASSERT_TRUE(tiv::test::MakeNamedPipe(ResolveDevicePath(folder + u"\\pipe.url")));

    EXPECT_TRUE(h.Keys("ent+1-2-3 down down"));
    EXPECT_EQ(After("ent"), Said("forms.url"));
    // The second press beeps because the pipe isn't listed; had it been taken for a shortcut,
    // there would be a further entry here.
    EXPECT_EQ(After("down down"), Join({ Said("x.url"), kScreenBeep }));
    const Lines question = Said("x.url を削除しますか はい");
    EXPECT_EQ(After("sp+1-4-5"), question);
    EXPECT_EQ(After("sp+1-5"), Said("x.url")) << "88 closes the prompt";
    EXPECT_EQ(After("sp+1-4-5 1-3-4-5"), Join({ question, Said("x.url") })) << "no";
    EXPECT_EQ(GetFileAttributesW((folder + u"\\x.url").c_str()), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(After("sp+4-5 sp+4-5 ent 1-3-4-5-6"),
        Join({ Said("OK"), Said("削除"), question, Said("削除しました"), Said("削除") }))
        << "the delete button asks too; yes deletes";
    EXPECT_EQ(GetFileAttributesW((folder + u"\\x.url").c_str()), INVALID_FILE_ATTRIBUTES);
    // Sel holds one selection per level. The deleted x.url was entry 1 of two, so the selection at
    // level 1 has to fall back to 0, the remaining forms.url.
    EXPECT_EQ(Frame().Favorites.Sel[1], 0) << "the selection kept within the entries";
    EXPECT_EQ(After("sp+1-2 sp+1-2 sp+1-2"), Join({ Said("OK"), Said("forms.url"), Said("キャンセル") }));
    EXPECT_EQ(
        After("sp+4-5 ent"), Join({ Said("forms.url"), Said("読み込んでいます"), Said("フォームの練習") }));

    // At the deepest level a folder is not entered.
    Frame().ScreenId = ScreenFavorites;
    Frame().Focus.Favorites = ItemFavoritesList;
    // The deepest level is set up by hand instead of by nesting real folders. Path and Sel are
    // indexed by Depth, so the three have to be set together before ShowScreen; the path is the
    // favorites folder itself, whose first entry is a folder.
    Frame().Favorites.Depth = CMainFrame::kFavoritesLevels - 1;
    Frame().Favorites.Path[Frame().Favorites.Depth] = u"\\flashdisk\\favorites";
    Frame().Favorites.Sel[Frame().Favorites.Depth] = 0;
    Frame().ShowScreen();
    EXPECT_EQ(After("ent"), Join({ kScreenBeep, Said("フォルダ A") }));
    EXPECT_EQ(Frame().Favorites.Depth, CMainFrame::kFavoritesLevels - 1);

    // RemoveDirectoryW succeeds only on an empty folder, so both remaining entries go first.
    // Without this cleanup the folder would turn up in later listings of the favorites.
    DeleteFileW((folder + u"\\forms.url").c_str());
    DeleteFileW((folder + u"\\pipe.url").c_str());
    EXPECT_TRUE(RemoveDirectoryW(folder.c_str()));
}

TEST_F(Screens, HistoryListsOnlyVisitedPages)
{
    Open("/pagewalk/forms.html");
    EXPECT_EQ(After("ent+1-2-5"), Said("フォームの練習")) << "newest first";
    EXPECT_EQ(After("down down"), Join({ Said("ブラウザの練習ページ"), kScreenBeep }));
    EXPECT_EQ(After("ent"), Join({ Said("読み込んでいます"), Said("ブラウザの練習ページ") }));
    // Opening an entry from the list makes it the newest one again, so the start page, second a
    // moment ago, is now at index 0.
    EXPECT_EQ(Frame().History[0].title, CString(u"ブラウザの練習ページ"));

    // The entries are blanked in place and the array keeps its size; blank entries aren't listed,
    // which gives the empty list the next checks need.
    for (ListItem& item : Frame().History)
        item = ListItem();
    EXPECT_TRUE(h.Keys("ent+1-2-5"));
    EXPECT_EQ(Frame().ListBox->GetCount(), 0);
    EXPECT_EQ(Frame().ListBox->GetCurSel(), -1) << "an empty list selects nothing";
    EXPECT_EQ(After("sp+4-5"), Said("OK"));
    EXPECT_EQ(After("ent"), Said("OK")) << "nothing chosen: only shown again";
}

TEST_F(Screens, FeedLinksOfThePage)
{
    EXPECT_EQ(After("ent+2-4-5"), Said("練習ページのお知らせ"));
    After("ent");
    // The page names the feed only as news.xml; the requested path shows that the folder of the
    // current page was put before it.
    EXPECT_EQ(LastTarget(), "/pagewalk/news.xml") << "the link resolved against the page";
}

TEST_F(Screens, FindInThePage)
{
    EXPECT_EQ(After("sp+1-2-4"), Said("検索する語 "));
    h.Text(u"連絡先");
    EXPECT_EQ(After("ent"), Said("連絡先へ リンク"));
    EXPECT_EQ(After("ent+1-2-4"), Said("連絡先 見出し2")) << "find next";
    // The search starts behind the current element and doesn't go round to the top, where the link
    // also holds the word. After the message the current element is read again, as the position
    // hasn't changed.
    EXPECT_EQ(After("ent+1-2-4"), Join({ kNotFound, Said("連絡先 見出し2") }))
        << "the word is only in the current element";
    EXPECT_EQ(Frame().LastFind.Text, CString(u"連絡先"));

    // Towards the top, without regard to case.
    EXPECT_EQ(After("sp+1-2-4 sp+4-5"), Join({ Said("検索する語 連絡先"), Said("検索の方向 下へ") }));
    // The first key turns the direction to upwards, the next moves on to the case option, and the
    // last changes that; the values 0 and 1 below are the results in LastFind.
    EXPECT_TRUE(h.Keys("up sp+4-5 down"));
    EXPECT_EQ(After("ent"), Said("連絡先へ リンク"));
    EXPECT_EQ(Frame().LastFind.Option1, 0);
    EXPECT_EQ(Frame().LastFind.Option2, 1);
    EXPECT_EQ(After("sp+1-2-4 sp+4-5 sp+4-5 sp+4-5"),
        Join({ Said("検索する語 連絡先"), Said("検索の方向 上へ"), Said("大文字と小文字 区別しない"),
            Said("検索") }))
        << "the word and the options kept";
    EXPECT_EQ(After("sp+4-5 ent"), Join({ Said("キャンセル"), Said("連絡先へ リンク") }));
}

TEST_F(Screens, APasswordIsNeverSearchedShownOrSaved)
{
    Open("/pagewalk/forms.html");
    GoTo("pw");
    // These four braille cells type "secr". SaveFocusedValue then stores the value with the page,
    // so the search and the page text would meet it if they didn't leave passwords out.
    EXPECT_TRUE(h.Keys("2-3-4 1-5 1-4 1-2-3-5"));
    Frame().SaveFocusedValue();
    // The position goes to the first element before the find screen opens, so the downward search
    // has the password field ahead of it.
    EXPECT_TRUE(h.Keys("sp+1-2-3 sp+1-2-4"));
    h.Text(u"secr");
    EXPECT_EQ(After("ent"), Join({ kNotFound, Said("フォームの練習") }));
    EXPECT_TRUE(h.Keys("sp+2-3-4"));
    EXPECT_EQ(Frame().PageText.Find(u"secr"), -1);
    EXPECT_NE(Frame().PageText.Find(u"パスワード\r\n"), -1) << "its label stands there";
}

TEST_F(Screens, FindInThePageText)
{
    // The page text: one line per element that gives text, a heading without its level.
    EXPECT_TRUE(h.Keys("sp+2-3-4"));
    // Find must return 0, not just any position: the title line and the heading line stand at the
    // very start, with nothing for the feed link before or between them.
    EXPECT_EQ(Frame().PageText.Find(u"ブラウザの練習ページ\r\nブラウザの練習ページ\r\nようこそ。"), 0)
        << "the title, the heading without its level; the feed link gives no line";
    EXPECT_EQ(Frame().TextCursor.Y, 0);
    EXPECT_EQ(After("sp+1-2-4"), Said("検索する語 "));
    h.Text(u"ブラウザ");
    EXPECT_EQ(After("ent"), Join({ { "braille: " }, Said("ブラウザの練習ページ") }));
    EXPECT_EQ(Frame().TextCursor.Y, 1) << "the cursor's own line is passed";
    EXPECT_EQ(Frame().TextCursor.X, 0);
    EXPECT_EQ(After("ent+1-2-4"), Join({ kNotFound, { "braille: " }, Said("ブラウザの練習ページ") }));
    EXPECT_EQ(Frame().TextCursor.Y, 1);
    EXPECT_TRUE(h.Keys("down down"));
    Frame().LastFind.Option1 = 0;
    EXPECT_EQ(After("ent+1-2-4"), Join({ { "braille: " }, Said("ブラウザの練習ページ") })) << "upwards";
    EXPECT_EQ(Frame().TextCursor.Y, 1);
    EXPECT_EQ(After("sp+1-2-4 sp+1-5"),
        Join({ Said("検索する語 ブラウザ"), { "braille: " }, Said("ブラウザの練習ページ") }))
        << "88 back to the page text";
}

TEST_F(Screens, SavingAsTextAsSourceAndAsAFavorite)
{
    const std::u16string text = u"\\flashdisk\\download\\ブラウザの練習ページ.txt";
    EXPECT_EQ(Confirmed("sp+1-3-4 1-2-4 2-3-4-5"),
        Join({ Said("ファイル"), Said("URLを入力 ent^^u"),
            Said("保存するファイル \\flashdisk\\download\\ブラウザの練習ページ.txt"),
            Said("ページのテキストを保存しました") }));
    const std::string saved = DeviceBytes(text);
    // The title has ten characters of two bytes each in Shift-JIS, plus CR LF, which makes 22
    // bytes; the title line and the heading line together make 44.
    EXPECT_EQ(saved.substr(0, 44), WideToMb(u"ブラウザの練習ページ\r\nブラウザの練習ページ\r\n", CP_ACP))
        << "Shift-JIS, CR LF";
    // DeviceText gives UTF-8, where the six characters of the last line take 18 bytes and CR LF
    // two more. Finding it 20 bytes before the end proves that nothing follows it.
    EXPECT_EQ(DeviceText(text).find("メールを送る\r\n"), DeviceText(text).size() - 20);

    const std::u16string source = u"\\flashdisk\\download\\ブラウザの練習ページ.html";
    EXPECT_EQ(Confirmed("sp+1-3-4 1-2-4 2-3-4"),
        Join({ Said("ファイル"), Said("URLを入力 ent^^u"),
            Said("保存するファイル \\flashdisk\\download\\ブラウザの練習ページ.html"),
            Said("ページのソースを保存しました") }));
    // The saved source must match the served file byte for byte, without any conversion of its
    // encoding or line ends.
    EXPECT_EQ(DeviceBytes(source), HostFile(std::string(SAMPLESITES_DIR) + "/pagewalk/index.html"));

    // A folder that cannot be made: message 53, the file in its way left alone.
    ASSERT_TRUE(ReplaceDeviceFile(u"\\flashdisk\\download\\blocker", "old"));
    // SaveDir now names an existing file, so no folder of that name can be created. It stays set
    // during the favorite check below, which passes because favorites go to their own folder.
    Frame().SaveDir = u"\\flashdisk\\download\\blocker";
    EXPECT_EQ(Confirmed("sp+1-3-4 1-2-4 2-3-4-5").back(), "speech: 保存できませんでした");
    EXPECT_EQ(DeviceBytes(u"\\flashdisk\\download\\blocker"), "old");

    EXPECT_EQ(Confirmed("bs+1"),
        Join({ Said("保存するファイル \\flashdisk\\favorites\\ブラウザの練習ページ.url"),
            Said("お気に入りに追加しました"), Said("ブラウザの練習ページ") }));
    const std::u16string favorite = u"\\flashdisk\\favorites\\ブラウザの練習ページ.url";
    EXPECT_EQ(DeviceBytes(favorite), "[InternetShortcut]\r\nURL=" + Url("/pagewalk/") + "\r\n");
    // The listing tests expect a fixed set of favorites, so the added one is removed.
    DeleteFileW(favorite.c_str());

    Open("/pagewalk/signs.html");
    Frame().SaveDir = u"\\flashdisk\\download";
    Confirmed("sp+1-3-4 1-2-4 2-3-4");
    EXPECT_EQ(DeviceText(u"\\flashdisk\\download\\時刻 今日.html").substr(0, 6), "<html>");
    Open("/pagewalk/untitled.html");
    Confirmed("sp+1-3-4 1-2-4 2-3-4");
    // A page without a title still needs a file name and is saved under a fixed one.
    EXPECT_EQ(DeviceText(u"\\flashdisk\\download\\名前のないページ.html").substr(0, 6), "<html>");

    // With the page history emptied there is no address to store, so the key only gives the
    // message and reads the page title again.
    HtmlFreeHistory();
    EXPECT_EQ(After("bs+1"), Join({ Said("URLがありません"), Said("名前のないページ ") }))
        << "no page to add";
}

} // namespace
