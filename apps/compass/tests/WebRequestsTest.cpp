// The web requests: the URL of each service built from a condition, the encodings and the
// map-feature query.
#include "WebRequests.h"

#include "HttpRequest.h"
#include "HttpSession.h"

#include <gtest/gtest.h>

namespace {

// PercentEncodeUtf8 writes a space as "+" and escapes "~", while letters, digits, "-", "_" and "."
// stay. EncodeWebKeyword escapes plain letters too, so "a" becomes "%61"; the two are not
// interchangeable.
TEST(CompassWebRequests, Encodings)
{
    EXPECT_EQ(PercentEncodeUtf8(u"a b~"), u"a+b%7E");
    // 駅 is U+99C5, three bytes in UTF-8 (E9 A7 85), so one character gives three escapes.
    EXPECT_EQ(PercentEncodeUtf8(u"Az09-_.駅/"), u"Az09-_.%E9%A7%85%2F");
    EXPECT_EQ(EncodeWebKeyword(u"駅a"), u"%E9%A7%85%61");
    EXPECT_EQ(EncodeWebKeyword(u""), u"");
    // An id or key of the services' forms is unchanged.
    EXPECT_EQ(PercentEncodeUtf8(u"dj0_zi-ABC123"), u"dj0_zi-ABC123");
}

TEST(CompassWebRequests, Urls)
{
    SearchCondition local;
    local.latitude = 35.5;
    local.longitude = 139.25;
    // The range carries a shape flag and a distance in metres in one value. The same 500 must come
    // out as dist=0.500000 (kilometres) in the local search and as radius=500 in the places
    // search.
    local.range = kSearchCircle | 500;
    local.keyword = u"駅";
    // The base ends in "/", yet the path must not start with a doubled slash. With no genre set,
    // "gc=" is still sent, empty.
    EXPECT_EQ(BuildLocalSearchUrl(u"http://127.0.0.1:8080/", u"ID", local),
        u"http://127.0.0.1:8080/OpenLocalPlatform/V1/localSearch?appid=ID&sort=dist&output=xml&results=100"
        u"&lat=35.500000&lon=139.250000&dist=0.500000&gc=&query=%E9%A7%85");

    SearchCondition text;
    text.keyword = u"駅";
    EXPECT_EQ(BuildPlacesUrl(u"places.example", u"KEY", text),
        u"https://places.example/maps/api/place/textsearch/xml?key=KEY&language=ja&query=%E9%A7%85");
    SearchCondition nearby = local;
    nearby.placeGroup = 1;
    nearby.placeType = 0;
    // With a position and range the nearby search is chosen instead. The base's own path "/p" must
    // be kept in front of the service's path.
    EXPECT_EQ(BuildPlacesUrl(u"https://h/p", u"KEY", nearby),
        u"https://h/p/maps/api/place/nearbysearch/xml?key=KEY&language=ja&location=35.500000,139.250000&radius=500"
        u"&types=" + GetGooglePlaceTypeCode(1, 0) + u"&keyword=%E9%A7%85");

    const CString parent = u"01 02";
    // A null parent leaves the "gc" parameter out; a given one is encoded, its space as "+".
    EXPECT_EQ(BuildGenreCodeUrl(u"http://g", u"ID", nullptr), u"http://g/OpenLocalPlatform/V1/genreCode?appid=ID");
    EXPECT_EQ(BuildGenreCodeUrl(u"http://g", u"ID", &parent),
        u"http://g/OpenLocalPlatform/V1/genreCode?appid=ID&gc=01+02");
    // A service without a base has no URL.
    EXPECT_TRUE(BuildLocalSearchUrl(u"", u"ID", local).IsEmpty());
    EXPECT_TRUE(BuildPlacesUrl(u"", u"KEY", text).IsEmpty());
    EXPECT_TRUE(BuildGenreCodeUrl(u"", u"ID", nullptr).IsEmpty());
    EXPECT_TRUE(WebServiceUrl(u"", u"/api/interpreter").IsEmpty());
}

TEST(CompassWebRequests, OverpassQuery)
{
    // Group 0 with -100 in all four coordinates asks for no tag filter and no area, so only the
    // name condition remains.
    EXPECT_EQ(BuildOverpassQuery(0, u"", -100, -100, -100, -100),
        u"(\nnode\n \n[\"name\"];\nway\n \n[\"name\"];\n>;\n);\nout;");
    // Quotes and backslashes in the keyword must be escaped, or they would end or alter the quoted
    // pattern. A group with two tag filters repeats the node and way pair for each, every pair
    // followed by ">;".
    EXPECT_EQ(BuildOverpassQuery(1, u"a\"b\\c", 35.0, 139.0, 35.5, 139.5),
        u"(\nnode\n[\"amenity\"~\"^townhall$|^courthouse$|^embassy$|^fire_station$|^police$\"]"
        u"\n[\"name\"~\"a\\\"b\\\\c\"]\n(35.000000,139.000000,35.500000,139.500000);\n"
        u"way\n[\"amenity\"~\"^townhall$|^courthouse$|^embassy$|^fire_station$|^police$\"]"
        u"\n[\"name\"~\"a\\\"b\\\\c\"]\n(35.000000,139.000000,35.500000,139.500000);\n>;\n"
        u"node\n[\"building\"=\"public\"]\n[\"name\"~\"a\\\"b\\\\c\"]\n(35.000000,139.000000,35.500000,139.500000);\n"
        u"way\n[\"building\"=\"public\"]\n[\"name\"~\"a\\\"b\\\\c\"]\n(35.000000,139.000000,35.500000,139.500000);\n"
        u">;\n);\nout;");
    // An east edge beyond the date line is wrapped: 180.5 - 360 = -179.5.
    const CString wrapped = BuildOverpassQuery(3, u"", 10, 179.5, 11, 180.5);
    EXPECT_GE(wrapped.Find(u"(10.000000,179.500000,11.000000,-179.500000)"), 0) << wrapped.str().size();
    EXPECT_TRUE(BuildOverpassQuery(17, u"", 0, 0, 0, 0).IsEmpty());
    // Only the value is encoded; the "=" after "data" stays as it is.
    EXPECT_EQ(OverpassRequestBody(u"(\nnode;\n);"), u"data=%28%0Anode%3B%0A%29%3B");
}

TEST(CompassWebRequests, ErrorTexts)
{
    EXPECT_EQ(GetShortHttpErrorText({ 1, 0 }), u"無効なURLが指定されました");
    EXPECT_EQ(GetShortHttpErrorText({ 3, 12002 }), u"タイムアウト サーバーに接続できませんでした");
    const HttpError unknownIssuer { 4, 12045 };
    // For this code the short text is the long one plus the number on a new line. The next check
    // keeps the comparison from passing on an empty long text.
    EXPECT_EQ(GetShortHttpErrorText(unknownIssuer), GetWinInetErrorText(unknownIssuer) + u"\r\n：エラーコード：12045");
    EXPECT_FALSE(GetWinInetErrorText(unknownIssuer).IsEmpty());
    EXPECT_TRUE(GetShortHttpErrorText({ 0, 0 }).IsEmpty());
    EXPECT_TRUE(GetShortHttpErrorText({ 2, 0 }).IsEmpty()); // a cancel has no text of its own
}

} // namespace
