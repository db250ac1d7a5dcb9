// The playback chain's replies and the programme, notice and station-feed replies.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>

#include "PlaybackReplies.h"
#include "codepage.h"

#if defined(__SANITIZE_ADDRESS__)
// Runs the playback readers on literal bodies and compares what they return, flattened to UTF-8
// strings where that is shorter. The chunk tests go from one search in one list, to a cursor
// carried across two lists, to the bounded memory of taken addresses behind it. The programme,
// notice and feed tests build on the rich-text and time rules checked just before them. This
// macro, set in a build with the address sanitizer, turns on the heap measurement in the memory
// test.
#define TAKEN_CHUNKS_HEAP_COUNT 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang reports the sanitizer through __has_feature. The test is nested because a compiler without
// that operator could not parse the call on the #elif line itself.
#define TAKEN_CHUNKS_HEAP_COUNT 1
#endif
#endif
#ifdef TAKEN_CHUNKS_HEAP_COUNT
// The sanitizer's count of the bytes allocated and not freed (GCC ships no header for it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

using namespace airtuner;

// Gives narrow UTF-8 text, so results can be joined with separators and compared with plain string
// literals.
std::string U8(const CString& text)
{
    return WideToMb(text.str(), CP_UTF8);
}

// Joins the links in order as text=url; with nothing decoded, so an expected string shows exactly
// which part the reader decoded.
std::string Links(const std::vector<LinkItem>& links)
{
    std::string out;
    for (const LinkItem& link : links)
        out += U8(link.text) + "=" + U8(link.url) + ";";
    return out;
}

TEST(PlaybackReplies, StreamListKeepsTheStationsMark)
{
    const CString body = u"<urls><url areafree=\"0\"><playlist_create_url>http://a/p?x=1&amp;y=2"
                         u"</playlist_create_url></url>"
                         u"<url areafree=\"1\"><playlist_create_url>http://b/p</playlist_create_url></url>"
                         u"<url><playlist_create_url>http://c/p</playlist_create_url></url>"
                         u"<url areafree=\"x\"><playlist_create_url>http://d/p</playlist_create_url></url>"
                         u"<url areafree=\"0\"><playlist_create_url></playlist_create_url></url>"
                         u"<url areafree=\"1\"></url></urls>";
    // Of the six entries, the last two have an empty or absent address and are dropped whatever
    // their mark. Three of the others count as 0 and one as 1. The address itself is decoded:
    // &amp; comes out as &.
    std::string home;
    for (const StreamEntry& entry : ParseStreamList(body, 0))
        home += U8(entry.playlistCreateUrl) + ";";
    EXPECT_EQ(home, "http://a/p?x=1&y=2;http://c/p;http://d/p;") << "absent or unreadable marks read as 0";
    ASSERT_EQ(ParseStreamList(body, 1).size(), 1u);
    EXPECT_EQ(ParseStreamList(body, 1)[0].playlistCreateUrl, u"http://b/p");
    EXPECT_TRUE(
        ParseStreamList(u"<url areafree=\"0\"><playlist_create_url>http://a</playlist_create_url></url>", 0)
            .empty())
        << "entries outside a urls element";
}

TEST(PlaybackReplies, PlaylistAddress)
{
    // The first address in the body wins, and it stops before a trailing blank or carriage return:
    // the second case gives c.m3u8 without either and ignores the address on the line after it.
    const struct {
        const char16_t* body;
        const char16_t* address;
    } cases[] = {
        { u"http://h/live/TKR/chunklist.m3u8\n", u"http://h/live/TKR/chunklist.m3u8" },
        { u"#EXTM3U\r\n#EXT-X-STREAM-INF:BANDWIDTH=48000\r\nhttp://h/c.m3u8 \r\nhttp://h/other\n",
            u"http://h/c.m3u8" },
        { u"see https://h/s.m3u8", u"https://h/s.m3u8" }, // no line feed: up to the end
        { u"#EXTM3U\n#EXT-X-ENDLIST\n", u"" },
        { u"", u"" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlaylistAddress(c.body), CString(c.address)) << CString(c.body);
}

TEST(PlaybackReplies, ChunkSearch)
{
    // The second address ends in a blank and a carriage return that must be cut off. The third has
    // no line feed after it, so it is not taken yet.
    const CString list = u"#EXTM3U\n#EXTINF:1,\nhttp://h/TKR_1.aac\n#EXTINF:1,\nhttp://h/TKR_2.aac \r\n"
                         u"http://h/TKR_3.aac";
    const struct {
        const char16_t* current;
        const char16_t* next;
    } cases[] = {
        { u"", u"http://h/TKR_1.aac" },
        { u"http://h/TKR_1.aac", u"http://h/TKR_2.aac" },
        { u"http://h/TKR_2.aac", u"" }, // the last address has no line feed
        { u"http://other/TKR_1.aac", u"http://h/TKR_2.aac" }, // found by its "_" tail
        { u"http://h/TKR_9.aac", u"http://h/TKR_1.aac" }, // neither: from the start
        { u"http://h/nounderscore", u"http://h/TKR_1.aac" },
    };
    // Every case gets a fresh cursor with just current set, so nothing counts as taken before and
    // the result depends on where current is found. For the fourth case the full address is not in
    // the list, but its tail _1.aac is, so the search goes on after that line.
    for (const auto& c : cases) {
        ChunkCursor cursor;
        cursor.current = c.current;
        EXPECT_EQ(NextChunkAddress(list, cursor), CString(c.next)) << CString(c.current);
    }
}

TEST(PlaybackReplies, AnAddressTakenIsNeverTakenAgain)
{
    // An empty second list means the case has one list. In taken, a bar separates what came from
    // the first list from what came from the second.
    const struct {
        const char* why;
        const char16_t* lists[2];
        const char* taken;
    } cases[] = {
        { "named again later", { u"http://h/A_1\nhttp://h/B_2\nhttp://h/A_1\nhttp://h/C_3\n", u"" },
            "A_1;B_2;C_3;" },
        { "named twice in a row", { u"http://h/A_1\nhttp://h/A_1\nhttp://h/B_2\nhttp://h/B_2\n", u"" },
            "A_1;B_2;" },
        { "a list ending on a repeat, then the next list",
            { u"http://h/A_1\nhttp://h/B_2\nhttp://h/B_2\n", u"http://h/B_2\nhttp://h/B_2\nhttp://h/C_3\n" },
            "A_1;B_2;|C_3;" },
        { "the next list searched from the address last taken",
            { u"http://h/A_1\nhttp://h/C_3\n", u"http://h/C_3\nhttp://h/D_4\n" }, "A_1;C_3;|D_4;" },
        { "an older address after the last one taken",
            { u"http://h/A_1\nhttp://h/B_2\n", u"http://h/B_2\nhttp://h/A_1\nhttp://h/C_3\n" },
            "A_1;B_2;|C_3;" },
    };
    for (const auto& c : cases) {
        // One cursor serves both lists. Setting resumeAt back to -1 starts a new list while
        // current and the memory of taken addresses stay. In the last case the second list is
        // therefore entered after B_2, A_1 is passed over as already taken, and C_3 is next.
        ChunkCursor cursor;
        std::string taken;
        for (const char16_t* list : c.lists) {
            if (!*list) break;
            if (!taken.empty()) taken += "|";
            cursor.resumeAt = -1; // a newly fetched list
            // The bound turns a search that repeats itself into a failed comparison instead of an
            // endless loop; no case expects more than three addresses.
            for (int i = 0; i < 8; ++i) {
                const CString next = NextChunkAddress(list, cursor);
                if (next.IsEmpty()) break;
                taken += U8(next).substr(9) + ";";
            }
        }
        EXPECT_EQ(taken, c.taken) << c.why;
    }
}

// Numbered addresses let a step name a whole range of them by its two ends.
CString ChunkName(int n)
{
    return CString(MbToWide("http://h/TKR_" + std::to_string(n) + ".aac", CP_UTF8));
}

TEST(PlaybackReplies, TakenChunksForgetAndKeepTheLastOnes)
{
    // Applies op to each number from from to to, both included.
    struct Step {
        char op; // 'a': add, 'f': forget
        int from, to;
    };
    // Adding 0 to last fills the memory exactly; adding last + 1 as well pushes one address out.
    const int last = static_cast<int>(TakenChunks::kMemory) - 1;
    // The last two cases check that forgetting also gives up the old place. Address 0 is added,
    // forgotten and added again at the head of a full run: if its old place still counted, it
    // would be pushed out too early. One address more makes it the oldest in its new place, and
    // then it goes.
    const struct {
        const char* why;
        std::vector<Step> steps;
        std::vector<int> held, notHeld;
    } cases[] = {
        { "a forgotten address", { { 'a', 1, 3 }, { 'f', 2, 2 } }, { 1, 3 }, { 2 } },
        { "more than the memory: the oldest goes", { { 'a', 0, last + 1 } }, { 1, last + 1 }, { 0 } },
        { "forgetting an address not held", { { 'a', 0, last }, { 'f', last + 5, last + 5 } }, { 0, last },
            { last + 5 } },
        { "taken again after it was forgotten: held from its new place",
            { { 'a', 0, 0 }, { 'f', 0, 0 }, { 'a', 0, last } }, { 0, 1, last }, {} },
        { "and gone when it is the oldest", { { 'a', 0, 0 }, { 'f', 0, 0 }, { 'a', 0, last + 1 } },
            { 1, last + 1 }, { 0 } },
    };
    for (const auto& c : cases) {
        TakenChunks taken;
        for (const Step& step : c.steps)
            for (int n = step.from; n <= step.to; ++n) {
                // Add and Has take the address, but Forget takes its digest, so a caller can drop
                // an entry without keeping the text.
                if (step.op == 'a')
                    taken.Add(ChunkName(n));
                else
                    taken.Forget(TakenChunks::DigestOf(ChunkName(n)));
            }
        for (int n : c.held)
            EXPECT_TRUE(taken.Has(ChunkName(n))) << c.why << ": " << n;
        for (int n : c.notHeld)
            EXPECT_FALSE(taken.Has(ChunkName(n))) << c.why << ": " << n;
    }
}

// A hostile list of very long addresses: the memory keeps no address's text.
TEST(PlaybackReplies, TakenChunksHoldNoAddressText)
{
    // 524,288 UTF-16 units of two bytes each.
    constexpr std::size_t kLength = 1 << 19; // 1 MB of UTF-16
    CString address(std::u16string(kLength, u'a'));
    // Rewrites the last digits of one shared buffer, so 600 long addresses need the room of one.
    // Starting at 1000 keeps the number at four digits, which leaves no digit of an earlier name
    // behind. Each call changes what earlier returned references show, so use the result before
    // the next call.
    const auto name = [&](int n) -> const CString& {
        const std::string digits = std::to_string(1000 + n);
        for (std::size_t i = 0; i < digits.size(); ++i)
            address.str()[kLength - digits.size() + i] = static_cast<char16_t>(digits[i]);
        return address;
    };
    TakenChunks taken;
#ifdef TAKEN_CHUNKS_HEAP_COUNT
    // Taken after the shared address is built, so that buffer does not count towards the growth.
    const std::size_t before = __sanitizer_get_current_allocated_bytes();
#endif
    for (int n = 0; n < 600; ++n)
        taken.Add(name(n));
#ifdef TAKEN_CHUNKS_HEAP_COUNT
    // The std::min keeps the unsigned difference at 0 if the heap shrank. The limit is kLength in
    // bytes, half the size of one address's text, so even one stored copy would fail the test.
    const std::size_t after = __sanitizer_get_current_allocated_bytes();
    EXPECT_LT(after - std::min(after, before), kLength) << "less than one address's text";
#endif
    // Finding the first address still held needs a memory of at least 600 entries. The last check
    // differs from a held address in its final digits alone, so the digest must cover the end of a
    // long text.
    EXPECT_TRUE(taken.Has(name(0)));
    EXPECT_TRUE(taken.Has(name(599)));
    EXPECT_FALSE(taken.Has(name(600)));
}

TEST(PlaybackReplies, RichText)
{
    // Entities are treated differently by place: &amp; stays as it is in the plain text and in the
    // link's url, but is decoded in the link's text. An anchor with an empty href or empty text
    // yields no link, though its text stays in the plain text. An anchor that is never closed
    // loses its tag and gives no link.
    const struct {
        const char16_t* text;
        const char16_t* plain;
        const char* links;
    } cases[] = {
        { u"a<br>b<br/>c<br />d", u"a\r\nb\r\nc\r\nd", "" },
        { u"詳しくは<a href=\"http://x/?a=1&amp;b=2\">番組&amp;サイト</a>へ", u"詳しくは番組&amp;サイトへ",
            "番組&サイト=http://x/?a=1&amp;b=2;" },
        { u"<a href=\"mailto:m@x.jp\">メール</a><a href=\"\">空</a><a href=\"http://y\"></a><b>太字</b>",
            u"メール空太字", "メール=mailto:m@x.jp;" },
        { u"broken <a href=\"http://z\">never closed", u"broken never closed", "" },
    };
    for (const auto& c : cases) {
        std::vector<LinkItem> links;
        EXPECT_EQ(RichText(c.text, links), CString(c.plain)) << CString(c.text);
        EXPECT_EQ(Links(links), c.links) << CString(c.text);
    }
}

TEST(PlaybackReplies, ProgramTimes)
{
    // The digits are read as local time and checked through localtime_r, so the test holds in
    // whatever time zone it runs. tm_year counts from 1900 and tm_mon from 0, hence the additions
    // below.
    RadioTime time = 0;
    ASSERT_TRUE(ReadProgramTime(u"202604011005", time));
    const std::time_t value = static_cast<std::time_t>(time);
    std::tm local {};
    localtime_r(&value, &local);
    EXPECT_EQ(local.tm_year + 1900, 2026);
    EXPECT_EQ(local.tm_mon + 1, 4);
    EXPECT_EQ(local.tm_mday, 1);
    EXPECT_EQ(local.tm_hour, 10);
    EXPECT_EQ(local.tm_min, 5);
    EXPECT_EQ(local.tm_sec, 0);
    // In order: year 1899, month 13, month 0, day 32, hour 24, minute 60, then text that is too
    // short, not numeric, empty, or split by dashes. A field out of range is refused, not carried
    // into the next one as mktime would do.
    for (const char16_t* bad : { u"189912312359", u"202613011000", u"202600011000", u"202604321000",
             u"202604012400", u"202604011060", u"20260401", u"abc", u"", u"2026-4-1-10-5" })
        EXPECT_FALSE(ReadProgramTime(bad, time)) << CString(bad);
}

TEST(PlaybackReplies, Programs)
{
    // The markup inside desc and info is escaped, so it takes two passes: &lt;br /&gt; first
    // becomes a tag, and the rich-text step then turns that tag into a line break.
    const CString body
        = u"<stations>"
          u"<station id=\"TKR\"><name>東都&amp;ラジオ</name>"
          u"<prog ft=\"202604010500\" "
          u"to=\"202604011000\"><title>朝の&lt;番組&gt;</title><sub_title>副</sub_title>"
          u"<desc>一行目&lt;br /&gt;&lt;a "
          u"href=\"http://p/1\"&gt;サイト&lt;/a&gt;</desc><info>出演&lt;br&gt;誰か</info></prog>"
          u"<prog ft=\"202604011000\"><title>終わりがない</title></prog>"
          u"<prog ft=\"202604011300\" to=\"202604011399\"><title>範囲外</title></prog>"
          u"<prog ft=\"202604011000\" to=\"202604011300\"><title>昼</title></prog>"
          u"</station>"
          u"<station><name>id なし</name><prog ft=\"202604010500\" to=\"202604011000\"/></station>"
          u"</stations>";
    const std::vector<StationPrograms> stations = ParsePrograms(body);
    ASSERT_EQ(stations.size(), 2u);
    EXPECT_EQ(stations[0].id, u"TKR");
    EXPECT_EQ(stations[0].name, u"東都&ラジオ");
    // Two of the four programmes are dropped: one has no end time, and the other ends at minute
    // 99, which is no valid time.
    ASSERT_EQ(stations[0].programs.size(), 2u);
    const ProgramInfo& morning = stations[0].programs[0];
    EXPECT_EQ(morning.title, u"朝の<番組>");
    EXPECT_EQ(morning.subTitle, u"副");
    // The description comes first, then a line break, then the info text, with links collected
    // along the way.
    EXPECT_EQ(morning.info, u"一行目\r\nサイト\r\n出演\r\n誰か");
    EXPECT_EQ(Links(morning.links), "サイト=http://p/1;");
    // From 05:00 to 10:00 is 18,000, since these times count seconds.
    EXPECT_EQ(morning.end - morning.start, 5 * 3600);
    EXPECT_EQ(stations[0].programs[1].title, u"昼");
    EXPECT_EQ(stations[1].name, u"id なし");
    // Without an id the station is still listed, but its programmes are not.
    EXPECT_TRUE(stations[1].programs.empty());
    EXPECT_TRUE(ParsePrograms(u"<station id=\"A\"><name>n</name></station>").empty())
        << "no stations element";
}

TEST(PlaybackReplies, Notices)
{
    const CString body = u"<information>"
                         u"<info category_name=\"お&amp;知らせ\"><title>題</title><date>2026/04/01</date>"
                         u"<body>本文&lt;br/&gt;&lt;a href=\"mailto:a@b\"&gt;連絡&lt;/a&gt;</body></info>"
                         u"<info><body>題のない本文</body></info>"
                         u"<info><title>本文なし</title></info>"
                         u"</information>";
    // The entry without a title is dropped, while the one without a body is kept, so three entries
    // give two notices.
    const std::vector<NoticeInfo> notices = ParseNotices(body);
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0].category, u"お&知らせ");
    EXPECT_EQ(notices[0].date, u"2026/04/01");
    // The body goes through the same two passes as a programme's text, and its mail link is kept.
    EXPECT_EQ(notices[0].body, u"本文\r\n連絡");
    EXPECT_EQ(Links(notices[0].links), "連絡=mailto:a@b;");
    EXPECT_EQ(notices[1].title, u"本文なし");
    EXPECT_TRUE(notices[1].body.IsEmpty());
}

TEST(PlaybackReplies, StationFeed)
{
    const CString body
        = u"<station id=\"TK&amp;R\">"
          u"<items><item type=\"music\" title=\"曲\" artist=\"歌手\"/><item type=\"music\" title=\"曲2\"/>"
          u"<item type=\"music\" artist=\"名無し\"/><item type=\"topic\" desc=\"話題\" href=\"http://t\" "
          u"evid=\"e1\"/>"
          u"<item type=\"\" desc=\"型なし\" evid=\"e0\"/></items>"
          u"<cm><item type=\"cm\" desc=\"広告\" href=\"mailto:c@m\" evid=\"e2\"/></cm>"
          u"<banner><item type=\"cm\" desc=\"旗&amp;\" evid=\"e3\"/></banner>"
          u"<extra><item type=\"link\" desc=\"他\" href=\"http://o\" evid=\"e4\"/></extra>"
          u"</station>";
    const StationFeed feed = ParseStationFeed(body);
    EXPECT_EQ(feed.id, u"TK&amp;R") << "the id is not decoded";
    // A song is title and artist joined by a colon, or the title alone. The third music item has
    // no title and is skipped.
    EXPECT_EQ(feed.songs, (std::vector<CString> { u"曲 : 歌手", u"曲2" }));
    ASSERT_EQ(feed.topics.size(), 1u);
    EXPECT_EQ(feed.topics[0].href, u"http://t");
    // The enclosing section counts for more than the type: an item of type cm inside the banner
    // section goes to banners, not here.
    ASSERT_EQ(feed.cms.size(), 1u);
    ASSERT_EQ(feed.banners.size(), 1u) << "a cm item of the banner section stays a banner";
    EXPECT_EQ(feed.banners[0].desc, u"旗&");
    ASSERT_EQ(feed.others.size(), 1u);
    // The order is topics, cms, banners, others. Event id e0 is absent because its item has an
    // empty type and lands in no list.
    EXPECT_EQ(feed.viewed, (std::vector<CString> { u"e1", u"e2", u"e3", u"e4" }));
    const StationFeed none = ParseStationFeed(u"<feed/>");
    EXPECT_TRUE(none.id.IsEmpty() && none.songs.empty() && none.topics.empty() && none.viewed.empty());
}

} // namespace
