/*
 * Runs CPoiFinder on small databases whose right answers are written out by hand. A test builds
 * its files and finder through Open, sets a circle, keyword, category list or limit, then searches
 * and compares names in order. The finder keeps these settings from one search to the next, so
 * tests that loop over cases clear the filter first, while others add a circle to a standing
 * keyword on purpose. Where circle and keyword searches should agree, the same cases run both
 * ways.
 */
#include "PoiFinderApp.h"
#include "PoiTestDatabase.h"

#include "codepage.h"
#include "tivtest.h"

#include <gtest/gtest.h>

using poifinder::CPoiFinder;
using poitest::Names;
using poitest::Results;
using poitest::Spot;

namespace {

constexpr std::int32_t kLat = 128452000; // the sample town, Tokyo datum
constexpr std::int32_t kLon = 502900000;

std::string Numbered(const char* prefix, int i)
{
    return prefix + std::to_string(i);
}

// Owns the one finder a test works on. Open must run before SearchNames, and the reference it
// returns is good until the next Open or the end of the test.
class PoiSearch : public ::testing::Test {
protected:
    // A finder on the database written under leaf, filter cleared.
    CPoiFinder& Open(const std::string& leaf, std::vector<spotbuild::SpotRecord> spots,
        const std::vector<std::string>& words = {})
    {
        std::u16string base = poitest::WriteDatabase(leaf, std::move(spots), words);
        finder = std::make_unique<CPoiFinder>(u"\\flashdisk\\nowhere");
        finder->SetDatabaseFolder(base.c_str());
        finder->ClearFilter();
        return *finder;
    }
    // A failed search is reported but doesn't stop the test: with a count of -1, Results reads
    // nothing and the list comes back empty.
    std::vector<std::string> SearchNames()
    {
        int count = finder->Search();
        EXPECT_GE(count, 0);
        return Names(Results(*finder, count));
    }
    std::unique_ptr<CPoiFinder> finder;
};

TEST_F(PoiSearch, NeedsACircleOrAKeywordAndItsFiles)
{
    CPoiFinder& f = Open("ps_needs", { Spot(5, kLat, kLon, "西桜駅") });
    EXPECT_EQ(f.Search(), -1);
    // An empty keyword counts as none, so the search still has nothing to look for and fails with
    // -1, not 0.
    f.SetKeyword(u"");
    EXPECT_EQ(f.Search(), -1);
    f.SetKeyword(u"駅");
    EXPECT_EQ(f.Search(), 1);

    // The circle alone would be enough for a search, so the -1 here comes from the folder being
    // taken away.
    f.SetDatabaseFolder(nullptr);
    f.ClearFilter();
    f.SetCircleArea(kLat, kLon, 100);
    EXPECT_EQ(f.Search(), -1);
}

TEST_F(PoiSearch, LimitStopsAcrossSlotsInListOrder)
{
    std::vector<spotbuild::SpotRecord> spots;
    const std::pair<int, const char*> groups[] = { { 1, "役所の" }, { 2, "交番の" }, { 3, "消防の" } };
    // Each step is 10 circle units south and 10 west, so the longitude-descending order of a
    // circle search is also the order of i. The farthest spot, 50 units off on both axes, is well
    // within radius 1000.
    for (int g = 0; g < 3; ++g)
        for (int i = 0; i < 4 + g; ++i) // 4, 5 and 6 spots, south-west of each other
            spots.push_back(
                Spot(groups[g].first, kLat - 300 * i, kLon - 450 * i, Numbered(groups[g].second, i)));
    CPoiFinder& f = Open("ps_limit", spots);
    int codes[] = { 1, 2, 3 };
    // Limit 10 takes all 4 spots of code 1, all 5 of code 2 and just 1 of the 6 of code 3.
    const std::vector<std::string> expected = { "役所の0", "役所の1", "役所の2", "役所の3", "交番の0",
        "交番の1", "交番の2", "交番の3", "交番の4", "消防の0" };
    for (bool circle : { true, false }) {
        SCOPED_TRACE(circle ? "circle" : "keyword");
        f.ClearFilter();
        ASSERT_EQ(f.SetCategoryCode(codes, 3), 1);
        f.SetLimitCount(10);
        if (circle)
            f.SetCircleArea(kLat, kLon, 1000);
        else
            f.SetKeyword(u"の");
        EXPECT_EQ(SearchNames(), expected);
        char16_t name[80];
        int lat = 0, lon = 0;
        // Results are numbered 0 to 9, so index 10 is the first one refused.
        EXPECT_EQ(f.GetResult(10, &lat, &lon, name), 0);
    }
}

TEST_F(PoiSearch, CircleTestWithTruncatedUnitsAndAStrictEdge)
{
    // Radius 5: one unit is 30 ms of latitude or 45 ms of longitude.
    CPoiFinder& f = Open("ps_edge",
        {
            Spot(5, kLat + 90, kLon + 180, "縁"), // (3, 4): 9 + 16 = 25, on the edge
            Spot(5, kLat + 90, kLon + 135, "内側"), // (3, 3)
            Spot(5, kLat - 149, kLon - 134, "切り捨て"), // (-4, -2): truncated toward zero
            Spot(5, kLat - 150, kLon, "南端"), // (-5, 0)
            Spot(5, kLat + 149, kLon, "北"), // (4, 0)
            Spot(5, kLat, kLon, "中心"),
        });
    // A spot is a hit if its squared distance in whole units is below 25. For the (-4, -2) spot,
    // -149 / 30 and -134 / 45 lose their fractions, giving 16 + 4 = 20. Rounding down would give
    // (-5, -3), so 34 and no hit.
    f.SetCircleArea(kLat, kLon, 5);
    // Longitude descending; equal longitudes in row order (latitude descending).
    EXPECT_EQ(SearchNames(), (std::vector<std::string> { "内側", "北", "中心", "切り捨て" }));
    auto hits = Results(f, 4);
    // The hit carries the stored coordinates, not the truncated units used for the distance.
    EXPECT_EQ(hits[3].lat, kLat - 149);
    EXPECT_EQ(hits[3].lon, kLon - 134);
    // Even the spot exactly at the centre is no hit, since 0 is not below 0.
    f.SetCircleArea(kLat, kLon, 0);
    EXPECT_EQ(f.Search(), 0);
    // 46341 squared is 2147488281, just past the signed 32-bit maximum of 2147483647.
    f.SetCircleArea(kLat, kLon, 46341); // taken as 0
    EXPECT_EQ(f.Search(), 0);
}

TEST_F(PoiSearch, KeywordIsCodedWithTheSlotDictionaryAtFirstOccurrences)
{
    CPoiFinder& f = Open("ps_dict",
        { Spot(29, kLat, kLon, "銀行前の銀行"), Spot(29, kLat - 30, kLon, "前の銀行"),
            Spot(29, kLat - 60, kLon, "みどり銀行 本町支店") },
        { "銀行", "本町" });
    // Opens the category's name file directly to look at the coded bytes. A word's code follows
    // its place in the list given to Open: "銀行" is 1 and "本町" is 2.
    poifinder::CPoiNameFile names;
    std::string file = poitest::ReadBytes(poitest::HostFile(u"\\flashdisk\\ps_dict\\", "name29.dat"));
    ASSERT_TRUE(names.Open(
        reinterpret_cast<const std::uint8_t*>(file.data()), static_cast<std::uint32_t>(file.size())));
    // Only the first "銀行" becomes its code; the second stays as plain CP932 bytes.
    EXPECT_EQ(names.EncodeKeyword(WideToMb(u"銀行前の銀行", CP_ACP)), "\x01" + WideToMb(u"前の銀行", CP_ACP));
    EXPECT_EQ(names.EncodeKeyword(WideToMb(u"本町銀行", CP_ACP)), "\x02\x01");

    int code[] = { 29 };
    const std::pair<const char16_t*, std::vector<std::string>> cases[] = {
        { u"前の銀行", { "銀行前の銀行", "前の銀行" } },
        { u"銀行前の銀行", {} }, // only its first "銀行" is coded: the stored text differs
        { u"銀行", { "銀行前の銀行", "前の銀行", "みどり銀行 本町支店" } },
        { u"り銀行 ", { "みどり銀行 本町支店" } },
    };
    for (const auto& [keyword, expected] : cases) {
        // Also drops the circle that the previous case set at its end.
        f.ClearFilter();
        f.SetCategoryCode(code, 1);
        f.SetKeyword(keyword);
        EXPECT_EQ(SearchNames(), expected) << tiv::test::Utf8(keyword);
        // The three spots lie 0, 1 and 2 units from the centre, so adding the circle must not
        // change the result.
        f.SetCircleArea(kLat, kLon, 100); // the same with a circle
        EXPECT_EQ(SearchNames(), expected) << tiv::test::Utf8(keyword);
    }
}

TEST_F(PoiSearch, KeywordMatchesWholeCharactersOnly)
{
    // In CP932 "博物" is 94 8E 95 A8 and holds "歯" (8E 95); "ス" is 83 58.
    CPoiFinder& f = Open("ps_chars",
        { Spot(39, kLat, kLon, "西桜郷土博物館"), Spot(39, kLat - 30, kLon, "西桜歯科医院"),
            Spot(39, kLat - 60, kLon, "博物館と歯医者"), Spot(39, kLat - 90, kLon, "ステーション"),
            Spot(39, kLat - 120, kLon, "ステーションX"), Spot(39, kLat - 150, kLon, "キャンパス") },
        { "西桜" });
    // "X" is the byte 58, which is also the second byte of "ス". A plain byte search for "X" would
    // wrongly return "ステーション" and "キャンパス" too.
    int code[] = { 39 };
    const std::pair<const char16_t*, std::vector<std::string>> cases[] = {
        { u"歯", { "西桜歯科医院", "博物館と歯医者" } },
        { u"X", { "ステーションX" } },
        { u"ス", { "ステーション", "ステーションX", "キャンパス" } },
        { u"博物", { "西桜郷土博物館", "博物館と歯医者" } },
    };
    // Covers each mix of circle or none, and of one category or all. Since the spots all have code
    // 39 and lie within 5 units of the centre, the answers must be the same four times over.
    for (bool circle : { false, true })
        for (bool allSpots : { false, true })
            for (const auto& [keyword, expected] : cases) {
                SCOPED_TRACE(tiv::test::Utf8(keyword) + (circle ? " circle" : "") + (allSpots ? " all" : ""));
                f.ClearFilter();
                if (!allSpots) f.SetCategoryCode(code, 1);
                if (circle) f.SetCircleArea(kLat, kLon, 100);
                f.SetKeyword(keyword);
                EXPECT_EQ(SearchNames(), expected);
            }
}

TEST_F(PoiSearch, EmptyCategoryGivesNoHitsAndTheOthersStand)
{
    // The builder writes no files for a category without spots (53 here).
    CPoiFinder& f = Open("ps_empty",
        { Spot(4, kLat, kLon, "本町郵便局"), Spot(4, kLat - 300, kLon - 450, "西桜郵便局"),
            Spot(5, kLat + 30, kLon, "税務署") });
    // The empty category stands alone, first, and between two others, to show that it neither
    // fails the search nor ends it early.
    const std::pair<std::vector<int>, std::vector<std::string>> cases[] = {
        { { 53 }, {} },
        { { 53, 4 }, { "本町郵便局", "西桜郵便局" } },
        { { 4, 53, 5 }, { "本町郵便局", "西桜郵便局", "税務署" } },
    };
    for (bool circle : { true, false })
        for (const auto& [codes, expected] : cases) {
            SCOPED_TRACE(std::to_string(codes.size()) + (circle ? " circle" : " keyword"));
            f.ClearFilter();
            ASSERT_EQ(f.SetCategoryCode(codes.data(), static_cast<int>(codes.size())), 1);
            if (circle)
                f.SetCircleArea(kLat, kLon, 1000);
            else
                f.SetKeyword(u"局");
            // A copy, because the keyword round removes a name and the table is shared by both
            // rounds.
            std::vector<std::string> want = expected;
            if (!circle) std::erase(want, "税務署"); // it lacks the keyword
            EXPECT_EQ(SearchNames(), want);
            EXPECT_EQ(f.Search(), static_cast<int>(want.size())); // the reload flag spent
        }
}

TEST_F(PoiSearch, AllCategoriesComeGroupedByCodeLowestFirst)
{
    CPoiFinder& f = Open("ps_groups",
        {
            Spot(30, kLat, kLon + 450, "ATM東"),
            Spot(5, kLat + 30, kLon + 360, "税務署東"),
            Spot(12, kLat, kLon + 270, "駅東"),
            Spot(5, kLat, kLon - 90, "税務署西"),
            Spot(30, kLat - 30, kLon - 180, "ATM西"),
            Spot(12, kLat, kLon - 270, "駅西"),
            Spot(63, kLat, kLon, "最後"),
        });
    f.SetCircleArea(kLat, kLon, 100);
    EXPECT_EQ(SearchNames(),
        (std::vector<std::string> { "税務署東", "税務署西", "駅東", "駅西", "ATM東", "ATM西", "最後" }));
    // By falling longitude the first three are "ATM東", "税務署東" and "駅東", which are then grouped as
    // codes 5, 12, 30. Grouping first would have let in "税務署西" instead of "ATM東".
    f.SetLimitCount(3); // the limit applies in longitude order, before the grouping
    EXPECT_EQ(SearchNames(), (std::vector<std::string> { "税務署東", "駅東", "ATM東" }));
}

TEST_F(PoiSearch, RepeatedCircleSearchReusesTheHints)
{
    std::vector<spotbuild::SpotRecord> spots;
    // 37 and 53 share no factor with 400, so each latitude and each longitude step from -200 to
    // 199 is used exactly once, in scattered order.
    for (int i = 0; i < 400; ++i)
        spots.push_back(
            Spot(34, kLat + (i * 37 % 400 - 200) * 30, kLon + (i * 53 % 400 - 200) * 45, Numbered("店", i)));
    CPoiFinder& f = Open("ps_hints", spots);
    int code[] = { 34 };
    f.SetCategoryCode(code, 1);
    f.SetCircleArea(kLat, kLon, 40);
    auto first = SearchNames();
    ASSERT_FALSE(first.empty());
    // Kept from the first search, to check that repeating the same circle gives the same hits and
    // leaves both hints where they were.
    std::int32_t latHint = f.Slot(34).latHint, lonHint = f.Slot(34).lonHint;
    EXPECT_GE(latHint, 0);
    EXPECT_GE(lonHint, 0);
    EXPECT_EQ(SearchNames(), first);
    EXPECT_EQ(f.Slot(34).latHint, latHint);
    EXPECT_EQ(f.Slot(34).lonHint, lonHint);

    // Nearby: the hints may start the bands; a finder without hints agrees.
    f.SetCircleArea(kLat + 60, kLon - 90, 45);
    auto moved = SearchNames();
    // Reads the same files but has no earlier search behind it, so a wrong start taken from an old
    // hint would show as a difference.
    CPoiFinder fresh(u"\\flashdisk\\nowhere");
    fresh.SetDatabaseFolder(u"\\flashdisk\\ps_hints\\");
    fresh.SetCategoryCode(code, 1);
    fresh.SetCircleArea(kLat + 60, kLon - 90, 45);
    int count = fresh.Search();
    EXPECT_EQ(Names(Results(fresh, count)), moved);

    // 3600000 is 120000 units of latitude, far beyond the spots' 200, and the old hint must be
    // reset to -1, not kept.
    f.SetCircleArea(kLat + 3600000, kLon, 40); // a degree north: no band
    EXPECT_EQ(f.Search(), 0);
    EXPECT_EQ(f.Slot(34).latHint, -1);
}

TEST_F(PoiSearch, KeywordOnlyOverALargeTextArea)
{
    // About 1.5 MB of names: mapped, and scanned once.
    std::vector<spotbuild::SpotRecord> spots;
    for (int i = 0; i < 30000; ++i) {
        std::string name = "西桜町" + std::to_string(i) + "番地のとても長い名前の建物";
        // True for i = 3, 7003, 14003, 21003 and 28003; the next line's test is true for 5, 9005,
        // 18005 and 27005. These are the five and four hits expected below.
        if (i % 7000 == 3) name = "目印の塔" + std::to_string(i);
        if (i % 9000 == 5) name = "共有の名前"; // one stored text for several rows
        // Latitude falls by 1 with each i, and rows are in descending latitude, so keyword hits
        // come back in the order of i.
        spots.push_back(Spot(39, kLat + 30000 - i, kLon + i % 1000, name));
    }
    CPoiFinder& f = Open("ps_large", spots, { "西桜町", "番地", "名前" });
    EXPECT_GT(poitest::ReadBytes(poitest::HostFile(u"\\flashdisk\\ps_large\\", "name.dat")).size(), 500000u);
    f.SetKeyword(u"目印の塔");
    EXPECT_EQ(SearchNames(),
        (std::vector<std::string> {
            "目印の塔3", "目印の塔7003", "目印の塔14003", "目印の塔21003", "目印の塔28003" }));
    f.SetKeyword(u"共有の名前");
    EXPECT_EQ(SearchNames(), (std::vector<std::string>(4, "共有の名前")));
    f.SetLimitCount(2);
    f.SetKeyword(u"29999番地");
    EXPECT_EQ(SearchNames(), (std::vector<std::string> { "西桜町29999番地のとても長い名前の建物" }));
    // Five names match, but the limit of 2 is still in force. The second hit is i = 7003, whose
    // longitude offset is 7003 % 1000 = 3.
    f.SetKeyword(u"目印");
    int count = f.Search();
    EXPECT_EQ(count, 2);
    auto hits = Results(f, count);
    EXPECT_EQ(hits[1].lat, kLat + 30000 - 7003);
    EXPECT_EQ(hits[1].lon, kLon + 3);
    int codes[] = { 40 }; // a category without spots, so without files
    f.SetCategoryCode(codes, 1);
    EXPECT_EQ(f.Search(), 0);
}

TEST_F(PoiSearch, NamesAreDecodedAndCutTo79Units)
{
    std::string longName;
    for (int i = 0; i < 50; ++i)
        longName += "長い";
    CPoiFinder& f = Open("ps_names",
        { Spot(37, kLat, kLon, longName), Spot(37, kLat - 30, kLon, "そば処 本町") }, { "長い", "本町" });
    f.SetCircleArea(kLat, kLon, 10);
    int count = f.Search();
    ASSERT_EQ(count, 2);
    char16_t name[80];
    int lat = 0, lon = 0;
    ASSERT_EQ(f.GetResult(0, &lat, &lon, name), 1);
    std::u16string expected;
    // 79 is odd, so the name ends in "長": the cut falls inside the two-character dictionary word,
    // after 39 whole ones. The 80th place of the buffer is the terminator.
    for (int i = 0; expected.size() < 79; ++i)
        expected += i % 2 ? u'い' : u'長';
    EXPECT_EQ(std::u16string(name), expected);
    ASSERT_EQ(f.GetResult(1, &lat, &lon, name), 1);
    EXPECT_EQ(std::u16string(name), u"そば処 本町");

    // An index outside the results or a null output pointer gives 0, and after Flush even index 0
    // does.
    EXPECT_EQ(f.GetResult(-1, &lat, &lon, name), 0);
    EXPECT_EQ(f.GetResult(2, &lat, &lon, name), 0);
    EXPECT_EQ(f.GetResult(0, nullptr, &lon, name), 0);
    EXPECT_EQ(f.GetResult(0, &lat, &lon, nullptr), 0);
    f.Flush();
    EXPECT_EQ(f.GetResult(0, &lat, &lon, name), 0);
}

TEST_F(PoiSearch, RefusedCodeListSearchesOnlyTheSlotsSet)
{
    CPoiFinder& f = Open("ps_refused", { Spot(5, kLat, kLon, "税務署"), Spot(6, kLat, kLon, "センター") });
    int one[] = { 5 }, two[] = { 5, 0 };
    ASSERT_EQ(f.SetCategoryCode(one, 1), 1);
    // Code 0 is refused, but the 5 before it stays set. "センター" lies at the same point with code 6,
    // so its absence shows that the search didn't fall back to all categories.
    ASSERT_EQ(f.SetCategoryCode(two, 2), 0); // the second place stays unset
    f.SetCircleArea(kLat, kLon, 10);
    EXPECT_EQ(SearchNames(), (std::vector<std::string> { "税務署" }));
    // A limit of zero or less is an empty result, not an error.
    f.SetLimitCount(0);
    EXPECT_EQ(f.Search(), 0);
    f.SetLimitCount(-4);
    EXPECT_EQ(f.Search(), 0);
}

} // namespace
