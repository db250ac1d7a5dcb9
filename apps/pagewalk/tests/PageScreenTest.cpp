// The page screen: reading keys, links, anchors, the mail link, the meta refresh, the
// pass-through to an entry, read-all.
#include "PagewalkTestSupport.h"

#include "PageHistory.h"

namespace {

using namespace pagewalktest;

// Moves through sample pages with the reading keys and checks what each element says, how links,
// anchors and refreshes are followed, and how read-all runs and stops. Key presses go through
// After or Keys, while GoTo sets the current element directly where the way there doesn't matter.
// A text area needs care, because its entry holds the typed text and its own line position, and
// both must agree with the field's value and with the page's movement. Read-all advances by posted
// messages, so nothing is read until the queue is pumped.
class PageScreen : public PagewalkTest {
protected:
    void SetUp() override
    {
        PagewalkTest::SetUp();
        Start();
    }
};

TEST_F(PageScreen, ReadingKeysOverHeadingsTextAndLinks)
{
    EXPECT_EQ(After("down down down"),
        Join({ Said("ブラウザの練習ページ 見出し1"), Said("ようこそ。リンクとフォームを試せます。"),
            Said("ページ 見出し2") }));
    EXPECT_EQ(After("sp+4-5"), Said("フォームの練習 リンク")) << "next link or field";
    EXPECT_EQ(After("5"), Said("長いページの第2部 リンク")) << "next link";
    EXPECT_EQ(After("sp+4-5-6"), Said("メールを送る リンク")) << "the last shown element";
    // Starts at the mail link; the heading 連絡先 lies between and is skipped because it is no link.
    EXPECT_EQ(After("2"), Said("連絡先へ リンク")) << "previous link, past a heading";
    EXPECT_EQ(After("sp+1-2"), Said("自動で移るページ リンク")) << "previous link or field";
    EXPECT_EQ(After("sp+1-2-3"), Said("ブラウザの練習ページ")) << "the first shown element";
    EXPECT_EQ(After("up"), Join({ { "beep: 32" }, Said("ブラウザの練習ページ") }))
        << "nothing before the first";
    EXPECT_EQ(After("2-3"), Join({ { "beep: 32" }, Said("ブラウザの練習ページ") }));
    EXPECT_EQ(After("5-6"), Said("ブラウザの練習ページ 見出し1")) << "next text or link";
    EXPECT_EQ(After("sp+1-2-3-5"), Said("ブラウザの練習ページ 見出し1")) << "read again";
    EXPECT_EQ(After("ent"), Lines { "beep: 32" }) << "enter on text that is no link";
    EXPECT_EQ(After("1-3"), Lines { "beep: 32" }) << "a letter on text";
}

TEST_F(PageScreen, FieldsShowAsTheirControls)
{
    Open("/pagewalk/forms.html");
    // Eighteen presses of the next-field key, one for each field in the list below.
    const Lines fields
        = After("sp+1-3-4-5-6 sp+1-3-4-5-6 sp+1-3-4-5-6 sp+1-3-4-5-6 sp+1-3-4-5-6 sp+1-3-4-5-6 "
                "sp+1-3-4-5-6 sp+1-3-4-5-6 sp+1-3-4-5-6 sp+1-3-4-5-6 sp+1-3-4-5-6 sp+1-3-4-5-6 "
                "sp+1-3-4-5-6 sp+1-3-4-5-6 sp+1-3-4-5-6 sp+1-3-4-5-6 sp+1-3-4-5-6 sp+1-3-4-5-6");
    EXPECT_EQ(fields,
        Join({ Said("入力欄 山田"), Said("パスワード "), Said(" お知らせを受け取る チェックあり"),
            Said(" メールでも受け取る チェックなし"), Said("小 未選択"), Said("中 選択"), Said("大 未選択"),
            Said("青"), Said("ここに書いてください"), Said("ファイル選択 "), Said("送信する"), Said("下書き"),
            Said("画像のボタン"), Said("元に戻す"), Said("入力欄 駅 名"), Said("検索"),
            Said("入力欄 こんにちは"), Said("送る") }))
        << "the text area shows its braille line once, as the entry opens";
    // Past the last field the key beeps and shows the same field again.
    EXPECT_EQ(After("sp+1-3-4-5-6"), Join({ { "beep: 32" }, Said("送る") }));
    EXPECT_EQ(After("sp+1-2-3-4-6"), Said("入力欄 こんにちは")) << "previous field";
}

TEST_F(PageScreen, ATextAreaIsReadLineByLine)
{
    Open("/pagewalk/forms.html");
    GoTo("memo");
    EXPECT_TRUE(h.Keys("1-2-3 ent 2-3-4 ent 1-4")); // "l", "s", "c" on lines of their own
    // Typing left the cursor on the third line, so up has two lines to pass inside the entry
    // before it can leave the field.
    EXPECT_EQ(After("up"), Said("s")) << "the entry moves first";
    // Line ends are stored as \r\n, and the typed text stands before the text the page gave.
    EXPECT_EQ(WideToMb(MbToWide(HtmlGetElement(IndexOf("memo"))->value, CP_ACP), CP_UTF8),
        "l\r\ns\r\ncここに書いてください")
        << "the entry's text is the field's value";
    EXPECT_EQ(After("up"), Said("l"));
    EXPECT_EQ(After("up"), Said("ひとこと ")) << "from its first line to the element before";
    // The braille line comes first as the entry opens with its cursor on the last line; then the
    // cursor moves to line one, which is shown and spoken.
    EXPECT_EQ(After("down"), Join({ { "braille: cここに書いてください" }, Said("l") }))
        << "entered at its first line";
    EXPECT_EQ(After("down down"), Join({ Said("s"), Said("cここに書いてください") }));
    EXPECT_EQ(After("down"), Said("ファイル選択 ")) << "from its last line to the next shown element";
    EXPECT_EQ(After("up"), Said("cここに書いてください")) << "entered from below at its last line";
}

TEST_F(PageScreen, PassThroughSendsEveryKeyToTheEntry)
{
    Open("/pagewalk/forms.html");
    GoTo("name");
    // The first chord turns the pass-through on. The second would go to the page's first element,
    // but now moves inside the entry.
    EXPECT_EQ(After("bs+1-4 sp+1-2-3"), (Lines { "braille: 入力欄 山田", "speech: 山田" }))
        << "the entry's own key: to its start";
    EXPECT_EQ(Frame().EditPassThrough, 1);
    EXPECT_EQ(After("sp+1-3-5-6"), Lines {}) << "the exit key reaches the entry as \"n\", which is not typed";
    EXPECT_EQ(Frame().EditPassThrough, 0);
    // Outside the pass-through this chord would have closed the program.
    EXPECT_TRUE(Running());
    EXPECT_EQ(Frame().OutputEdit->GetText(), CString(u"山田"));
    // The chord that moved inside the entry above goes to the page's first element again.
    EXPECT_EQ(After("sp+1-2-3"), Said("フォームの練習")) << "the page's key again";
}

TEST_F(PageScreen, AnchorLinksAndFragments)
{
    // No loading message appears among the lines, which shows that the page was not fetched.
    EXPECT_EQ(After("sp+4-5-6 2 ent"),
        Join({ Said("メールを送る リンク"), Said("連絡先へ リンク"), Said("連絡先 見出し2") }))
        << "a link to an anchor of the page moves without fetching";

    GoTo("長いページの第2部");
    EXPECT_EQ(After("ent"), Join({ Said("読み込んでいます"), Said("第2部 見出し2") }))
        << "a link with a fragment starts at its anchor";
    // The fragment is split from the address before the request, and is cleared once the anchor
    // has been reached.
    EXPECT_EQ(Frame().RequestUrl, CString(WideUrl("/pagewalk/anchors.html")));
    EXPECT_TRUE(Frame().Fragment.IsEmpty());

    GoTo("第3部へ飛ぶ");
    EXPECT_EQ(After("ent"), Said("第3部 見出し2")) << "an anchor made by an id";
    GoTo("ない場所へ飛ぶ");
    EXPECT_EQ(After("ent"), Join({ { "beep: 32" }, Said("ない場所へ飛ぶ リンク") }))
        << "an anchor the page lacks";
}

TEST_F(PageScreen, AMailLinkAsksForTheMailProgram)
{
    GoTo("メールを送る");
    EXPECT_EQ(After("ent"), Lines { "run: TivMail.exe info@example.jp" });
}

TEST_F(PageScreen, ARefreshLoadsItsTargetAtOnce)
{
    Open("/pagewalk/refresh.html");
    // Kept as the page wrote it; it is resolved against the page's address when followed, so "./"
    // leads to /pagewalk/.
    EXPECT_EQ(Frame().RefreshUrl, CString(u"./"));
    h.ClearTranscript();
    // The refresh waits for the clock, so it doesn't run until time is moved on.
    h.Advance(1);
    WaitIdle();
    EXPECT_EQ(ConsoleLines(), Join({ Said("読み込んでいます"), Said("ブラウザの練習ページ") }));
    EXPECT_EQ(Frame().PageUrl, CString(WideUrl("/pagewalk/")));
    for (const ListItem& item : Frame().History)
        EXPECT_EQ(item.url.Find(u"refresh"), -1) << "the refreshing page is kept nowhere";
    // Exactly two entries: the current one has one before it, and that one has none.
    EXPECT_TRUE(HistoryCurrent()->back && !HistoryCurrent()->back->back)
        << "the home page twice, no refresh page";

    // Reloaded, the refresh is not followed.
    Frame().Fetch(CString(WideUrl("/pagewalk/refresh.html")), nullptr, FetchReload);
    WaitIdle();
    // Enough time for a refresh to run if the reload had set one.
    h.Advance(5);
    WaitIdle();
    EXPECT_EQ(Frame().PageUrl, CString(WideUrl("/pagewalk/refresh.html")));
}

TEST_F(PageScreen, ReadAllReadsElementsUntilAKey)
{
    // Both ends are included: 3 to 3 reads one element.
    auto readAll = [this](int from, int to) {
        Frame().ReadAll.From = from;
        Frame().ReadAll.To = to;
        Frame().PostMessage(CMainFrame::kReadAllStepMessage, 0);
    };
    h.ClearTranscript();
    readAll(3, 3);
    h.Pump();
    EXPECT_EQ(
        ConsoleLines(), Join({ Said("ようこそ。リンクとフォームを試せます。"), Said("最後まで読みました") }));
    // -1 means that no reading is under way.
    EXPECT_EQ(Frame().ReadAll.From, -1);

    h.ClearTranscript();
    readAll(2, 12);
    EXPECT_TRUE(h.Keys("sp+1-2-3-5"));
    // The heading appears twice: once from read-all, and once because the key pressed is the one
    // that reads the current element again.
    EXPECT_EQ(
        ConsoleLines(), Join({ Said("ブラウザの練習ページ 見出し1"), Said("ブラウザの練習ページ 見出し1") }))
        << "the key stops it after the first element";

    h.ClearTranscript();
    readAll(2, 12);
    // Posted behind the first step, so one element is read before the notice arrives.
    Frame().PostMessage(CMainFrame::kReadInterruptedMessage, 0);
    h.Pump();
    EXPECT_EQ(ConsoleLines(), Said("ブラウザの練習ページ 見出し1")) << "the platform's notice stops it too";

    h.ClearTranscript();
    // Five elements, 8 to 12, but four are heard: one of them is hidden.
    readAll(8, 12);
    h.Pump();
    EXPECT_EQ(ConsoleLines(),
        Join({ Said("自動で移るページ リンク"), Said("連絡先へ リンク"), Said("連絡先 見出し2"),
            Said("メールを送る リンク"), Said("最後まで読みました") }))
        << "hidden elements give no line";
}

TEST_F(PageScreen, ReadAllReadsATextAreaLineByLine)
{
    Open("/pagewalk/forms.html");
    GoTo("memo");
    EXPECT_TRUE(h.Keys("1 ent 2"));
    // Stores the typed lines in the field before the reading starts.
    Frame().SaveFocusedValue();
    const int memo = IndexOf("memo");
    h.ClearTranscript();
    Frame().ReadAll.From = memo;
    Frame().ReadAll.To = memo + 4; // past the hidden field and two anchors to the file field
    Frame().PostMessage(CMainFrame::kReadAllStepMessage, 0);
    h.Pump();
    // The entry's current line shows in braille as it opens, then its lines are read from the
    // first. The file field is called a button here, unlike when a key moves to it.
    EXPECT_EQ(ConsoleLines(),
        Join({ { "braille: 1ここに書いてください" }, Said("a"), Said("1ここに書いてください"),
            Said("ファイル選択 ボタン"), Said("最後まで読みました") }));
}

} // namespace
