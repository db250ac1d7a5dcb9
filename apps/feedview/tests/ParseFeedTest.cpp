// FeedView's feed parse: the three layouts, names matched by their leading part, what is no
// feed, deep nesting and the Japanese encodings.
#include <gtest/gtest.h>

#include <cstring>

#include "JapaneseCharsets.h"
#include "MainFrame.h"
#include "codepage.h"

namespace {

// The encoding in which a case's bytes are sent, independent of what its XML declaration says.
enum class Encoding { Utf8, ShiftJis, EucJp };

struct ParseCase {
    const char* name;
    const char* xml; // written in UTF-8, sent in `encoding`
    Encoding encoding;
    bool ok;
    // "channel title|link|description" then " / " and each item alike
    const char* fields;
};

// An element matches if its name is a leading part of the expected one, in any case: "c" stands
// for channel and "T" for title, but "rssx" is longer than "rss" and matches nothing. Descriptions
// are decoded twice, first as XML and then as HTML: "&amp;amp;amp;" becomes "&amp;amp;" and then
// "&amp;", and the b tags vanish. The ISO-2022-JP case is plain ASCII, so it is the declaration
// alone that gets it refused.
const ParseCase kCases[] = {
    { "RSS 2.0",
        R"(<rss><channel><title>C</title><link>http://c/</link><description>D</description>
           <item><title>一</title><link>http://c/1</link><description>&lt;b&gt;太&lt;/b&gt; &amp;amp; 字</description></item>
           <item><title>二</title></item></channel></rss>)",
        Encoding::Utf8, true, "C|http://c/|D / 一|http://c/1|太 & 字 / 二||" },
    { "RSS 1.0",
        R"(<rdf:RDF><channel><title>C</title><link>L</link></channel>
           <item><title>A</title><link>http://a/</link><description>x</description></item></rdf:RDF>)",
        Encoding::Utf8, true, "C|L| / A|http://a/|x" },
    { "Atom, two links joined, description not read",
        R"(<feed><title>F</title><link href="http://f/"/><description>no</description><summary>S</summary>
           <entry><title>E</title><link href="http://e/1"/><link href="http://e/2"/><summary>s</summary></entry></feed>)",
        Encoding::Utf8, true, "F|http://f/|S / E|http://e/1http://e/2|s" },
    { "a leading part of a name matches",
        R"(<R><c><t>short</t><i><T>item</T><l>http://x/</l><d>desc</d></i></c></R>)", Encoding::Utf8, true,
        "short|| / item|http://x/|desc" },
    { "Atom href by a leading part", R"(<f><entry><link h="http://h/"/></entry></f>)", Encoding::Utf8, true,
        "|| / |http://h/|" },
    { "an html root is no feed", R"(<html><rss><channel><title>x</title></channel></rss></html>)",
        Encoding::Utf8, false, "" },
    { "a name longer than expected matches nothing", R"(<rssx><channel/></rssx>)", Encoding::Utf8, false,
        "" },
    { "a mismatched end", R"(<rss><channel><title>x</title></channel></rss)", Encoding::Utf8, false, "" },
    { "Shift_JIS declared",
        R"(<?xml version="1.0" encoding="Shift_JIS"?><rss><channel><title>日本語の表</title></channel></rss>)",
        Encoding::ShiftJis, true, "日本語の表||" },
    { "EUC-JP declared in capitals",
        R"(<?xml version="1.0" encoding="EUC-JP"?><rss><channel><title>日本語の表</title></channel></rss>)",
        Encoding::EucJp, true, "日本語の表||" },
    { "ISO-2022-JP is refused",
        R"(<?xml version="1.0" encoding="ISO-2022-JP"?><rss><channel><title>a</title></channel></rss>)",
        Encoding::Utf8, false, "" },
};

// Turns a case's UTF-8 source into the bytes a server would send.
std::string Bytes(const ParseCase& c)
{
    switch (c.encoding) {
    case Encoding::ShiftJis:
        return WideToMb(MbToWide(c.xml, CP_UTF8), 932);
    case Encoding::EucJp: {
        // Twice the UTF-8 length is ample: ASCII keeps its one byte and a kanji shrinks from three
        // bytes to two. The returned length then cuts off the unused rest, which would otherwise
        // follow the document as zero bytes.
        std::string out(std::strlen(c.xml) * 2 + 1, '\0');
        out.resize(static_cast<std::size_t>(Utf8ToEucJp(
            c.xml, static_cast<int>(std::strlen(c.xml)), out.data(), static_cast<int>(out.size()))));
        return out;
    }
    default:
        return c.xml;
    }
}

// Flattens the parsed channel and its items into the form used in the table, so one comparison
// covers content, order and number of items. The entry's own title is not included; it is separate
// from the channel's.
std::string Fields(const FeedEntry& e)
{
    auto item = [](const FeedItem& i) {
        return WideToMb((i.title + u"|" + i.link + u"|" + i.description).str(), CP_UTF8);
    };
    std::string out = item(e.channel);
    for (const FeedItem& i : e.items)
        out += " / " + item(i);
    return out;
}

// Parses with a frame that is constructed but never started as a program. The global pointer is
// set for the length of each test and cleared before the frame it points to is destroyed.
class ParseFeedTest : public testing::Test {
protected:
    void SetUp() override { g_pMainFrame = &frame; }
    void TearDown() override { g_pMainFrame = nullptr; }
    bool Parse(const std::string& body, FeedEntry& entry)
    {
        return frame.ParseFeed(body.data(), body.size(), entry);
    }
    CMainFrame frame;
};

TEST_F(ParseFeedTest, Cases)
{
    for (const ParseCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // A new entry for each case, since a failed parse leaves the old contents in place.
        FeedEntry entry;
        EXPECT_EQ(Parse(Bytes(c), entry), c.ok);
        // A refused document has no fields to compare.
        if (c.ok) {
            EXPECT_EQ(Fields(entry), c.fields);
        }
    }
}

TEST_F(ParseFeedTest, ElementsDeeperThan128AreCountedNotStored)
{
    // With rss and channel above them, the 130 elements reach level 132 and the inner title level
    // 133, well past the limit.
    std::string deep;
    for (int i = 0; i < 130; ++i)
        deep += "<x>";
    deep += "<title>deep</title>";
    for (int i = 0; i < 130; ++i)
        deep += "</x>";
    FeedEntry entry;
    // The item after the nest is found only if the unstored levels were counted down again
    // exactly, so that it is back directly under channel.
    ASSERT_TRUE(Parse(
        "<rss><channel><title>top</title>" + deep + "<item><title>i</title></item></channel></rss>", entry));
    // The inner title must not replace or extend the channel's.
    EXPECT_EQ(Fields(entry), "top|| / i||");
}

TEST_F(ParseFeedTest, AFailedParseKeepsTheEarlierItems)
{
    FeedEntry entry;
    // The name the feed has in the list, which no parse may overwrite, not even a successful one.
    entry.title = u"名前";
    ASSERT_TRUE(Parse("<rss><channel><item><title>a</title></item></channel></rss>", entry));
    // Item b is complete, but the closing rss tag is missing. The entry may therefore change only
    // once the whole document has proved well formed.
    EXPECT_FALSE(Parse("<rss><channel><item><title>b</title></item></channel>", entry));
    EXPECT_FALSE(Parse("", entry));
    // Still the item of the first parse, after both a broken and an empty body.
    EXPECT_EQ(Fields(entry), "|| / a||");
    EXPECT_EQ(entry.title, u"名前");
}

} // namespace
