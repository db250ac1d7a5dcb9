/*
 * Checks looking up and registering feeds in a list file on the device path. The helpers convert
 * between the UTF-8 of the test source and the CP_ACP bytes on disk, so results are compared as
 * whole file contents. Both tests use the same path, so each first writes or deletes the file.
 */
#include <gtest/gtest.h>

#include "FeedList.h"
#include "codepage.h"
#include "winfile.h"

namespace {

const CString kList = u"\\flashdisk\\program\\RSSList.dat";

// Returns void because ASSERT_TRUE can be used only in such a function.
void Write(const std::string& utf8)
{
    CreateDirectoryW(u"\\flashdisk\\program", nullptr);
    ASSERT_TRUE(ReplaceDeviceFile(kList.str(), WideToMb(MbToWide(utf8, CP_UTF8), CP_ACP)));
}

std::string Read()
{
    std::string bytes;
    ReadDeviceFile(kList.str(), bytes);
    return WideToMb(MbToWide(bytes, CP_ACP), CP_UTF8);
}

FeedDocument Doc(const char16_t* title, const char16_t* url)
{
    FeedDocument d;
    d.title = title;
    d.url = url;
    return d;
}

} // namespace

TEST(FeedList, RegisterAppendsAndKeepsTheRest)
{
    Write("[RSS_LIST]\nLIST_SIZE=3\nTITLE_0=朝 の ニュース\nURL_0=http://a/\nTITLE_1=b\nURL_1=http://b/\n"
          "TITLE_2=c\nURL_2=http://c/\n[READER]\nFONT = large\n");
    EXPECT_TRUE(IsFeedRegistered(Doc(u"x", u"http://b/"), kList));
    EXPECT_FALSE(IsFeedRegistered(Doc(u"x", u"http://B/"), kList)); // letter case counts
    EXPECT_FALSE(IsFeedRegistered(Doc(u"x", u"http://d/"), kList));
    // LIST_SIZE was 3, so the new entry takes index 3, ahead of the [READER] section, which must
    // survive as it was. CR and LF become a blank each, hence two in the title.
    ASSERT_TRUE(RegisterFeed(Doc(u"新しい\r\nフィード", u"http://d/\t"), kList));
    EXPECT_EQ(Read(),
        "[RSS_LIST]\nLIST_SIZE=4\nTITLE_0=朝 の ニュース\nURL_0=http://a/\nTITLE_1=b\nURL_1=http://b/\n"
        "TITLE_2=c\nURL_2=http://c/\nTITLE_3=新しい  フィード\nURL_3=http://d/ \n[READER]\nFONT = large\n");
    EXPECT_FALSE(IsFeedRegistered(Doc(u"x", u"http://d/"), kList)); // the tab became a blank
    EXPECT_TRUE(IsFeedRegistered(Doc(u"x", u"http://d/ "), kList));
}

TEST(FeedList, MissingFileIsAnEmptyList)
{
    DeleteFileW(kList);
    EXPECT_FALSE(IsFeedRegistered(Doc(u"x", u""), kList));
    ASSERT_TRUE(RegisterFeed(Doc(u"First", u"http://a/"), kList));
    EXPECT_EQ(Read(), "[RSS_LIST]\nLIST_SIZE=1\nTITLE_0=First\nURL_0=http://a/\n");
    // The size promises entries that are not there; the lookup must still come back with no match.
    Write("[RSS_LIST]\nLIST_SIZE=2000000000\n");
    EXPECT_FALSE(IsFeedRegistered(Doc(u"x", u"http://a/"), kList));
}
