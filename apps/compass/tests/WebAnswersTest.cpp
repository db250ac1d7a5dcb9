// The web answers without a window: the character set of a body and its decoding, the XML
// scanners, and the genre lists and places read from each kind of answer.
#include "WebAnswers.h"

#include "codepage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Utf8(std::u16string_view text)
{
    return WideToMb(text, CP_UTF8);
}

TEST(CompassWebDecode, CharsetAndText)
{
    // One text in several encodings whose bytes differ, so a body read with the wrong character
    // set cannot give the expected text.
    const std::u16string japanese = u"駅前の交番";
    const std::string sjis = WideToMb(japanese, 932);
    const std::string utf8 = Utf8(japanese);
    const std::string euc = WideToMb(japanese, 51932);
    // Kanji, half-width katakana and kana alternate, so the decoder has to change character sets
    // in the middle of the text.
    const std::string jis = WideToMb(u"東京ｱｲ駅かな", 50221);
    // The cases fix the order of the sources. Kinds 4 and 5 are UTF-8 regardless; otherwise the
    // header's charset counts, then the last known declaration. Without any of them the charset
    // stays empty and the text is read as Shift-JIS.
    struct Case {
        const char* what;
        std::string body;
        std::string contentType;
        int kind;
        std::string charset;
        std::u16string text;
    } cases[] = {
        { "minus sign read as full-width hyphen-minus", Utf8(u"-1\u22122"), "text/xml; charset=UTF-8", 3, "utf-8",
          u"-1\uFF0D2" },
        { "header beats the declaration", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + sjis,
          "text/xml; charset=Shift_JIS", 3, "shift_jis", u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + japanese },
        { "declaration without a header charset", "<?xml version='1.0' encoding='UTF-8'?>" + utf8, "text/xml", 0,
          "utf-8", u"<?xml version='1.0' encoding='UTF-8'?>" + japanese },
        { "the last declaration wins", "<?xml encoding=\"utf-8\"?><?XML ENCODING=\"EUC-JP\"?>" + euc, "", 3, "euc-jp",
          u"<?xml encoding=\"utf-8\"?><?XML ENCODING=\"EUC-JP\"?>" + japanese },
        { "an unknown later declaration changes nothing", "<?xml encoding=\"utf-8\"?><?xml encoding=\"koi8-r\"?>",
          "", 3, "utf-8", u"<?xml encoding=\"utf-8\"?><?xml encoding=\"koi8-r\"?>" },
        { "declaration without its end is not read", "<?xml encoding=\"utf-8\"" + sjis, "", 3, "",
          u"<?xml encoding=\"utf-8\"" + japanese },
        { "ISO-2022-JP with kanji, kana and half-width katakana", jis, "text/xml; charset=\"ISO-2022-JP\"", 3,
          "iso-2022-jp", u"東京ｱｲ駅かな" },
        { "EUC-JP by the header", euc, "text/xml;charset=euc-jp", 1, "euc-jp", japanese },
        { "map features are UTF-8 whatever the header says", utf8, "text/xml; charset=Shift_JIS", 4, "utf-8",
          japanese },
        { "places are UTF-8 whatever the declaration says", "<?xml encoding=\"EUC-JP\"?>" + utf8, "", 5, "utf-8",
          u"<?xml encoding=\"EUC-JP\"?>" + japanese },
        { "no charset anywhere is Shift-JIS", sjis, "application/xml", 2, "", japanese },
        { "Shift-JIS bytes under a UTF-8 header", sjis, "text/xml; charset=UTF-8", 3, "utf-8",
          std::u16string(MbToWide(sjis, CP_UTF8)) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The charset comes back in lower case however the body or header wrote it, and without
        // the header's quotes.
        EXPECT_EQ(WebBodyCharset(c.body, c.contentType, c.kind), c.charset);
        // Decoding also changes one character: U+2212 becomes U+FF0D. With Shift-JIS bytes under a
        // UTF-8 header the header still holds, and the expected text is whatever the UTF-8
        // conversion makes of them.
        EXPECT_EQ(DecodeWebBody(c.body, c.contentType, c.kind), c.text);
    }
    // Broken bytes under UTF-8 are replaced, never a reason to stop.
    const std::u16string broken = DecodeWebBody("a\xE9\xA7" "b\xFF" "c", "text/xml; charset=utf-8", 3);
    // E9 A7 starts a three-byte character that is never finished, and FF is never valid in UTF-8.
    // The letters after them must survive; how many replacement characters appear is left open.
    // The literal is split because b and c would otherwise be read as further hex digits.
    EXPECT_EQ(broken.front(), u'a');
    EXPECT_EQ(broken.back(), u'c');
    EXPECT_NE(broken.find(u'b'), std::u16string::npos);
}

TEST(CompassWebDecode, AcceptedTypes)
{
    // Upper and lower case are alike, and parameters after the type do not matter.
    for (const char* type : { "text/xml; charset=UTF-8", "Text/XML; charset=UTF-8", "application/xml",
             "application/osm3s+xml" })
        EXPECT_TRUE(IsAcceptedWebContentType(type)) << type;
    // An ending of +xml alone is not enough, and a missing type is refused too.
    for (const char* type : { "text/html", "application/json", "", "application/xhtml+xml" })
        EXPECT_FALSE(IsAcceptedWebContentType(type)) << type;
}

TEST(CompassWebXml, Scanners)
{
    const std::u16string_view text = u"<nodes/><node id=\"5\" lat='1.5' uid=\"9\"/><node k=v >x</node><node id=\"7\">";
    // The name has to match whole: "nodes" only begins with "node" and is passed over.
    XmlElementSpan first = FindXmlElement(text, u"node", 0);
    ASSERT_TRUE(first.Found());
    // A span starts right behind the element's name, where its attributes are read, and ends where
    // the next element of that name begins, not at its own closing tag.
    EXPECT_EQ(text.substr(first.start, 4), u" id=");
    EXPECT_EQ(text.substr(first.end, 6), u"<node ");
    EXPECT_EQ(GetXmlAttribute(text, first.start, u"id"), u"5");
    EXPECT_EQ(GetXmlAttribute(text, first.start, u"lat"), u"1.5");
    EXPECT_EQ(GetXmlAttribute(text, first.start, u"lon"), u""); // not taken from a later node
    // The end of one span serves as the start of the next search, so a walk over all elements
    // misses none.
    const XmlElementSpan second = FindXmlElement(text, u"node", first.end);
    EXPECT_EQ(GetXmlAttribute(text, second.start, u"k"), u"v"); // unquoted, ends at a blank
    EXPECT_EQ(text.substr(second.end, 9), u"<node id=");
    const XmlElementSpan third = FindXmlElement(text, u"node", second.end);
    EXPECT_TRUE(third.Found());
    // The last element has no successor, so its end is kXmlNone although it was found. A caller
    // has to test Found(), not the end.
    EXPECT_EQ(third.end, kXmlNone);
    EXPECT_FALSE(FindXmlElement(text, u"node", third.start).Found());
    // Bounded: an end past the limit is none, a name past it is not found.
    const XmlElementSpan bounded = FindXmlElementBefore(text, u"node", second.start - 5, second.end - 1);
    // Five characters before the start is the "<" of "<node", so the search begins at the element
    // itself.
    EXPECT_TRUE(bounded.Found());
    EXPECT_EQ(bounded.end, kXmlNone);
    // Four characters hold only "<nod", one short of the name.
    EXPECT_FALSE(FindXmlElementBefore(text, u"node", first.end, first.end + 4).Found());
    // Cut out only the exact element.
    std::u16string doc = u"<a><Name x=\"1\">no</Name><Name>yes</Name><b/></a>";
    std::u16string inner;
    // The element is removed from the document and its content handed over, so repeated calls take
    // one element after the other until the result is false. A start tag with attributes does not
    // match.
    ASSERT_TRUE(TakeXmlElement(doc, u"Name", inner));
    EXPECT_EQ(inner, u"yes");
    EXPECT_EQ(doc, u"<a><Name x=\"1\">no</Name><b/></a>");
    EXPECT_FALSE(TakeXmlElement(doc, u"Name", inner));
    std::u16string cut = u"<Name>half";
    // Without a closing tag nothing is taken and the document stays as it was.
    EXPECT_FALSE(TakeXmlElement(cut, u"Name", inner));
    EXPECT_EQ(cut, u"<Name>half");
    // Position 4 is right behind "<tag", as a span's start would be. A value whose quote never
    // closes counts as no value.
    EXPECT_EQ(GetXmlAttribute(u"<tag k=\"open", 4, u"k"), u"");
    EXPECT_EQ(GetXmlAttribute(u"<tag k=\"x\"", 4, u"k"), u""); // no ">" at all
}

TEST(CompassWebParse, Genres)
{
    // Of the four features, the one with the empty name and the one without its closing tag are
    // dropped, which leaves two. The dropped empty one has the same code as the third, which still
    // has to appear.
    const std::u16string answer = u"<ResultSet><Feature><Name>グルメ</Name><Id>01</Id></Feature>"
                                  u"<Feature><Name></Name><Id>02</Id></Feature>"
                                  u"<Feature><Name>ショッピング</Name><Id>02</Id></Feature>"
                                  u"<Feature><Name>cut</Name><Id>03</Id>";
    const std::vector<WebGenre> genres = ParseWebGenres(answer);
    ASSERT_EQ(genres.size(), 2u);
    EXPECT_EQ(genres[0].name, u"グルメ");
    EXPECT_EQ(genres[0].code, u"01");
    EXPECT_EQ(genres[1].name, u"ショッピング");
    EXPECT_TRUE(ParseWebGenres(u"<ResultSet><ResultInfo><Count>0</Count></ResultInfo></ResultSet>").empty());
}

TEST(CompassWebParse, LocalSearch)
{
    const std::u16string answer =
        u"<YDF><Feature><Name>No place</Name><Property><Address>x</Address></Property></Feature>"
        u"<Feature><Name>中央図書館</Name><Geometry><Coordinates>139.7,35.6</Coordinates></Geometry>"
        u"<Description>&lt;b&gt;本&lt;/b&gt;と&amp;amp;</Description>"
        u"<Property><Address>本町1-2</Address><Tel1>03-1234</Tel1>"
        u"<Station><Name>本町</Name><Exit>北口</Exit><Time>3</Time></Station>"
        u"<Station><Name>西町</Name><Time>9</Time></Station>"
        u"<Station><Name>東町</Name><Exit>南口</Exit><Time>12</Time></Station>"
        u"<Genre><Name>図書館</Name><Code>0425</Code></Genre></Property></Feature></YDF>";
    const std::vector<PlacePoint> places = ParseWebPlaces(answer, kWebLocalSearch, SearchCondition());
    // The first feature has no coordinates and is dropped.
    ASSERT_EQ(places.size(), 1u);
    EXPECT_EQ(places[0].name, u"中央図書館");
    // This service writes the longitude first: "139.7,35.6" is latitude 35.6 and longitude 139.7.
    EXPECT_DOUBLE_EQ(places[0].latitude, 35.6);
    EXPECT_DOUBLE_EQ(places[0].longitude, 139.7);
    EXPECT_EQ(places[0].landmarkIndex, -1);
    // The second station has no exit and is left out, but the third keeps its number 3. The
    // description is unescaped, freed of its tags and unescaped again: it first becomes
    // <b>本</b>と&amp; and then 本と&. The names inside Station and Genre do not replace the feature's
    // own.
    EXPECT_EQ(places[0].detail,
        u"住所: 本町1-2\r\n電話: 03-1234\r\n\r\n最寄駅1: 本町(北口)から徒歩約3分\r\n"
        u"最寄駅3: 東町(南口)から徒歩約12分\r\nジャンル: 図書館\r\n概要: 本と&\r\n");
}

TEST(CompassWebParse, Places)
{
    const std::u16string answer =
        u"<PlaceSearchResponse><status>OK</status>"
        u"<result><name>駅前薬局</name><formatted_address>本町2-1</formatted_address>"
        u"<geometry><location><lat>35.61</lat><lng>139.71</lng></location></geometry></result>"
        u"<result><name>No position</name></result>"
        u"<result><geometry><location><lat>1</lat><lng>2</lng></location></geometry><name>花屋</name></result>"
        u"</PlaceSearchResponse>";
    const std::vector<PlacePoint> places = ParseWebPlaces(answer, kWebPlaces, SearchCondition());
    // The result without a position is dropped.
    ASSERT_EQ(places.size(), 2u);
    EXPECT_EQ(places[0].name, u"駅前薬局");
    EXPECT_EQ(places[0].detail, u"住所: 本町2-1\r\n");
    EXPECT_DOUBLE_EQ(places[0].latitude, 35.61);
    EXPECT_DOUBLE_EQ(places[0].longitude, 139.71);
    // Here the geometry stands before the name, so the order of the children does not matter.
    EXPECT_EQ(places[1].name, u"花屋");
    // Without an address there is no line at all, not even its label.
    EXPECT_TRUE(places[1].detail.IsEmpty());
}

TEST(CompassWebParse, MapFeatures)
{
    const std::u16string answer =
        u"<osm>"
        u"<node id=\"1\" lat=\"35.0\" lon=\"139.0\"><tag k=\"name\" v=\"A\"/><tag k=\"branch\" v=\"B\"/>"
        u"<tag k=\"addr:full\" v=\"本町1\"/><tag k=\"addr:housename\" v=\"館\"/><tag k=\"phone\" v=\"03\"/></node>\n"
        u"<node id=\"2\" lat=\"35.002\" lon=\"139.0\"/><node id=\"3\" lat=\"35.002\" lon=\"139.002\"/>"
        u"<node id=\"4294967297\" lat=\"35.01\" lon=\"139.01\"/>"
        u"<node id=\"1\" lat=\"0\" lon=\"0\"/>" // a second node of id 1: the first one counts
        u"<node id=\"10\" lat=\"10\" lon=\"179.9\"/><node id=\"11\" lat=\"10.2\" lon=\"-179.9\"/>"
        u"<node id=\"12\" lat=\"10.2\" lon=\"179.9\"/>"
        u"<node id=\"13\" lat=\"35.0\" lon=\"139.0\"><tag k=\"name\" v=\"C\"/></node>"
        u"<way id=\"100\"><nd ref=\"1\"/><nd ref=\"2\"/><nd ref=\"3\"/><nd ref=\"1\"/>"
        u"<tag k=\"name\" v=\"triangle\"/></way>"
        u"<way id=\"101\"><nd ref=\"1\"/><nd ref=\"2\"/><nd ref=\"3\"/><tag k=\"name\" v=\"open road\"/></way>"
        u"<way id=\"102\"><nd ref=\"10\"/><nd ref=\"11\"/><nd ref=\"12\"/><nd ref=\"10\"/>"
        u"<tag k=\"name\" v=\"date line\"/></way>"
        u"<way id=\"103\"><nd ref=\"1\"/><nd ref=\"99\"/><nd ref=\"2\"/><nd ref=\"1\"/><tag k=\"name\" v=\"short\"/></way>"
        u"<way id=\"104\"><nd ref=\"4294967297\"/><nd ref=\"2\"/><nd ref=\"3\"/><nd ref=\"99\"/><nd ref=\"4294967297\"/>"
        u"<tag k=\"name\" v=\"big id\"/></way>"
        u"<way id=\"105\"><nd ref=\"1\"/><nd ref=\"2\"/><nd ref=\"3\"/><nd ref=\"1\"/><tag k=\"name\" v=\"cut\"/>"
        u"</osm>";
    const std::vector<PlacePoint> places = ParseWebPlaces(answer, kWebMapFeatures, SearchCondition());
    std::vector<std::u16string> names;
    for (const PlacePoint& place : places) names.push_back(place.name.str());
    // Named nodes come first, then closed ways, and a branch is joined to the name with a blank.
    // "open road" does not return to its first node, and "cut" has no closing tag. Node 99 is
    // unknown: without it "short" has only two different nodes left and is dropped, while "big id"
    // still has three.
    EXPECT_EQ(names, (std::vector<std::u16string> { u"A B", u"C", u"triangle", u"date line", u"big id" }));
    ASSERT_EQ(places.size(), 5u);
    EXPECT_EQ(places[0].detail, u"住所: 本町1 館\r\n電話: 03\r\n");
    // The position is the centre of the bounding box, not the mean of the corners: latitudes 35.0
    // to 35.002 give 35.001, where the mean of the three nodes would be about 35.0013.
    EXPECT_DOUBLE_EQ(places[2].latitude, 35.001);
    EXPECT_DOUBLE_EQ(places[2].longitude, 139.001);
    EXPECT_NEAR(places[3].latitude, 10.1, 1e-9);
    // Averaging 179.9 and -179.9 directly would give 0, on the other side of the earth.
    EXPECT_NEAR(places[3].longitude, -180.0, 1e-9); // the box 179.9 to 180.1 centred on the line
    // 4294967297 is 2 to the power of 32 plus 1, so an id cut to 32 bits would become 1 and give
    // the triangle's position. The box here runs from 35.002 to 35.01 and from 139.0 to 139.01.
    EXPECT_NEAR(places[4].latitude, 35.006, 1e-9); // node 4294967297, not node 1
    EXPECT_NEAR(places[4].longitude, 139.005, 1e-9);

    // With a circle of 50 m round node 1 only what lies inside stays.
    SearchCondition near;
    near.latitude = 35.0;
    near.longitude = 139.0;
    // The range holds the circle flag and the radius in metres in one number.
    near.range = kSearchCircle | 50;
    const std::vector<PlacePoint> inside = ParseWebPlaces(answer, kWebMapFeatures, near);
    // Both remaining places lie exactly on the centre. The triangle's centre is 0.001 degrees
    // further north, about 111 m, and so already outside.
    ASSERT_EQ(inside.size(), 2u);
    EXPECT_EQ(inside[0].name, u"A B");
    EXPECT_EQ(inside[1].name, u"C");
}

TEST(CompassWebParse, BadAnswers)
{
    // A fresh condition has no circle, so no place can be missing because of its distance.
    const SearchCondition none;
    for (int kind : { kWebLocalSearch, kWebMapFeatures, kWebPlaces }) {
        SCOPED_TRACE(kind);
        EXPECT_TRUE(ParseWebPlaces(u"", kind, none).empty());
        // An error page or JSON in place of the XML is no failure for the parser; it gives an
        // empty list.
        EXPECT_TRUE(ParseWebPlaces(u"<html><body>500 Internal Server Error</body></html>", kind, none).empty());
        EXPECT_TRUE(ParseWebPlaces(u"{\"results\":[]}", kind, none).empty());
    }
    // Cut inside an element: what came before stays.
    const std::u16string cut = u"<osm><node id=\"1\" lat=\"1\" lon=\"2\"><tag k=\"name\" v=\"A\"/></node>"
                               u"<node id=\"2\" lat=\"1\" lon=\"2\"><tag k=\"name\" v=\"B\"/></no";
    const std::vector<PlacePoint> places = ParseWebPlaces(cut, kWebMapFeatures, none);
    // The second node has its position and name but never closes, so it is not listed.
    ASSERT_EQ(places.size(), 1u);
    EXPECT_EQ(places[0].name, u"A");
    // Cuts the answer at each length, also inside names, quotes and numbers. The results are not
    // compared; the parser only has to return.
    for (size_t length = 0; length < cut.size(); ++length) ParseWebPlaces(cut.substr(0, length), kWebMapFeatures, none);
}

} // namespace
