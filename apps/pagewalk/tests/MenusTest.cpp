// The main and page text menus, the commands behind them and behind the shortcut keys, the
// page text screen's keys, the help menus and texts, and the prompts.
#include "PagewalkTestSupport.h"

#include "PageHistory.h"

namespace {

using namespace pagewalktest;

// Presses key chords in the running program and compares the braille and speech lines that come
// back, along with the screen, input layer and page they lead to. Most steps start from where the
// one before ended: an open menu, the current element or the page history carries over, so steps
// can't be reordered or dropped alone. Where a menu item and a shortcut run the same command, both
// are pressed and should give the same lines. A result equal to kBeep means that the key did
// nothing but beep.
const Lines kBeep = { "beep: 32" };

class Menus : public PagewalkTest {
protected:
    void SetUp() override
    {
        PagewalkTest::SetUp();
        Start();
    }
    // The lines after the first n of a transcript.
    static Lines From(const Lines& lines, std::size_t n)
    {
        // A transcript with n lines or fewer gives an empty list, so the comparison fails instead
        // of the iterator running past the end.
        return n < lines.size() ? Lines(lines.begin() + static_cast<std::ptrdiff_t>(n), lines.end())
                                : Lines();
    }
};

TEST_F(Menus, HotKeysOfTheMainMenuAndShortcutKeysRunTheSameCommands)
{
    EXPECT_EQ(After("sp+1-3-4"), Said("ファイル"));
    EXPECT_EQ(After("1-5"), Said("ページテキストを表示 sp^^s")) << "submenu 3 by its hot key";
    // Kept to compare with the shortcut key's lines below.
    const Lines byMenu = After("2-3-4");
    EXPECT_EQ(
        byMenu, Join({ Said("ページテキストを表示します"), { "braille: " }, Said("ブラウザの練習ページ") }));
    EXPECT_EQ(Frame().ScreenId, ScreenText);
    EXPECT_EQ(After("sp+1-5"), Join({ Said("ページに戻ります"), Said("ブラウザの練習ページ") }));
    EXPECT_EQ(After("sp+2-3-4"), byMenu) << "the shortcut key of command 12";
    // Back to the page screen, from which the next menu is opened.
    EXPECT_TRUE(h.Keys("sp+1-5"));

    EXPECT_EQ(After("sp+1-3-4 sp+1-3-5-6"), Join({ Said("ファイル"), Said("ブラウザの練習ページ") }))
        << "a cancelled menu redisplays the screen";
    EXPECT_EQ(After("sp+1-3-4 1-2-4-5 1-2-5"),
        Join({ Said("ファイル"), Said("ホームページ bs^^h"), Said("ブラウザの練習ページ") }))
        << "command 21: the history screen, its list";
    EXPECT_EQ(Frame().ScreenId, ScreenHistory);
    EXPECT_TRUE(h.Keys("sp+1-5"));
    // Drops the four lines of the two menus passed through, two for each.
    EXPECT_EQ(From(After("sp+1-3-4 1-2-4-5 2-3-4"), 4),
        Join({ Said("読み込んでいます"), Said("ブラウザの練習ページ") }))
        << "command 13: the home page";
    // The shortcut passes no menu, so nothing has to be dropped.
    EXPECT_EQ(After("bs+1-2-5"), Join({ Said("読み込んでいます"), Said("ブラウザの練習ページ") }));

    EXPECT_TRUE(h.Keys("sp+1-3-4 1-2-4 1-3-5-6")) << "command 9";
    EXPECT_FALSE(Running());
}

TEST_F(Menus, ReadAllFromTheStartAndToTheEnd)
{
    // Moves to the second heading, where reading from the start has to stop.
    EXPECT_TRUE(h.Keys("down down down"));
    const Lines toHere = After("bs+1-2-4-5");
    // Reading gives the bare リンク line, which the down keys pass over on their way to the first
    // heading.
    EXPECT_EQ(toHere,
        Join({ Said("ブラウザの練習ページ"), Said("リンク"), Said("ブラウザの練習ページ 見出し1"),
            Said("ようこそ。リンクとフォームを試せます。"), Said("ページ 見出し2"),
            Said("最後まで読みました") }));
    EXPECT_EQ(Frame().CurrentElement, IndexOf("ページ")) << "reading ends on the element it started from";
    const Lines toEnd = After("ent+1-2-4-5");
    // The slices from both ends need at least four lines; what is read between them is not
    // compared.
    ASSERT_GE(toEnd.size(), 4u);
    EXPECT_EQ(Lines(toEnd.begin(), toEnd.begin() + 2), Said("ページ 見出し2"));
    EXPECT_EQ(Lines(toEnd.end() - 4, toEnd.end()),
        Join({ Said("メールを送る リンク"), Said("最後まで読みました") }));
}

TEST_F(Menus, BackForwardHeadingsTextReloadAndHome)
{
    // The home page is the only one visited, so both directions beep and show the page again.
    EXPECT_EQ(After("bs+1-2-3-4"), Join({ kBeep, Said("ブラウザの練習ページ") })) << "nothing back";
    EXPECT_EQ(After("bs+1-3-4-5"), Join({ kBeep, Said("ブラウザの練習ページ") })) << "nothing forward";
    EXPECT_EQ(After("bs+1-2"), Join({ kBeep, Said("ブラウザの練習ページ") })) << "no heading before";
    EXPECT_EQ(After("bs+1-2-4"), Said("ブラウザの練習ページ 見出し1"));
    EXPECT_EQ(After("bs+1-2-4"), Said("ページ 見出し2"));
    EXPECT_EQ(After("sp+1-2-4-5-6"), Said("連絡先 見出し2")) << "next text skips links";
    EXPECT_EQ(After("sp+1-2-4-5-6"), Join({ kBeep, Said("連絡先 見出し2") }));
    EXPECT_EQ(After("sp+2-4-6"), Said("ページ 見出し2"));

    // From the heading ページ the next link or field is the link to the forms page.
    EXPECT_TRUE(h.Keys("sp+4-5"));
    EXPECT_EQ(After("ent"), Join({ Said("読み込んでいます"), Said("フォームの練習") }));
    // Leaves the forms page on its name label, so that going forward later has a place other than
    // the top to return to.
    EXPECT_TRUE(h.Keys("down down"));
    EXPECT_EQ(After("bs+1-2-3-4"), Join({ Said("読み込んでいます"), Said("フォームの練習 リンク") }))
        << "back to the element left";
    EXPECT_EQ(After("bs+1-3-4-5"), Join({ Said("読み込んでいます"), Said("名前 ") })) << "forward likewise";

    Open("/pagewalk/anchors.html#part2");
    // Steps off the anchor, so a reload that went to the fragment again would land elsewhere.
    EXPECT_TRUE(h.Keys("down"));
    const int reading = Frame().CurrentElement;
    // If the place were element 0, a reload that starts at the top would pass too.
    EXPECT_GT(reading, 0);
    EXPECT_TRUE(h.Keys("ent+1-2-3-5"));
    WaitIdle();
    EXPECT_EQ(Frame().CurrentElement, reading) << "a reload keeps the place";
    // The fragment is not part of the request.
    EXPECT_EQ(LastTarget(), "/pagewalk/anchors.html");

    const Lines home = After("ent+2-3-4");
    ASSERT_FALSE(home.empty());
    EXPECT_EQ(home.front(), "braille: このページをホームページにしました");
    EXPECT_EQ(Frame().HomeUrl, CString(WideUrl("/pagewalk/anchors.html")));
}

TEST_F(Menus, ThePageTextScreen)
{
    EXPECT_TRUE(h.Keys("down down"));
    // The first two lines announce the change of screen and are dropped.
    EXPECT_EQ(
        From(After("sp+2-3-4"), 2), Join({ { "braille: " }, Said("ようこそ。リンクとフォームを試せます。") }))
        << "the cursor on the current element's line";
    // Lines count from 0: title, heading, then the welcome text.
    EXPECT_EQ(Frame().TextCursor.Y, 2);
    EXPECT_EQ(After("down"), Said("ページ")) << "the edit's own keys";
    // Keys that only beep here: the listed ones and chords of the six dots alone.
    for (const char* key :
        { "bs", "sp", "sp+1-4-5", "ent", "ent+1-2-3-6", "ent+1-3-4-6", "3", "1-2-3-4-5-6" })
        EXPECT_EQ(After(key), kBeep) << key;
    EXPECT_NE(After("bs+3"), kBeep) << "a chord with backspace goes to the edit";
    EXPECT_EQ(After("sp+1-3-4 1-2-4"), Join({ Said("ファイル"), Said("ページに戻る sp^^z") }))
        << "the page text menu";
    const Lines welcome = Said("ようこそ。リンクとフォームを試せます。");
    EXPECT_EQ(After("1-3-5-6"), Join({ Said("ページに戻ります"), welcome }))
        << "command 28: the page screen where it was";
    // The same return again, this time by the shortcut key instead of command 28.
    EXPECT_TRUE(h.Keys("sp+2-3-4"));
    EXPECT_EQ(After("sp+1-3-5-6"), Join({ Said("ページに戻ります"), welcome }));
}

TEST_F(Menus, HelpTopicsAndTheirLines)
{
    EXPECT_EQ(After("sp+1-2-5"), Said("基本の操作"));
    // The topic's three lines in order; the moves below wrap around between forms[0] and forms[2].
    const Lines forms[] = { Said("入力欄では点字キーで文字を入力し、エンターでフォームを送信します。"),
        Said("選択リストでは、バックスペースで前の項目、スペースで次の項目を選びます。"),
        Said("バックスペースと1-4の点を押すと、次のキーからそのまま入力欄に届きます。エンターかスペースと1-5"
             "の点で元に戻ります。") };
    EXPECT_EQ(After("1"), forms[0]) << "key 8 opens topic 41 on the page screen";
    EXPECT_EQ(After("up"), forms[2]) << "from the first line to the last";
    EXPECT_EQ(After("sp+4"), forms[0]) << "from the last line to the first";
    EXPECT_EQ(After("sp+4-5-6"), forms[2]);
    EXPECT_EQ(After("sp+1-2-3"), forms[0]);
    // Reads the current line again without moving.
    EXPECT_EQ(After("sp+1-2-3-5"), forms[0]);
    EXPECT_EQ(After("1-2"), kBeep);
    EXPECT_EQ(After("sp+1-5"), Join({ Said("ヘルプを閉じます"), Said("基本の操作") }))
        << "back to the help menu";
    EXPECT_EQ(
        After("ent"), Said("スペースと1-3-4の点でメインメニュー、スペースと1-2-5の点でヘルプを開きます。"))
        << "the topic under the cursor";
    // Unlike sp+1-5, which goes back one level to the help menu, this chord leaves the topic and
    // the menu together.
    EXPECT_EQ(After("sp+1-3-5-6"), Join({ Said("ヘルプを閉じます"), Said("ブラウザの練習ページ") }));
    EXPECT_EQ(Frame().InputLayer, LayerScreen);

    // Help opened from the page text screen offers other topics, so the same key "1" now finds
    // none.
    EXPECT_TRUE(h.Keys("sp+2-3-4 sp+1-2-5"));
    EXPECT_EQ(After("1"), kBeep) << "no topic 41 on the page text screen: the key goes to the menu";
    EXPECT_EQ(After("1-5"), Said("エンターと1-2の点で前の段落、エンターと1-4の点で次の段落に移ります。"));
    EXPECT_EQ(Frame().HelpLines.GetSize(), 4);
}

TEST_F(Menus, PromptsAnsweredYesNoAndBack)
{
    int shown = 0;
    auto ask = [&] {
        // The name is set before each prompt because a yes joins it to the download folder: 曲.mp3
        // becomes \flashdisk\download\曲.mp3.
        Frame().DownloadFileName = u"曲.mp3";
        Frame().OpenPrompt(PromptPlayMedia, Frame().LoadMsgText(98));
        ++shown;
    };
    ask();
    EXPECT_EQ(After("1-3-4-5"), Said("ブラウザの練習ページ")) << "no";
    ask();
    EXPECT_EQ(After("sp+1-5"), Said("ブラウザの練習ページ")) << "back closes it";
    EXPECT_EQ(Frame().InputLayer, LayerScreen);
    ask();
    // The run line has to be the whole transcript; a redisplay would add the page's two lines.
    EXPECT_EQ(After("1-3-4-5-6"), Lines { "run: TivMedia.exe \\flashdisk\\download\\曲.mp3;;" })
        << "yes hands the file over, without redisplay";
    EXPECT_EQ(Frame().InputLayer, LayerScreen);
    EXPECT_EQ(shown, 3);
}

} // namespace
