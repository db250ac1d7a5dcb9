// The landmark lists' distance order, and the radar and result lists after a landmark change.
#include "MainFrame.h"

#include "tivtest.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

constexpr double kLat = 35.0;
constexpr double kLon = 135.0;
constexpr double kMetresPerDegree = 111000.0; // of latitude, near enough here

// Points lie on one meridian, so the distance from the centre is simply metresNorth. A landmark
// index of -1 makes the place a plain spot; 0 or more marks an entry that came from the landmarks.
PlacePoint Place(const char16_t* name, double metresNorth, int32_t landmark = -1)
{
    PlacePoint place;
    place.name = name;
    place.latitude = kLat + metresNorth / kMetresPerDegree;
    place.longitude = kLon;
    place.landmarkIndex = landmark;
    return place;
}

// Takes its coordinates from Place(), so a landmark and a list entry made with the same metres
// have exactly equal positions and can be matched with each other.
void AddLandmark(
    CMainFrame& frame, const char16_t* name, double metresNorth, const char16_t* description = u"")
{
    const PlacePoint place = Place(name, metresNorth);
    frame.UserLandmarks.Records.Add(
        UserPoi { 1, name, description, place.latitude, place.longitude, kPoiStored });
}

SearchCondition Around(int32_t range, int32_t categoryBits, const char16_t* keyword = u"")
{
    SearchCondition condition;
    condition.latitude = kLat;
    condition.longitude = kLon;
    condition.range = range;
    condition.categoryBits = categoryBits;
    condition.keyword = keyword;
    return condition;
}

// A star after the name marks an entry with a landmark index, so the expected lists show both the
// order and the origin of each entry.
Names NamesOf(const CArray<PlacePoint>& list)
{
    Names names;
    for (const PlacePoint& place : list)
        names.push_back(tiv::test::Utf8(place.name.str()) + (place.landmarkIndex >= 0 ? "*" : ""));
    return names;
}

// LandmarkOrderIndex[0] holds the list order and [1] the order by distance, both as indexes into
// the landmarks. In whole metres the distances are 10, 30, 10 and 5, which gives D, A, C, B or 3,
// 0, 2, 1.
TEST(LandmarkResults, TheDistanceOrderKeepsTheListOrderOnEqualMetres)
{
    CMainFrame frame;
    AddLandmark(frame, u"A", 10.3);
    AddLandmark(frame, u"B", 30);
    AddLandmark(frame, u"C", 10.6);
    AddLandmark(frame, u"D", 5);
    frame.SortLandmarksByDistance(kLat, kLon);
    EXPECT_EQ(std::vector<uint16_t>(frame.LandmarkOrderIndex[0].begin(), frame.LandmarkOrderIndex[0].end()),
        (std::vector<uint16_t> { 0, 1, 2, 3 }));
    EXPECT_EQ(std::vector<uint16_t>(frame.LandmarkOrderIndex[1].begin(), frame.LandmarkOrderIndex[1].end()),
        (std::vector<uint16_t> { 3, 0, 2, 1 }))
        << "A and C are both 10 m away";
}

// The refresh takes the old landmark entries out of a list and adds the current landmarks that fit
// the search which filled it. The radar follows the automatic search and the results the user's
// search, with different rules for the range.
TEST(LandmarkResults, TheListsAfterALandmarkChange)
{
    struct Case {
        const char* what;
        std::function<void(CMainFrame&)> setUp;
        Names radar;
        Names results;
    };
    const Case cases[] = {
        { "a landmark 120 m away is within the automatic search's 136 m",
            [](CMainFrame& f) {
                // The -1 sets every category bit, the landmarks' one included. 120 m is within 136
                // and 200 m is not; the spot found by the search stays in front of the landmark.
                f.RunningAutoSearch = Around(kSearchCircle | 136, -1);
                f.RadarList.Add(Place(u"spot", 50));
                AddLandmark(f, u"near", 120);
                AddLandmark(f, u"far", 200);
            },
            { "spot", "near*" }, {} },
        { "also without the circle bit",
            [](CMainFrame& f) {
                // The radar applies the range of 136 m even so; the user's search further down
                // treats a range without the bit as no limit.
                f.RunningAutoSearch = Around(136, -1);
                AddLandmark(f, u"near", 120);
                AddLandmark(f, u"far", 200);
            },
            { "near*" }, {} },
        { "a radar list left without entries keeps its old ones",
            [](CMainFrame& f) {
                // The old entry would go and the landmark at 200 m is out of range. As that would
                // leave nothing, the list is not replaced.
                f.RunningAutoSearch = Around(kSearchCircle | 136, -1);
                f.RadarList.Add(Place(u"gone", 10, 0));
                AddLandmark(f, u"far", 200);
            },
            { "gone*" }, {} },
        { "an automatic search without the landmarks' bit",
            [](CMainFrame& f) {
                // 0xFF has the low eight bits, and the landmarks' bit is not among them. The old
                // landmark entry goes, the near one is not added, and the spot is what remains.
                f.RunningAutoSearch = Around(kSearchCircle | 136, 0xFF);
                f.RadarList.Add(Place(u"old", 10, 0));
                f.RadarList.Add(Place(u"spot", 20));
                AddLandmark(f, u"near", 10);
            },
            { "spot" }, {} },
        { "the spots behind an early landmark stay",
            [](CMainFrame& f) {
                // The landmark stands between two spots, so removing it must not cut off what
                // follows. It comes back behind the spots, before the new one.
                f.RunningUserSearch = Around(0, kLandmarkCategory);
                f.ResultList.Add(Place(u"first", 5));
                f.ResultList.Add(Place(u"merged", 6, 0));
                f.ResultList.Add(Place(u"second", 7));
                AddLandmark(f, u"merged", 6);
                AddLandmark(f, u"new", 8);
            },
            {}, { "first", "second", "merged*", "new*" } },
        { "without the circle bit every landmark holding the keyword",
            [](CMainFrame& f) {
                // The landmark 5000 m away is listed in spite of the range of 100; 公園 is near but
                // lacks the keyword.
                f.RunningUserSearch = Around(100, kLandmarkCategory, u"駅");
                AddLandmark(f, u"駅前", 5000);
                AddLandmark(f, u"北駅", 50);
                AddLandmark(f, u"公園", 50);
            },
            {}, { "駅前*", "北駅*" } },
        { "with the circle bit only those within it",
            [](CMainFrame& f) {
                f.RunningUserSearch = Around(kSearchCircle | 100, kLandmarkCategory);
                AddLandmark(f, u"駅前", 5000);
                AddLandmark(f, u"北駅", 50);
            },
            {}, { "北駅*" } },
        { "the results of a web search take no landmarks",
            [](CMainFrame& f) {
                // Search type 2 on the near search's result screen marks a web search. Its list is
                // left as it is, though the condition asks for landmarks.
                f.PreviousScreenId = ScreenNearSearchResults;
                f.NearSearchSetup.searchType = 2;
                f.RunningUserSearch = Around(0, kLandmarkCategory);
                f.ResultList.Add(Place(u"web", 5));
                AddLandmark(f, u"mine", 5);
            },
            {}, { "web" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new frame for each case, so no list or landmark is carried into the next.
        CMainFrame frame;
        c.setUp(frame);
        frame.RefreshLandmarkResults();
        EXPECT_EQ(NamesOf(frame.RadarList), c.radar);
        EXPECT_EQ(NamesOf(frame.ResultList), c.results);
    }
}

// A landmark already on the radar keeps its levels and announcement flags through the refresh;
// otherwise a place already announced would count as new. B was not there before and starts with
// level 0.
TEST(LandmarkResults, TheRadarKeepsWhatItKnewOfAPlace)
{
    CMainFrame frame;
    frame.RunningAutoSearch = Around(kSearchCircle | 136, -1);
    AddLandmark(frame, u"A", 20, u"by the gate");
    PlacePoint announced = Place(u"A", 20, 0);
    announced.detail = u"by the gate";
    announced.radarLevel = 1;
    announced.radarMaxLevel = 2;
    announced.announceFlags = 0x21;
    frame.RadarList.Add(announced);
    AddLandmark(frame, u"B", 30);
    frame.RefreshLandmarkResults();
    ASSERT_EQ(NamesOf(frame.RadarList), (Names { "A*", "B*" }));
    EXPECT_EQ(frame.RadarList[0].detail, CString(u"by the gate"));
    EXPECT_EQ(frame.RadarList[0].radarLevel, 1);
    EXPECT_EQ(frame.RadarList[0].radarMaxLevel, 2);
    EXPECT_EQ(frame.RadarList[0].announceFlags, 0x21);
    EXPECT_EQ(frame.RadarList[1].radarMaxLevel, 0);
}

// Both orders come from one result list, whose indexes are 0 north far, 1 here, 2 east, 3 north
// near and 4 south.
TEST(LandmarkResults, ResultLinesByDirectionAndDistance)
{
    CMainFrame frame;
    frame.CurrentNavData.TrueHeading = 0; // facing north
    frame.ResultCentre = { kLat, kLon };
    PlacePoint east = Place(u"east", 0);
    // A degree of longitude is shorter than one of latitude: 111000 m times the cosine of 35
    // degrees is about 90900 m, so this is 150 m east.
    east.longitude = kLon + 150 / 90900.0;
    for (const PlacePoint& place : { Place(u"north far", 300), Place(u"here", 0.5), east,
             Place(u"north near", 100), Place(u"south", -50) })
        frame.ResultList.Add(place);
    frame.BuildResultLines();

    // The expected metres come from the library's own distance, cut to whole metres, so the texts
    // do not depend on the rough metres per degree above.
    auto metres = [&](int i) {
        const PlacePoint& p = frame.ResultList[i];
        return std::to_string(static_cast<int>(NVE_GetGeoDistance(kLat, kLon, p.latitude, p.longitude)))
            + "m";
    };
    Names byDirection;
    for (const ResultLine& line : frame.ResultLinesByDirection)
        byDirection.push_back(tiv::test::Utf8(line.text.str()));
    // Ahead comes first, then right, then behind. The three places ahead are not sorted by
    // distance: 300 m stands before 100 m. The one at half a metre is named as the current place,
    // without direction or metres.
    EXPECT_EQ(byDirection,
        (Names { "north far：前方 " + metres(0), "here：現在地", "north near：前方 " + metres(3),
            "east：右 " + metres(2), "south：後方 " + metres(4) }))
        << "straight ahead in list order";
    std::vector<int32_t> byDistance;
    for (const ResultLine& line : frame.ResultLinesByDistance)
        byDistance.push_back(line.index);
    // By distance: 0.5, 50, 100, 150 and 300 m.
    EXPECT_EQ(byDistance, (std::vector<int32_t> { 1, 4, 3, 2, 0 }));
}

} // namespace
