// The replies that decide the area and the station lists.
#include <gtest/gtest.h>

#include "ServiceReplies.h"
#include "codepage.h"

namespace {

using namespace airtuner;

// Checks the replies that settle where the listener is and which stations can be chosen: area
// lines, exclusions, member data and station lists. The final test joins these in
// BuildStationList, which takes the home area, the area being listened to, the station lists by
// area number and the exclusions. Small helpers flatten results into strings so that one
// comparison covers content, order and marks.
std::string Names(const std::vector<AreaInfo>& areas)
{
    std::string out;
    for (const AreaInfo& a : areas)
        out += WideToMb(a.id.str() + u"/" + a.name.str(), CP_UTF8) + "/" + std::to_string(a.areaNumber) + ";";
    return out;
}

TEST(ServiceReplies, AreaLines)
{
    // A line needs its line end and two commas to count, and fields after the name are ignored. A
    // line that starts with out in either case sets the flag and ends the reading, so JP13 after
    // OUT is not listed. Blank lines are skipped, yet a line of bare commas gives an area with
    // empty fields. An id outside JP1 to JP47 keeps its text but gets number 0.
    const struct {
        const char16_t* body;
        const char* areas;
        bool out;
    } cases[] = {
        { u"JP13,東京都,tokyo\r\n", "JP13/東京都/13;", false },
        { u"JP13,東京都,tokyo", "", false }, // no line end: not read
        { u"JP13,東京都\r\n", "", false }, // the text after the last comma is no field
        { u"JP13,東京都,,\r\nJP14,神奈川県,x,y,z\r\n", "JP13/東京都/13;JP14/神奈川県/14;", false },
        { u"JP14,神奈川県,x\r\nOUT\r\nJP13,東京都,x\r\n", "JP14/神奈川県/14;", true },
        { u"out of area\r\n", "", true },
        { u"Ou\r\n", "", false },
        { u"\r\n\r\n,,\r\n", "//0;", false },
        { u"JP99,どこか,x\r\nXX,名前,x\r\n", "JP99/どこか/0;XX/名前/0;", false },
        { u"", "", false },
    };
    for (const auto& c : cases) {
        const AreaReply reply = ParseAreaReply(c.body);
        EXPECT_EQ(Names(reply.areas), c.areas) << CString(c.body);
        EXPECT_EQ(reply.outOfArea, c.out) << CString(c.body);
    }
}

TEST(ServiceReplies, Exclusions)
{
    // One vector is used throughout, so the later checks also show that each call replaces what
    // the earlier one left.
    std::vector<AreaExclusion> exclusions;
    EXPECT_TRUE(ParseExclusions(R"({"JP13":{"QRR":1,"LFR":0,"FMT":1.5,"INT":"1","ABC":1},"JP14":{},)"
                                R"("JP2":{"X":2},"JP48":{"Y":1},"JP1":[1],"other":{"Z":1}})",
        exclusions));
    // JP13 alone remains: JP14 has no stations, the value 2 is not accepted for JP2, JP48 is out
    // of range, JP1 holds an array and other is no area id.
    ASSERT_EQ(exclusions.size(), 1u);
    EXPECT_EQ(exclusions[0].areaId, u"JP13");
    // A number counts when its whole part is 1, so 1.5 is in while 0 and the string "1" are out.
    // The ids come out in alphabetical order.
    EXPECT_EQ(exclusions[0].stationIds, (std::vector<CString> { u"ABC", u"FMT", u"QRR" }));

    EXPECT_TRUE(ParseExclusions(R"({"JP5":{}})", exclusions)) << "an empty area object still counts";
    EXPECT_TRUE(exclusions.empty());
    // A leftover entry is put in before each bad input, because a failed parse must also empty the
    // list. An object without any area object inside fails, unlike the empty JP5 above.
    for (const char* bad : { "", "[]", "{\"JP1\":1}", "{\"JP1\":{\"A\":1}", "null", "{}" }) {
        exclusions.push_back({ u"JP1", { u"A" } });
        EXPECT_FALSE(ParseExclusions(bad, exclusions)) << bad;
        EXPECT_TRUE(exclusions.empty()) << bad;
    }
}

TEST(ServiceReplies, MemberReplies)
{
    // The mark may be a number or a numeric string. Fractions are cut, so 0.9 gives 0, and other
    // non-zero values become 1: 256 must not turn into 0 by being narrowed to a byte. A session
    // that is not a string reads as empty, and broken JSON gives empty defaults instead of an
    // error.
    const struct {
        const char* json;
        const char16_t* session;
        int areaFree;
    } cases[] = {
        { R"({"airtuner_session":"S0123","areafree":1})", u"S0123", 1 },
        { R"({"airtuner_session":"S0123","areafree":"1"})", u"S0123", 1 },
        { R"({"airtuner_session":"S0123","areafree":0.9})", u"S0123", 0 },
        { R"({"airtuner_session":"S0123"})", u"S0123", 0 },
        { R"({"airtuner_session":"S0123","areafree":256})", u"S0123", 1 },
        { R"({"airtuner_session":12,"areafree":1})", u"", 1 },
        { R"({"areafree":"x"})", u"", 0 },
        { R"({"airtuner_session":"\u30bb"})", u"セ", 0 },
        { "[1]", u"", 0 },
        { "{", u"", 0 },
        { "", u"", 0 },
    };
    for (const auto& c : cases) {
        const MemberInfo member = ParseMember(c.json);
        EXPECT_EQ(member.session, c.session) << c.json;
        EXPECT_EQ(member.areaFree, c.areaFree) << c.json;
    }
    EXPECT_EQ(ErrorMessage(R"({"error_message":"パスワードが違います"})"), u"パスワードが違います");
    EXPECT_EQ(ErrorMessage(R"({"error_message":3})"), u"");
    EXPECT_EQ(ErrorMessage("not json"), u"");
}

TEST(ServiceReplies, StationList)
{
    const CString body
        = u"<?xml version=\"1.0\"?><stations area_id=\"JP13\" area_name=\"東京\">"
          u"<station><id>TBS</id><name>ラジオ &amp; 東京</name><ascii_name>RADIO TOKYO</ascii_name>"
          u"</station>"
          u"<station><name>名前だけ</name></station>"
          u"<station><id>QRR</id><name>文化&#x653E;送</name></station>"
          u"<station><id></id><name>空</name></station>"
          u"</stations>";
    // Two of the four stations are dropped, one with no id element and one with an empty id. Names
    // are decoded, including the numeric reference in the second station kept.
    const std::vector<StationInfo> stations = ParseStationList(body);
    ASSERT_EQ(stations.size(), 2u);
    EXPECT_EQ(stations[0].id, u"TBS");
    EXPECT_EQ(stations[0].name, u"ラジオ & 東京");
    EXPECT_EQ(stations[0].asciiName, u"RADIO TOKYO");
    EXPECT_EQ(stations[0].areaFree, 0);
    EXPECT_EQ(stations[1].name, u"文化放送");
    EXPECT_EQ(stations[1].asciiName, u"");
    EXPECT_TRUE(ParseStationList(u"<station><id>A</id><name>B</name></station>").empty()) << "no list";
    // A list element that is never closed counts as no list, even with a complete station inside.
    EXPECT_TRUE(ParseStationList(u"<stations><station><id>A</id><name>B</name>").empty());
}

// Starts areaFree at 0, the value ParseStationList also gives, so a 1 in a result was set by
// BuildStationList.
StationInfo Station(const char16_t* id)
{
    StationInfo s;
    s.id = id;
    s.name = CString(u"局") + id;
    s.areaFree = 0;
    return s;
}

// Prints id:mark pairs in list order, so a wrong order fails as well as a wrong mark.
std::string Listed(const std::vector<StationInfo>& stations)
{
    std::string out;
    for (const StationInfo& s : stations)
        out += WideToMb(s.id.str(), CP_UTF8) + ":" + std::to_string(s.areaFree) + " ";
    return out;
}

TEST(ServiceReplies, StationListOfTheListeningArea)
{
    // Indexed by area number, not by table row: slot 13 is Tokyo's list and slot 27 Osaka's.
    std::array<std::vector<StationInfo>, kAreaSlots> byArea;
    byArea[13] = { Station(u"TBS"), Station(u"QRR"), Station(u"NHK") };
    byArea[27] = { Station(u"ABC"), Station(u"NHK"), Station(u"MBS"), Station(u"OBC") };
    const AreaInfo tokyo { u"東京都", u"JP13", 13 };
    const AreaInfo osaka { u"大阪府", u"JP27", 27 };
    const AreaInfo none;
    const std::vector<AreaExclusion> exclusions { { u"JP13", { u"TBS" } }, { u"JP27", { u"MBS", u"NHK" } } };

    // At home the exclusions have no effect: TBS is excluded for JP13 but stays with mark 0.
    EXPECT_EQ(Listed(BuildStationList(tokyo, tokyo, byArea, exclusions)), "TBS:0 QRR:0 NHK:0 ");
    // Heard at home: 0 even when excluded; excluded elsewhere: left out; the rest: 1.
    EXPECT_EQ(Listed(BuildStationList(tokyo, osaka, byArea, exclusions)), "ABC:1 NHK:0 OBC:1 ");
    // MBS returns with mark 1 once nothing excludes it, and the order is that of the area listened
    // to.
    EXPECT_EQ(Listed(BuildStationList(tokyo, osaka, byArea, {})), "ABC:1 NHK:0 MBS:1 OBC:1 ");
    // With no home area nothing counts as heard at home, so NHK loses its exemption and is left
    // out together with MBS.
    EXPECT_EQ(Listed(BuildStationList(none, osaka, byArea, exclusions)), "ABC:1 OBC:1 ");
    EXPECT_EQ(Listed(BuildStationList(osaka, none, byArea, exclusions)), "");
    // 99 lies beyond the slots, so it must give an empty list and not be used as an index.
    const AreaInfo outside { u"?", u"JP99", 99 };
    EXPECT_EQ(Listed(BuildStationList(tokyo, outside, byArea, exclusions)), "");
}

} // namespace
