// XML pages: a feed offered for the feed list, a registered one, and XML shown as text.
#include "PagewalkTestSupport.h"

#include "FeedList.h"
#include "PageHistory.h"
#include "tivtest.h"

#include <algorithm>

namespace {

using namespace pagewalktest;

// Fixture that opens XML pages in a started frame and reads back the transcript or the texts of
// the global element list.
class Feeds : public PagewalkTest {
protected:
    void SetUp() override
    {
        PagewalkTest::SetUp();
        Start();
    }
    std::string Msg(UINT id) { return WideToMb(Frame().LoadMsgText(id).str(), CP_UTF8); }
    Lines OpenXml(const std::string& path)
    {
        h.ClearTranscript();
        Open(path);
        return ConsoleLines();
    }
    // The shown elements' texts.
    std::vector<std::string> Texts()
    {
        std::vector<std::string> texts;
        for (int i = 0; i < HtmlGetElementCount(); ++i) {
            const PageElement* e = HtmlGetElement(i);
            // Elements without text are left out. The texts are in the code page and are converted
            // for comparison with the UTF-8 literals.
            if (e->text) texts.push_back(WideToMb(MbToWide(e->text, CP_ACP), CP_UTF8));
        }
        return texts;
    }
    bool HasText(const std::string& text)
    {
        const auto texts = Texts();
        // Compares whole element texts, so a line merged with its neighbour is not found.
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
};

TEST_F(Feeds, AFeedIsOfferedAndRegisteredOnce)
{
    // The list starts with three other feeds, so the new one must take index 3.
    const CString list = FeedListPath();
    ASSERT_TRUE(ReplaceDeviceFile(list.str(),
        "[RSS_LIST]\r\nLIST_SIZE=3\r\nTITLE_0=A B\r\nURL_0=http://a/\r\nTITLE_1=b\r\nURL_1=http://b/\r\n"
        "TITLE_2=c\r\nURL_2=http://c/\r\n"));
    Open("/pagewalk/");
    // Remembered on an ordinary page, to show later that offering a feed does not replace that
    // page.
    const int before = Frame().CurrentElement;
    const Lines lines = OpenXml("/pagewalk/feed-rss2.xml");
    // The transcript ends with two lines for the message and two for the prompt, so the message
    // stands at end - 4 and end - 3.
    EXPECT_EQ(Lines(lines.end() - 4, lines.end() - 2), Said(Msg(43)));
    EXPECT_NE(lines.back().find("サンプルニュース をフィードリストに追加しますか"), std::string::npos)
        << lines.back();
    EXPECT_EQ(Frame().InputLayer, LayerPrompt);
    EXPECT_EQ(Frame().PromptKind, PromptAddFeed);
    EXPECT_EQ(Frame().CurrentElement, before); // the page before stays
    // The feed is already parsed and held in the frame while the prompt waits.
    ASSERT_EQ(Frame().Feed.items.size(), 2u);

    h.ClearTranscript();
    Frame().OnAddFeedPromptAnswer(true);
    EXPECT_EQ(ConsoleLines(), Said(Msg(41)));
    // LIST_SIZE goes from 3 to 4 and the earlier entries keep their order and numbers. The address
    // stored is the one the feed was fetched from.
    EXPECT_EQ(DeviceText(list.str()),
        "[RSS_LIST]\nLIST_SIZE=4\nTITLE_0=A "
        "B\nURL_0=http://a/\nTITLE_1=b\nURL_1=http://b/\nTITLE_2=c\nURL_2=http://c/\n"
        "TITLE_3=サンプルニュース\nURL_3="
            + Url("/pagewalk/feed-rss2.xml") + "\n");

    const Lines again = OpenXml("/pagewalk/feed-rss2.xml");
    // The address is now in the list, so opening it again gives a message and no prompt.
    EXPECT_NE(std::find(again.begin(), again.end(), "speech: " + Msg(42)), again.end());
    EXPECT_EQ(Frame().InputLayer, LayerScreen);
}

TEST_F(Feeds, FeedsInJapaneseEncodings)
{
    OpenXml("/pagewalk/feed-rss1.xml"); // Shift_JIS
    ASSERT_EQ(Frame().PromptKind, PromptAddFeed);
    EXPECT_EQ(Frame().Feed.title, u"RDF のお知らせ");
    ASSERT_EQ(Frame().Feed.items.size(), 2u);
    EXPECT_EQ(Frame().Feed.items[1].title, u"第二報");
    // The first prompt was never answered; this returns to the screen before the next feed is
    // opened.
    Frame().InputLayer = LayerScreen;
    OpenXml("/pagewalk/feed-atom.xml"); // EUC-JP
    // The second feed has replaced the title and items of the first.
    EXPECT_EQ(Frame().Feed.title, u"Atom の見本");
    ASSERT_EQ(Frame().Feed.items.size(), 2u);
    EXPECT_EQ(Frame().Feed.items[0].link, u"http://127.0.0.1/atom/1");
    EXPECT_EQ(Frame().Feed.items[0].description, u"要約その一");
}

TEST_F(Feeds, OtherXmlIsShownAsText)
{
    // Three kinds of XML that give no offer: a broken feed, XML that is no feed, and a feed in
    // ISO-2022-JP. Their tags are expected as visible text.
    struct Row {
        std::string path;
        std::string line;
        const char16_t* charset;
    } rows[] = {
        { "/pagewalk/feed-broken.xml", "<title>壊れたフィード</title>", u"utf-8" },
        { "/pagewalk/plain.xml", "<book>点字の本</book>", u"euc-jp" }, // named only in "<?xml"
        { "/pagewalk/feed-jis.xml",
            "<rss version=\"2.0\"><channel><title>JIS のフィード</title></channel></rss>", u"iso-2022-jp" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        OpenXml(row.path);
        EXPECT_EQ(Frame().InputLayer, LayerScreen);
        // The line is compared after conversion from the page's own charset, so a wrong choice of
        // charset would fail here too.
        EXPECT_TRUE(HasText(row.line));
        EXPECT_EQ(Frame().PageCharset, row.charset);
        // XML shown as text counts as a visited page and becomes the current entry of the history.
        EXPECT_EQ(std::string(HistoryCurrent()->url), Url(row.path));
    }
}

} // namespace
