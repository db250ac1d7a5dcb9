// The programme guide: the two JSON replies and the addresses made from the templates.
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "GuideReplies.h"
#include "GuideTemplates.h"
#include "codepage.h"

namespace skytuner {
namespace {

// Results are compared as UTF-8 so that the expected texts can stand as plain narrow literals in
// the tables.
std::string Utf8(const CString& text)
{
    return WideToMb(text.str(), CP_UTF8);
}

// A local (Tokyo) time.
RadioTime Local(int year, int month, int day, int hour, int minute)
{
    std::tm tm {};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    // Tokyo keeps no summer time; 0 tells mktime so instead of leaving it to decide.
    tm.tm_isdst = 0;
    // mktime reads the fields in the process's own time zone, so the expected values are Tokyo
    // times only when that zone is Tokyo. It also carries fields that are out of range: month 0
    // and day 0 of 2026 become tm_mon -1 and tm_mday 0, which is 2025-11-30.
    return static_cast<RadioTime>(std::mktime(&tm));
}

TEST(GuideReplies, TitlesOnAirOfTheThreeStations)
{
    struct Row {
        const char* why;
        const char* reply;
        const char* titles[3];
    };
    // The titles stand in station order, n1, n2, n3, and a station without a usable title leaves
    // an empty string in its own place: with n2 missing the result is "a", "", "c". The row with
    // -1e999 has a good title for n1 and still expects three empty ones, because one number out of
    // range voids the whole reply.
    const Row rows[] = {
        { "all three",
            R"({"nowonair_list":{"n1":{"present":{"title":"朝のニュース"}},"n2":{"present":{"title":"語学"}},)"
            R"("n3":{"previous":{"title":"前"},"present":{"title":"音楽"},"following":{"title":"次"}}}})",
            { "朝のニュース", "語学", "音楽" } },
        { "members missing or of other types",
            R"({"nowonair_list":{"n1":{"present":{"title":5}},"n2":[],"n3":{"present":"音楽"}}})",
            { "", "", "" } },
        { "n2 missing",
            R"({"nowonair_list":{"n1":{"present":{"title":"a"}},"n3":{"present":{"title":"c"}}}})",
            { "a", "", "c" } },
        { "not JSON", "<html>", { "", "", "" } },
        { "a number beyond double range", "1e999", { "", "", "" } },
        { "such a number deep inside", R"({"nowonair_list":{"n1":{"present":{"title":"a","id":-1e999}}}})",
            { "", "", "" } },
        { "no list", R"({"nowonair":{}})", { "", "", "" } },
    };
    for (const Row& row : rows) {
        const auto titles = ReadProgramTitles(row.reply);
        for (int i = 0; i < kStationCount; ++i)
            EXPECT_EQ(Utf8(titles[i]), row.titles[i]) << row.why << " station " << i;
    }
}

TEST(GuideReplies, ProgrammeListsOfTheStationsThatHaveThem)
{
    // The second object of n1 has wrong types and odd times beside a good title. It shows that a
    // bad field is emptied or converted by itself and does not cost the programme its place in the
    // list.
    const std::string reply = R"({"list":{
        "n1":[{"id":"p1","start_time":"2026-04-01T05:00:00+09:00","end_time":"2026-04-01T07:00:00+09:00",
               "title":"朝のニュース","subtitle":"全国","content":"今朝の出来事"},
              "a string", 7,
              {"id":9,"start_time":"","end_time":"later","title":"題","subtitle":null,"content":["x"]}],
        "n3":[{"id":"p3","start_time":"2026-04-01T21:00","title":"夜の音楽"}],
        "n4":[{"title":"no such station"}]}})";
    const std::vector<StationPrograms> lists = ReadProgramLists(reply);
    ASSERT_EQ(lists.size(), 2u) << "n2 missing, n4 not a station";
    EXPECT_EQ(lists[0].station, 0);
    // The station number comes from the key, not from the position in the result: n3 is index 2
    // although its list comes second.
    EXPECT_EQ(lists[1].station, 2);
    ASSERT_EQ(lists[0].programs.size(), 2u) << "elements other than objects are passed over";
    const ProgramInfo& first = lists[0].programs[0];
    EXPECT_EQ(Utf8(first.id), "p1");
    EXPECT_EQ(first.start, Local(2026, 4, 1, 5, 0));
    EXPECT_EQ(first.end, Local(2026, 4, 1, 7, 0));
    EXPECT_EQ(Utf8(first.title), "朝のニュース");
    EXPECT_EQ(Utf8(first.subTitle), "全国");
    EXPECT_EQ(Utf8(first.info), "今朝の出来事");
    EXPECT_TRUE(first.links.empty());
    const ProgramInfo& odd = lists[0].programs[1];
    EXPECT_EQ(Utf8(odd.id), "") << "a number is not an id";
    EXPECT_EQ(odd.start, 0) << "an empty time is not set";
    // Tied to what ReadProgramTime gives for the same text, not to a fixed value, so only the use
    // of the same conversion is checked here.
    EXPECT_EQ(odd.end, ReadProgramTime("later"));
    EXPECT_EQ(Utf8(odd.title), "題");
    EXPECT_EQ(Utf8(odd.subTitle), "");
    EXPECT_EQ(Utf8(odd.info), "");
    EXPECT_EQ(lists[1].programs.at(0).start, Local(2026, 4, 1, 21, 0));
    EXPECT_TRUE(ReadProgramLists(R"({"list":[]})").empty());
    EXPECT_TRUE(ReadProgramLists("{\"list\":{\"n1\":[").empty()) << "cut short";
    EXPECT_TRUE(ReadProgramLists(R"({"list":{"n1":[{"id":1e999}]}})").empty()) << "number out of range";
}

TEST(GuideReplies, TimesInOtherFormsKeepWhatTheyRead)
{
    struct Row {
        const char* text;
        RadioTime expected;
    };
    const Row rows[] = {
        { "2026-04-01T05:30:00+09:00", Local(2026, 4, 1, 5, 30) },
        { "2026-04-01T05:30", Local(2026, 4, 1, 5, 30) },
        { "2026-04-01 05:30", Local(2026, 4, 1, 0, 0) }, // no "T": hour and minute 0
        { "2026-04-01", Local(2026, 4, 1, 0, 0) },
        { "20260401T0530", Local(2026, 0, 0, 0, 0) }, // only the year reads
        { "2026-4-1T5:3", Local(2026, 4, 1, 5, 3) },
    };
    for (const Row& row : rows)
        EXPECT_EQ(ReadProgramTime(row.text), row.expected) << row.text;
}

TEST(GuideTemplates, PlaceHoldersAreFilledAndTheRestKept)
{
    // The one-digit month and day show the zero padding, 2024-03-05, and a minute before midnight
    // would show a date taken in a zone further east as 2024-03-06.
    const RadioTime day = Local(2024, 3, 5, 23, 59);
    struct Row {
        const char16_t* pattern;
        const char16_t* now;
        const char16_t* list;
    };
    // Both functions get the same pattern. Both fill {area} wherever it occurs and {service} with
    // netradio, but only ProgramListUrl fills the date; NowOnAirUrl leaves the brackets standing.
    // Percent sequences stay undecoded, so %7Barea%7D is not taken for a place holder.
    const Row rows[] = {
        { u"http://g/r2/pg/now/4/{area}/netradio.json", u"http://g/r2/pg/now/4/130/netradio.json",
            u"http://g/r2/pg/now/4/130/netradio.json" },
        { u"http://g/list/{area}/{service}/[YYYY-MM-DD].json?a={area}",
            u"http://g/list/130/netradio/[YYYY-MM-DD].json?a=130",
            u"http://g/list/130/netradio/2024-03-05.json?a=130" },
        { u"http://g/fixed.json", u"http://g/fixed.json", u"http://g/fixed.json" },
        { u"http://g/%7Barea%7D/{area}%20x.json", u"http://g/%7Barea%7D/130%20x.json",
            u"http://g/%7Barea%7D/130%20x.json" },
    };
    for (const Row& row : rows) {
        EXPECT_EQ(NowOnAirUrl(row.pattern, u"130"), CString(row.now));
        EXPECT_EQ(ProgramListUrl(row.pattern, u"130", day), CString(row.list));
    }
}

} // namespace
} // namespace skytuner
