// The screens by keys: the registered feeds, a feed's headlines and summaries, the hand-off
// of a headline to the browser, deleting, and the focus cycles with their skips.
#include "FeedViewTestSupport.h"
#include "UrlHandOff.h"

namespace {

using namespace feedviewtest;

// Read with 28 for space plus dots 1-2, this sum gives space 16, dot 4 32 and dot 5 64: 16 + 32 +
// 64 = 112.
constexpr const char* kNext = "sp+4-5"; // 112
constexpr const char* kPrevious = "sp+1-2"; // 28

// The tests share the fixture's app and transcript: After sends keys and hands back the lines they
// caused, so output left unchecked by one step does not reach the next comparison.
class Screens : public FeedViewTest {
protected:
    // The text in more goes in with the two feeds before Start, so a test can have the program
    // begin with saved state such as a list of read articles.
    void StartWithNews(const std::string& more = "")
    {
        Register({ { "見本 ニュース", "/feedview/news.xml" }, { "技術", "/feedview/tech.xml" } }, more);
        Start();
    }
    // Selects the first feed and opens it.
    Lines OpenFirstFeed()
    {
        // Nothing is selected at start, so the first press lands on row 0 instead of stepping past
        // it.
        After("sp+4");
        return After("ent");
    }
};

TEST_F(Screens, OpeningAFeedSaysTheUnreadCountAndListsTheHeadlines)
{
    // The second article counts as read from the start, which leaves 2 unread and takes the mark
    // from row 1 while rows 0 and 2 keep theirs.
    StartWithNews(
        "[ALREADY_READ_URL_LIST]\nLIST_SIZE=1\nURL_0=http://127.0.0.1:47080/feedview/news/2.html\n");
    EXPECT_EQ(ConsoleLines(), (Lines { "braille: 登録リスト", "speech: 登録リスト" }));
    EXPECT_EQ(After("sp+4"), (Lines { "braille: 登録リスト 見本 ニュース", "speech: 見本 ニュース" }));
    EXPECT_EQ(After("ent"),
        (Lines { "braille: 100%", "speech: 100%", "braille: 未読が 2 件あります",
            "speech: 未読が 2 件あります", "braille: 見出し一覧 未読：駅前に点字ブロック",
            "speech: 見出し一覧 未読：駅前に点字ブロック" }));
    EXPECT_EQ(Frame().ScreenId, CMainFrame::ScreenHeadlines);
    EXPECT_EQ(Utf8(Frame().ListBox->GetText(1)), "図書館の新刊"); // read already
    EXPECT_EQ(Utf8(Frame().ListBox->GetText(2)), "未読：音声案内の試験");
}

TEST_F(Screens, TheSummaryOfAHeadline)
{
    StartWithNews();
    OpenFirstFeed();
    // Tags and blanks at the ends are gone; the escaped reference became a line feed.
    EXPECT_EQ(After(kNext),
        (Lines { "braille: 概要 駅前の歩道に点字ブロックが敷かれました。",
            "speech: 概要 駅前の歩道に点字ブロックが敷かれました。" }));
    // Back to the headline list, where the next key selects the second headline; it has no summary
    // text, so the fallback sentence is expected.
    After(kPrevious);
    After("sp+4");
    EXPECT_EQ(After(kNext), (Lines { "braille: 概要 情報がありません", "speech: 概要 情報がありません" }));
}

TEST_F(Screens, OpeningAHeadlineHandsItToTheBrowser)
{
    StartWithNews();
    OpenFirstFeed();
    const std::string link = "http://127.0.0.1:47080/feedview/news/1.html";
    // From the list: the list is rebuilt without its mark and not read out again.
    EXPECT_EQ(After("ent"), (Lines { "run: \\flashdisk\\program\\Pagewalk.exe \\temp\\temp_web.url" }));
    std::string shortcut;
    ASSERT_TRUE(ReadDeviceFile(kUrlHandOffFile, shortcut));
    // The file ends in a zero byte. It is added as a one-character string because a zero at the
    // end of a literal would be lost in the conversion.
    EXPECT_EQ(shortcut, std::string("[InternetShortcut]\r\nURL=") + link + std::string(1, '\0'));
    EXPECT_EQ(Utf8(Frame().ListBox->GetText(0)), "駅前に点字ブロック");
    // From the open button the list stays as it was until it is filled again.
    After("sp+4");
    // Two steps forward from the list: the summary, then the open button.
    After(kNext);
    After(kNext);
    EXPECT_EQ(Frame().FocusItem, CMainFrame::FocusOpen);
    EXPECT_EQ(After("ent"), (Lines { "run: \\flashdisk\\program\\Pagewalk.exe \\temp\\temp_web.url" }));
    // Row 1 still has its mark although its article was just handed over, unlike row 0, which was
    // opened from the list itself.
    EXPECT_EQ(Utf8(Frame().ListBox->GetText(1)), "未読：図書館の新刊");
    // The same article twice is listed once.
    After("ent");
    // Three hand-offs but two different links, so the count stays at 2.
    ASSERT_EQ(Frame().ReadUrls.GetSize(), 2);
    EXPECT_EQ(Utf8(Frame().ReadUrls[0]), link);
    CloseProgram();
    // URL_0 has to follow the section header directly, and the links stand in the order they were
    // opened.
    EXPECT_NE(ListText().find("[ALREADY_READ_URL_LIST]\nURL_0=" + link + "\nURL_1="), std::string::npos);
}

TEST_F(Screens, DeleteAsksWithTheFocusOnNo)
{
    StartWithNews();
    // Two presses select the second feed, so the prompt must name that one and not the first.
    After("sp+4 sp+4");
    EXPECT_EQ(After("sp+1-4-5"),
        (Lines { "braille: 技術 を削除しますか？", "speech: 技術 を削除しますか？", "braille: いいえ",
            "speech: いいえ" }));
    // Enter takes the focused "no": the list returns with the same row selected and both feeds are
    // still registered.
    EXPECT_EQ(After("ent"),
        (Lines { "braille: キャンセル", "speech: キャンセル", "braille: 登録リスト 技術",
            "speech: 登録リスト 技術" }));
    ASSERT_EQ(Frame().RegisteredFeeds.GetSize(), 2);
    After("sp+1-4-5");
    // The chord for "y" answers yes without moving the focus first. The deleted row was the last,
    // so the selection falls back to the one that remains.
    EXPECT_EQ(After("1-3-4-5-6"),
        (Lines { "braille: 技術を削除しました", "speech: 技術を削除しました",
            "braille: 登録リスト 見本 ニュース", "speech: 登録リスト 見本 ニュース" }));
    ASSERT_EQ(Frame().RegisteredFeeds.GetSize(), 1);
    CloseProgram();
    EXPECT_NE(ListText().find("[RSS_LIST]\nLIST_SIZE=1\nTITLE_0=見本 ニュース\n"), std::string::npos);
}

// One row of the focus table: the state to set up, the key to press and the focus expected after
// it. Screens and focus items are raw CMainFrame numbers, so renumbering those enums means
// changing the table. On the feed list the forward order is 0, 5, 9, 8, 6 and back to 0, with 5
// (open) and 8 (delete) passed over when nothing is selected.
struct CycleCase {
    const char* name;
    bool feeds; // registered feeds, one selected; otherwise an empty list
    // 0 is the feed list, 1 the delete confirmation, 3 the favorites, 4 the found feeds and 5 the
    // headlines.
    int screen;
    int from;
    const char* key;
    int to;
};

// The skips move one step only.
const CycleCase kCycles[] = {
    { "empty list, 28 to close", false, 0, 0, kPrevious, 6 },
    { "empty list, 28 skips delete", false, 0, 6, kPrevious, 9 },
    { "empty list, 28 skips open", false, 0, 9, kPrevious, 0 },
    { "empty list, 112 skips open", false, 0, 0, kNext, 9 },
    { "empty list, 112 skips delete", false, 0, 9, kNext, 6 },
    { "selected, 28", true, 0, 6, kPrevious, 8 },
    { "selected, 112", true, 0, 0, kNext, 5 },
    { "other focus back to the list", true, 0, 4, kNext, 0 },
    { "no headline, 112 lands on open", false, 5, 1, kNext, 5 },
    { "no headline, 28 lands on the summary", false, 5, 6, kPrevious, 4 },
    { "no headline, 112 from the summary", false, 5, 4, kNext, 6 },
    { "confirmation", true, 1, 11, kNext, 10 },
    { "confirmation back", true, 1, 10, kPrevious, 11 },
    { "favorites", true, 3, 2, kNext, 6 },
    { "found feeds, 28 to close", false, 4, 3, kPrevious, 6 },
    { "found feeds, no row: 112 skips register", false, 4, 3, kNext, 6 },
};

TEST_F(Screens, FocusCycles)
{
    Favorites({});
    for (const CycleCase& c : kCycles) {
        // Names the row in a failure message, since the rows share the same assertions.
        SCOPED_TRACE(c.name);
        if (c.feeds)
            Register({ { "見本", "/feedview/news.xml" } });
        else
            Register({});
        // Each row gets its own program, because the state written into the frame below would
        // otherwise carry over to the next row.
        CMainApp fresh;
        h.ClearTranscript();
        ASSERT_TRUE(h.Start(fresh, u"FeedView"));
        CMainFrame& frame = *fresh.Frame();
        if (c.feeds) {
            h.Keys("sp+4");
            frame.FeedSel = 0;
        }
        // The state is written straight into the frame instead of being reached by keys, so a row
        // can start from a focus that is awkward to reach.
        frame.ScreenId = c.screen;
        frame.FocusItem = c.from;
        // -1 means no row is selected, which is what the "no headline" and "no row" cases depend
        // on.
        frame.HeadlineSel = -1;
        frame.FoundSel = -1;
        ASSERT_TRUE(h.Keys(c.key));
        EXPECT_EQ(frame.FocusItem, c.to);
        h.Close();
        // The frame must be gone from the shell before fresh is destroyed at the end of the pass
        // and the next row starts another program.
        ASSERT_TRUE(h.WaitUntil([&] { return h.Shell().RegisteredFrame() == nullptr; }, 5000));
    }
}

TEST_F(Screens, DirectEntryPassesKeysToTheSummary)
{
    StartWithNews();
    OpenFirstFeed();
    After(kNext);
    ASSERT_EQ(Frame().FocusItem, CMainFrame::FocusSummary);
    // The chord that starts direct entry; from here keys go to the edit and not to the screen.
    After("bs+1-4");
    EXPECT_TRUE(Frame().EditInputMode);
    After(kNext); // a focus key goes to the edit now
    EXPECT_EQ(Frame().FocusItem, CMainFrame::FocusSummary);
    After("sp+1-3-5-6"); // 218 ends it, passed as "n"
    EXPECT_FALSE(Frame().EditInputMode);
    // The exit chord only ended the mode. Outside direct entry the same chord would be handled by
    // the screen.
    EXPECT_TRUE(Running());
    After(kNext);
    EXPECT_EQ(Frame().FocusItem, CMainFrame::FocusOpen);
}

// The frame's own announcements stop; the lists still change.
TEST_F(Screens, NothingIsAnnouncedWhileOutputIsOff)
{
    StartWithNews();
    // 1 turns the output off and 0 turns it on again.
    Frame().SendMessage(WM_TIV_OUTPUT_OFF, 1, 0);
    After("sp+4");
    const Lines lines = After("ent");
    EXPECT_FALSE(Has(lines, "speech: 100%"));
    EXPECT_FALSE(Has(lines, "speech: 未読が 3 件あります"));
    EXPECT_EQ(Frame().ScreenId, CMainFrame::ScreenHeadlines);
    Frame().SendMessage(WM_TIV_OUTPUT_OFF, 0, 0);
    // The focus moves on from the headline list, which shows that the silent steps really opened
    // the feed.
    EXPECT_TRUE(Has(After(kNext), "speech: 概要 駅前の歩道に点字ブロックが敷かれました。"));
}

TEST_F(Screens, TheMenuClosesTheProgram)
{
    StartWithNews();
    EXPECT_EQ(After("sp+1-3-4"), (Lines { "braille: ファイル", "speech: ファイル" }));
    // The first enter goes into the file menu and the second takes the item under the focus, which
    // closes the program.
    After("ent");
    After("ent");
    ASSERT_TRUE(h.WaitUntil([this] { return !Running(); }, 5000));
}

} // namespace
