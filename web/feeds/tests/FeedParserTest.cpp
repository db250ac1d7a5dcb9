/*
 * Runs whole documents through the feed parser and checks the fields, the verdict and that a
 * refused body leaves the target as it was. The three layouts come from fixture files, and the
 * Japanese variants are made from the UTF-8 fixture by changing the declared encoding and
 * converting the bytes. The last test calls the element handlers directly, because expat itself
 * refuses mismatched tags.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "FeedParser.h"
#include "JapaneseCharsets.h"
#include "codepage.h"
#include "tivtest.h"

namespace {

std::string Fixture(const std::string& name)
{
    // Binary mode hands the bytes over unchanged. A file that does not open gives an empty body,
    // which the parser refuses, so the test fails at its ASSERT_TRUE.
    std::ifstream in(std::string(WEB_FEEDS_TEST_DATA) + "/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool Parse(const std::string& body, FeedDocument& document)
{
    return ParseFeed(body.data(), body.size(), document);
}

std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    // Only the first occurrence is replaced, and it must exist: with none, the position is npos
    // and replace throws.
    text.replace(text.find(from), from.size(), to);
    return text;
}

std::string ToShiftJis(const std::string& utf8)
{
    // CP_ACP has to be the Japanese code page here, since the document declares Shift_JIS.
    return WideToMb(MbToWide(utf8, CP_UTF8), CP_ACP);
}

std::string ToEucJp(const std::string& utf8)
{
    // Twice the UTF-8 length is ample room, as a kanji shrinks from three bytes to two; the resize
    // then cuts the string to the length written.
    std::string out(utf8.size() * 2, '\0');
    out.resize(
        Utf8ToEucJp(utf8.data(), static_cast<int>(utf8.size()), out.data(), static_cast<int>(out.size())));
    return out;
}

// The channel's three fields, then three for each item, in one flat list: two items give 9
// strings, so a lost item shows as a difference too.
std::vector<std::string> Fields(const FeedDocument& d)
{
    std::vector<std::string> all;
    auto add = [&](const FeedItem& i) {
        for (const CString* f : { &i.title, &i.link, &i.description })
            all.push_back(tiv::test::Utf8(f->str()));
    };
    add(d.channel);
    for (const FeedItem& i : d.items)
        add(i);
    return all;
}

} // namespace

TEST(ParseFeed, TheThreeLayouts)
{
    FeedDocument rss2, rss1, atom;
    ASSERT_TRUE(Parse(Fixture("rss2.xml"), rss2));
    // An ASSERT, so that a short list ends the test before items[1] is read.
    ASSERT_EQ(rss2.items.size(), 2u);
    EXPECT_EQ(rss2.channel.title, u"サンプルニュース");
    EXPECT_EQ(rss2.items[1].title, u"Tom & Jerry");
    EXPECT_EQ(rss2.items[1].link, u"http://127.0.0.1/news/2.html");
    ASSERT_TRUE(Parse(Fixture("rss1.xml"), rss1));
    ASSERT_EQ(rss1.items.size(), 2u);
    EXPECT_EQ(rss1.items[0].description, u"一つ目");
    ASSERT_TRUE(Parse(Fixture("atom.xml"), atom));
    ASSERT_EQ(atom.items.size(), 2u);
    EXPECT_EQ(atom.channel.link, u"http://127.0.0.1/atom/");
    EXPECT_EQ(atom.items[1].link, u"http://127.0.0.1/atom/2");
    EXPECT_EQ(atom.items[1].description, u"要約その二");
}

TEST(ParseFeed, JapaneseEncodingsReadAlike)
{
    const std::string utf8 = Fixture("rss2.xml");
    FeedDocument expected, sjis, euc;
    ASSERT_TRUE(Parse(utf8, expected));
    // The declared name is changed before the conversion, so that declaration and bytes agree.
    ASSERT_TRUE(Parse(ToShiftJis(Replace(utf8, "UTF-8", "Shift_JIS")), sjis));
    ASSERT_TRUE(Parse(ToEucJp(Replace(utf8, "UTF-8", "EUC-JP")), euc));
    EXPECT_EQ(Fields(sjis), Fields(expected));
    EXPECT_EQ(Fields(euc), Fields(expected));
}

TEST(ParseFeed, EscapedMarkupKeepsItsText)
{
    FeedDocument d;
    // The text is decoded twice: expat turns "&amp;amp;" into "&amp;", and the field's cleaning
    // makes that "&". In the same way "&lt;p&gt;" first becomes a tag and is then dropped.
    ASSERT_TRUE(Parse("<rss><channel><item><title>&#12354;&amp;amp;</title>"
                      "<description>&lt;p&gt;Hello &lt;b&gt;world&lt;/b&gt;&lt;/p&gt;</description>"
                      "<description>again</description></item></channel></rss>",
        d));
    ASSERT_EQ(d.items.size(), 1u);
    EXPECT_EQ(d.items[0].title, u"あ&");
    EXPECT_EQ(d.items[0].description, u"Hello worldagain"); // a field met twice takes both
}

TEST(ParseFeed, WhatIsNoFeed)
{
    // 200 levels go past the 128 entries of FeedParseState's stack; such a document must still
    // count as a feed.
    std::string nested = "<rss>";
    for (int i = 0; i < 200; ++i)
        nested += "<x>";
    for (int i = 0; i < 200; ++i)
        nested += "</x>";
    nested += "</rss>";
    struct Row {
        std::string body;
        bool feed;
    } rows[] = {
        { "<rss><channel><title>t</title></channel></rss>", true },
        { "<root><item>x</item></root>", false }, // no feed root
        { "<rss><channel><title>t</titlex></channel></rss>", false }, // not well-formed
        { "<rss><channel><title>t</title></channel></rss><", false },
        { "<doc><rss><channel/></rss></doc>", false }, // the wrapper closes below the root
        { "<RSS><Channel><TITLE>t</TITLE></Channel></RSS>", true }, { nested, true }, { "", false },
        { "<?xml version=\"1.0\" encoding=\"iso-2022-jp\"?><rss/>", false }, // no reader for it
    };
    for (const Row& row : rows) {
        FeedDocument d;
        // A title set beforehand shows whether a refused body touched the target.
        d.channel.title = u"kept";
        EXPECT_EQ(Parse(row.body, d), row.feed) << row.body.substr(0, 60);
        if (!row.feed) {
            EXPECT_EQ(d.channel.title, u"kept");
        }
    }
}

TEST(ParseFeed, RootMismatchSetsNotFeed)
{
    // expat takes the tags as balanced; the kinds on the stack still have to match.
    FeedParseState s;
    FeedStartElement(&s, "rss", nullptr);
    FeedStartElement(&s, "channel", nullptr);
    EXPECT_EQ(s.notFeed, 0);
    // The open element is the channel, so a closing "item" does not match and must raise notFeed
    // again.
    FeedEndElement(&s, "item");
    EXPECT_EQ(s.notFeed, 1);
    FeedEndElement(&s, "rss");
    // One closing tag more than was opened must not take depth below 0.
    FeedEndElement(&s, "rss"); // below the root
    EXPECT_EQ(s.notFeed, 1);
    EXPECT_EQ(s.depth, 0);
}
