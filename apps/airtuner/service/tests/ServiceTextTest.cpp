// Query values, the XML readers, the device model, area ids and positions.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "ServiceText.h"
#include "codepage.h"

namespace {

using namespace airtuner;

// Checks the text helpers beneath the reply readers: query encoding against a table file, the walk
// over XML elements and attributes, the short device model, and the conversion of area ids and
// positions. The XML readers are plain text searches, and several cases fix their limits on
// purpose, because callers see exactly those results. This helper turns the table file's UTF-8
// into the string type under test.
CString U8(const std::string& utf8)
{
    return CString(MbToWide(utf8, CP_UTF8));
}

TEST(ServiceText, UrlEncodeMatchesTheCheckedTable)
{
    std::ifstream table(std::string(AIRTUNER_SERVICE_TEST_DATA) + "/url_encoding.tsv");
    ASSERT_TRUE(table);
    int rows = 0;
    for (std::string line; std::getline(table, line);) {
        if (line.empty() || line[0] == '#') continue;
        // A row is charset, text and expected encoding, split by tabs. If the first tab is absent,
        // a + 1 wraps round to 0 and the second search fails too, so the one check on b covers
        // both tabs.
        const std::size_t a = line.find('\t');
        const std::size_t b = line.find('\t', a + 1);
        ASSERT_NE(b, std::string::npos) << line;
        const CString charset = U8(line.substr(0, a));
        const CString text = U8(line.substr(a + 1, b - a - 1));
        // A charset other than utf-8 in the table is encoded as shift_jis.
        EXPECT_EQ(
            UrlEncode(text, charset == u"utf-8" ? charset : CString(u"shift_jis")), U8(line.substr(b + 1)))
            << line;
        ++rows;
    }
    // Without this, a table holding nothing but comments would pass unnoticed.
    EXPECT_GT(rows, 0);
}

TEST(ServiceText, XmlElementsWalkInOrder)
{
    const CString text
        = u"<list><item a=\"1\">x</item><items>no</items><item/><item /><item>y<item>z</item>w</item>"
          u"<item>open</list>";
    // The same position goes through every call, and each call continues from where the last one
    // stopped.
    int position = 0;
    EXPECT_EQ(GetXmlElement(text, u"item", &position), u"<item a=\"1\">x</item>");
    // The offset just past the first element: 6 characters for the list tag and 20 for the item.
    EXPECT_EQ(position, 26);
    // "<item/>" starts no element; "<item />" is an empty one.
    EXPECT_EQ(GetXmlElement(text, u"item", &position), u"<item />");
    // An element that holds one of its own name ends at the inner end tag.
    EXPECT_EQ(GetXmlElement(text, u"item", &position), u"<item>y<item>z</item>");
    // No end tag: nothing, and the walk is over.
    EXPECT_EQ(GetXmlElement(text, u"item", &position), u"");
    EXPECT_EQ(position, -1);
    // Without a position the search starts at the beginning of the text.
    EXPECT_EQ(GetXmlElement(text, u"list"), text);
    EXPECT_EQ(GetXmlElement(u"<a", u"a"), u"");
    EXPECT_EQ(GetXmlElement(u"", u"a"), u"");
    EXPECT_EQ(GetXmlElement(u"<a / >x</a>", u"a"), u"<a / >x</a>");
}

TEST(ServiceText, XmlAttributes)
{
    // Values come back undecoded, so &amp; stays as written and the caller has to decode it. The
    // search stays within the start tag, which must be closed by >, and a value without its
    // closing quote reads as empty.
    const struct {
        const char16_t* element;
        const char16_t* name;
        const char16_t* value;
    } cases[] = {
        { u"<url areafree=\"1\">x</url>", u"areafree", u"1" },
        { u"<station id=\"TBS\" name=\"a &amp; b\"/>", u"name", u"a &amp; b" },
        // A longer name ending in the wanted one matches when it comes first.
        { u"<station sub_id=\"2\" id=\"1\">", u"id", u"2" },
        { u"<station id=\"1\">", u"title", u"" },
        { u"<station id=\"open>", u"id", u"" },
        { u"<station id=\"1\"", u"id", u"" },
        { u"<a>x id=\"1\"</a>", u"id", u"" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetXmlAttribute(c.element, c.name), c.value) << CString(c.element);
}

TEST(ServiceText, DeviceModelShortened)
{
    // The maker's name shrinks to two letters whatever its case or inner space, and the version
    // follows the model after an underscore. Punctuation such as the comma and slash is dropped,
    // so 2.4/1 becomes 2.41.
    const struct {
        const char16_t* model;
        const char16_t* shortened;
    } cases[] = {
        { u"TivioScriba TS32 build 2.4.1", u"TS_TS32_2.4.1" },
        { u"DOTLYNSCRIBA DS40 build 1.0", u"DS_DS40_1.0" },
        { u"Tivio Scriba TS32, S/W build 2.4/1", u"TS_TS32_2.41" },
        { u"", u"" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShortenDeviceModel(c.model), c.shortened) << CString(c.model);
}

TEST(ServiceText, AreaNumbersAndPositions)
{
    // Results are 1 to 47, and 0 stands for every refusal: out of range, a sign, no digits, a
    // wrong or lower-case prefix, and a number too long for an int.
    const struct {
        const char16_t* id;
        int number;
    } cases[] = { { u"JP13", 13 }, { u"JP1", 1 }, { u"JP47", 47 }, { u"JP0", 0 }, { u"JP48", 0 },
        { u"JP-3", 0 }, { u"JP", 0 }, { u"13", 0 }, { u"JP99999999999", 0 }, { u"jp13", 0 } };
    for (const auto& c : cases)
        EXPECT_EQ(AreaNumberOfId(c.id), c.number) << CString(c.id);

    EXPECT_EQ(FormatLocation(35.7601986, 139.5702225), u"35.760199,139.570222");
    EXPECT_EQ(FormatLocation(-0.5, 0), u"-0.500000,0.000000");

    // One degree is 3,600,000 thousandths of an arc second, so 128736715 / 3600000 is about
    // 35.7601986.
    EXPECT_NEAR(ArcMsToDegrees(128736715), 35.7601986, 1e-7);
    EXPECT_EQ(DegreesToArcMs(ArcMsToDegrees(128736715)), 128736715);
    // The product is -128736714.96, and the fraction is cut, not rounded. A value converted to
    // degrees and back must still not lose a unit to floating-point error, which the loop below
    // checks from -180 to 180 degrees.
    EXPECT_EQ(DegreesToArcMs(-35.7601986), -128736714);
    // A position read from the settings is written back unchanged.
    for (long arcMs = -648000000; arcMs <= 648000000; arcMs += 1234567)
        ASSERT_EQ(DegreesToArcMs(ArcMsToDegrees(arcMs)), arcMs);
}

} // namespace
