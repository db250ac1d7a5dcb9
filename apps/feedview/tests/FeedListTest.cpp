// RSSList.dat through the program: read at start-up with blanks kept, written at close with
// LIST_SIZE of the read list last, a shrunk list, long addresses, feeds the browser appends
// meanwhile, and the 500 read articles.
#include "FeedList.h"
#include "FeedViewTestSupport.h"

namespace {

using namespace feedviewtest;

// Writes the list file before the program starts, since the program reads it at start-up.
class FeedListFile : public FeedViewTest {
protected:
    void StartWith(const std::string& list)
    {
        ASSERT_TRUE(WriteList(list));
        Start();
    }
};

TEST_F(FeedListFile, ReadAndWrittenBack)
{
    // The comment line, the OTHER section and the blanks around the equals sign are there to show
    // that saving leaves foreign lines as they were.
    StartWith("; kept\n[RSS_LIST]\nLIST_SIZE=3\nTITLE_0=A  B \nURL_0=http://a/\nTITLE_1=b\nURL_1=http://b/\n"
              "TITLE_2=c\nURL_2=http://c/\n[OTHER]\nKEY = "
              "x\n[ALREADY_READ_URL_LIST]\nLIST_SIZE=1\nURL_0=http://r/\n");
    ASSERT_EQ(Frame().RegisteredFeeds.GetSize(), 3);
    EXPECT_EQ(Frame().RegisteredFeeds[0].title, u"A  B "); // blanks kept
    // A feed loaded from the file starts in state 1.
    EXPECT_EQ(Frame().RegisteredFeeds[0].state, 1);
    Frame().DeleteFeed(0);
    // After the deletion, index 0 is the former second feed. A line break in a title would split
    // its entry in the file, so each of CR and LF is written as a blank, which gives the two
    // blanks in "line  break".
    Frame().RegisteredFeeds[0].title = u"line\r\nbreak";
    CloseProgram();
    // The shrunk list leaves its old last entry behind its size; other lines stay.
    EXPECT_EQ(ListText(),
        "; kept\n[RSS_LIST]\nLIST_SIZE=2\nTITLE_0=line  break\nURL_0=http://b/\nTITLE_1=c\nURL_1=http://c/\n"
        "TITLE_2=c\nURL_2=http://c/\n[OTHER]\nKEY = "
        "x\n[ALREADY_READ_URL_LIST]\nLIST_SIZE=1\nURL_0=http://r/\n"
        "[NON_RSS_URL_LIST]\nLIST_SIZE=0\n[EXIST_RSS_URL_LIST]\nLIST_SIZE=0\n");
}

TEST_F(FeedListFile, ANewFileEndsWithTheReadListsSize)
{
    // Passes if the file was deleted or was not there to begin with; either way the program starts
    // without a list.
    ASSERT_TRUE(DeleteFileW(ListPath()) || GetFileAttributesW(ListPath()) == INVALID_FILE_ATTRIBUTES);
    Start();
    EXPECT_EQ(Frame().RegisteredFeeds.GetSize(), 0);
    Frame().ReadUrls.Add(u"http://r/1");
    CloseProgram();
    // In a new file the keys stand in the order they were written, which shows that the read
    // list's size is written after its entries. In a file that already has the key, as in the test
    // above, it is updated where it stands.
    EXPECT_EQ(ListText(),
        "[RSS_LIST]\nLIST_SIZE=0\n[NON_RSS_URL_LIST]\nLIST_SIZE=0\n[EXIST_RSS_URL_LIST]\nLIST_SIZE=0\n"
        "[ALREADY_READ_URL_LIST]\nURL_0=http://r/1\nLIST_SIZE=1\n");
}

TEST_F(FeedListFile, ALongAddressIsNeitherCutNorSplit)
{
    // 412 characters in all.
    const std::string address = "http://long/" + std::string(400, 'a');
    StartWith("[RSS_LIST]\nLIST_SIZE=1\nTITLE_0=long\nURL_0=" + address + "\n");
    ASSERT_EQ(Frame().RegisteredFeeds.GetSize(), 1);
    EXPECT_EQ(Utf8(Frame().RegisteredFeeds[0].url), address);
    CloseProgram();
    // The line break and the next section directly behind the address show that it was written
    // whole and on one line.
    EXPECT_NE(ListText().find("URL_0=" + address + "\n[NON_RSS_URL_LIST]"), std::string::npos);
}

TEST_F(FeedListFile, AFeedTheBrowserAppendedSurvivesClose)
{
    StartWith("[RSS_LIST]\nLIST_SIZE=2\nTITLE_0=a\nURL_0=http://a/\nTITLE_1=b\nURL_1=http://b/\n");
    // This changes only the program's own list; the file still names both feeds until the program
    // closes.
    Frame().DeleteFeed(1);
    FeedDocument appended;
    appended.title = u"ブラウザから";
    appended.url = u"http://p/";
    // Writes to the file behind the running program's back, as the browser would.
    ASSERT_TRUE(RegisterFeed(appended, ListPath()));
    appended.url = u"http://b/"; // the one deleted here stays deleted
    ASSERT_TRUE(RegisterFeed(appended, ListPath()));
    CloseProgram();
    EXPECT_NE(
        ListText().find(
            "[RSS_LIST]\nLIST_SIZE=2\nTITLE_0=a\nURL_0=http://a/\nTITLE_1=ブラウザから\nURL_1=http://p/\n"),
        std::string::npos)
        << ListText();
}

TEST_F(FeedListFile, AtMost500ReadArticles)
{
    // One entry more than the limit of 500.
    std::string list = "[ALREADY_READ_URL_LIST]\nLIST_SIZE=501\n";
    for (int i = 0; i < 501; ++i)
        list += "URL_" + std::to_string(i) + "=http://r/" + std::to_string(i) + "\n";
    StartWith(list);
    ASSERT_EQ(Frame().ReadUrls.GetSize(), 501); // a longer list is loaded whole
    Frame().OpenUrlInBrowser(u"http://r/7"); // listed already, yet the list is shortened
    ASSERT_EQ(Frame().ReadUrls.GetSize(), 500);
    EXPECT_EQ(Frame().ReadUrls[0], u"http://r/1");
    Frame().OpenUrlInBrowser(u"http://r/new");
    ASSERT_EQ(Frame().ReadUrls.GetSize(), 500);
    EXPECT_EQ(Frame().ReadUrls[0], u"http://r/2");
    EXPECT_EQ(Frame().ReadUrls[499], u"http://r/new");
    // An empty address is not recorded.
    Frame().OpenUrlInBrowser(u"");
    EXPECT_EQ(Frame().ReadUrls.GetSize(), 500);
    CloseProgram();
    const std::string text = ListText();
    // A search from the back limited to position 0 tests that the text begins with this.
    EXPECT_EQ(text.rfind("[ALREADY_READ_URL_LIST]\nLIST_SIZE=500\nURL_0=http://r/2\n", 0), 0u);
    // Entry 499 now holds the new address. The old entry 500 stays in the file, but it lies beyond
    // the size of 500 and is not read again.
    EXPECT_NE(text.find("URL_499=http://r/new\nURL_500=http://r/500\n"), std::string::npos);
}

} // namespace
