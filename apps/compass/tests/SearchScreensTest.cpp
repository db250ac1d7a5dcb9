// The near, keyword and landmark search screens in the window: the item cycles with their skips,
// the range and category keys, the starts of the searches of each kind (local spot columns built
// in the test, the web searches against the sample services) and the point actions on the
// selected result.
#include "CompassTestSupport.h"
#include "SearchMapsSupport.h"

#include "PointActions.h"
#include "SampleSites.h"
#include "codepage.h"
#include "tivbuildpath.h"
#include "winfile.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace compass::test {

namespace {

using Views = std::vector<int>;

// The test area in the Tokyo datum, and milliseconds of arc of it.
constexpr double kAreaLat = 35.4;
constexpr double kAreaLon = 135.6;
constexpr int32_t kAreaLatMs = 127440000;
constexpr int32_t kAreaLonMs = 488160000;

const CString kArea = u"\\flashdisk\\searchscreensarea";

// Three shops around the centre: north about 92 m, east about 91 m, south about 46 m, so the
// direction order (north, east, south) and the distance order (south, east, north) differ.
void BuildArea()
{
    const std::vector<spotbuild::SpotRecord> spots = {
        Spot(34, kAreaLatMs + 3000, kAreaLonMs, u"北の店"),
        Spot(1, kAreaLatMs, kAreaLonMs + 3600, u"東の役所"),
        Spot(34, kAreaLatMs - 1500, kAreaLonMs, u"南の食堂"),
    };
    BuildMaps(kArea, { Address({ u"画面県", u"検索市", u"中町", u"１丁目", u"２", u"３" }, kAreaLat, kAreaLon) },
        spots);
}

bool Said(const std::vector<std::string>& spoken, const std::string& text)
{
    return std::any_of(spoken.begin(), spoken.end(), [&](const std::string& s) { return s.find(text) != std::string::npos; });
}

std::string Utf8(const CString& text)
{
    return WideToMb(text.str(), CP_UTF8);
}

constexpr const char* kAppId = "dj00aiZpPWNvbXBhc3NfdGVzdF9hcHBfaWRfZm9yX3NhbXBsZV9zaXRlcy0wMQ";
constexpr const char* kPlacesKey = "AIzaSyCompassSampleKey_0123456789abcde";

class SearchScreensTest : public CompassTest {
protected:
    static void SetUpTestSuite()
    {
        BuildArea();
        CreateDirectoryW(u"\\windows\\samplesites", nullptr);
        s_sites = std::make_unique<samplesites::SampleSites>(
            tiv_build_path("SAMPLESITES_DIR"), DevicePathToHost(u"\\windows\\samplesites"));
    }
    static void TearDownTestSuite() { s_sites.reset(); }

    void TearDown() override
    {
        if (app.Frame()) Frame().UserLandmarks.Records.RemoveAll();
        CompassTest::TearDown();
    }

    // The program started with the web services on the sample sites and the extra settings, the
    // walker at the test area's centre.
    void StartWith(const std::string& settings = "")
    {
        ASSERT_TRUE(s_sites && s_sites->Ok());
        const std::string base = s_sites->Http().Url("/compass");
        WriteSettings("[WEB_SERVICE]\nLOCAL_SEARCH_BASE=" + base + "\nGENRE_CODE_BASE=" + base + "\nPLACES_BASE="
            + base + "\nMAP_FEATURE_BASE=" + base + "\nAPP_ID=" + kAppId + "\nPLACES_KEY=" + kPlacesKey + "\n"
            + settings);
        Start();
        Quiet();
        Frame().UserLandmarks.Records.RemoveAll();
        Frame().ActiveMapsFolder = kArea;
        Frame().CurrentNavData.TrueHeading = 0;
        centre = Wgs(kAreaLat, kAreaLon);
        StandAt(centre);
    }

    void StandAt(const GeoPosition& p)
    {
        Frame().CurrentNavData.Gps.Latitude = p.latitude;
        Frame().CurrentNavData.Gps.Longitude = p.longitude;
    }


    // The running local search or web request waited for.
    void WaitForTheSearch()
    {
        EXPECT_TRUE(h.WaitUntil(
            [this] { return Frame().RunningSearchJob == nullptr && !Frame().WebSession; }, 20000));
        h.Pump();
    }

    // A main-screen command that opens a search screen, and its search waited for.
    void OpenFromMain(UINT key)
    {
        Frame().ScreenId = ScreenMain;
        Frame().ViewKind = ViewMainStatus;
        Press(key);
        WaitForTheSearch();
    }

    void Focus(int view)
    {
        Frame().ViewKind = view;
        Frame().RefreshScreen();
    }

    std::vector<std::string> ResultNames()
    {
        std::vector<std::string> names;
        for (const PlacePoint& place : Frame().ResultList)
            names.push_back(Utf8(place.name));
        return names;
    }

    // The names of the result lines in the order shown, and the one selected.
    std::vector<std::string> ShownNames()
    {
        const CArray<ResultLine>& lines
            = Frame().EditSortType == 1 ? Frame().ResultLinesByDistance : Frame().ResultLinesByDirection;
        std::vector<std::string> names;
        for (const ResultLine& line : lines)
            names.push_back(Utf8(Frame().ResultList[line.index].name));
        return names;
    }
    std::string SelectedName()
    {
        const std::vector<std::string> names = ShownNames();
        const int line = Frame().SelectedLine[Frame().EditSortType == 1 ? 1 : 0];
        return line >= 0 && line < static_cast<int>(names.size()) ? names[line] : std::string();
    }

    static std::string LastTarget()
    {
        const auto requests = s_sites->Http().Requests();
        return requests.empty() ? std::string() : requests.back().target;
    }

    GeoPosition centre;
    static inline std::unique_ptr<samplesites::SampleSites> s_sites;
};

// The Part's cycles: screen 4 and 6 carry the list and the point buttons in front, 5 and 6 the
// range switch and the keyword, and each search type its own items in the category item's place.
Views CycleOf(int screen, int type)
{
    static const Views kTypeItems[4]
        = { { 25 }, { 77, 78, 79 }, { 81, 82 }, { 80 } };
    Views cycle;
    if (screen != 5) cycle = { 60, 46, 47, 48, 49, 42, 50, 58 };
    cycle.push_back(86);
    if (screen == 4)
        cycle.push_back(12);
    else
        cycle.insert(cycle.end(), { 87, 12, 13 });
    cycle.insert(cycle.end(), kTypeItems[type].begin(), kTypeItems[type].end());
    cycle.insert(cycle.end(), { 38, 37 });
    if (screen != 5) cycle.push_back(59);
    return cycle;
}

// Every item reachable: results, the range on, a genre at each level, a places group.
void ReachEveryItem(CMainFrame& frame, int screen, int type)
{
    frame.ScreenId = screen;
    frame.EditSearchType = type;
    frame.EditRangeOn = 1;
    frame.EditRange = 500;
    frame.EditSortType = 0;
    const char16_t* const names[3][2] = { { u"すべて", u"グルメ" }, { u"すべて", u"和食" }, { u"すべて", u"寿司" } };
    const char16_t* const codes[3] = { u"01", u"0101", u"010101" };
    for (int level = 0; level < 3; ++level) {
        frame.GenreNameLists[level].RemoveAll();
        frame.GenreCodeLists[level].RemoveAll();
        frame.GenreNameLists[level].Add(names[level][0]);
        frame.GenreNameLists[level].Add(names[level][1]);
        frame.GenreCodeLists[level].Add(CString());
        frame.GenreCodeLists[level].Add(codes[level]);
        frame.EditGenreNames[level] = names[level][1];
        frame.EditGenreCodes[level] = codes[level];
        frame.GenreListFetchedFor[level] = level == 0 ? CString(u"ジャンル") : CString(names[level - 1][1]);
    }
    frame.EditPlaceGroup = 3;
    frame.EditPlaceType = 0;
    frame.ResultList.RemoveAll();
    PlacePoint place;
    place.name = u"店";
    place.latitude = 35.0;
    place.longitude = 135.0;
    frame.ResultList.Add(place);
    CSingleLock lock(&frame.NavigationLock, TRUE);
    frame.BuildResultLines();
}

TEST_F(SearchScreensTest, TheItemCyclesByScreenTypeAndDirection)
{
    StartWith();
    for (int screen : { 4, 5, 6 })
        for (int type = 0; type < 4; ++type) {
            SCOPED_TRACE("screen " + std::to_string(screen) + " type " + std::to_string(type));
            ReachEveryItem(Frame(), screen, type);
            const Views cycle = CycleOf(screen, type);
            Focus(cycle[0]);
            Views forward;
            Views backward;
            for (std::size_t i = 0; i < cycle.size(); ++i) {
                Press(KeyNextControl);
                forward.push_back(Frame().ViewKind);
            }
            for (std::size_t i = 0; i < cycle.size(); ++i) {
                Press(KeyPreviousControl);
                backward.push_back(Frame().ViewKind);
            }
            Views expectedForward(cycle.begin() + 1, cycle.end());
            expectedForward.push_back(cycle[0]);
            EXPECT_EQ(forward, expectedForward);
            EXPECT_EQ(backward, Views(cycle.rbegin(), cycle.rend()));
            EXPECT_EQ(Frame().WebSession, nullptr) << "the genre lists were at hand";
        }
}

TEST_F(SearchScreensTest, TheSkipsOfTheCycles)
{
    StartWith();
    struct Case {
        const char* what;
        int screen;
        int type;
        void (*set)(CMainFrame&);
        int from;
        UINT key;
        int to;
    };
    const auto noGenre = [](CMainFrame& f) {
        f.EditGenreCodes[0].Empty();
        f.EditGenreCodes[1].Empty();
    };
    const auto oneGenre = [](CMainFrame& f) { f.EditGenreCodes[1].Empty(); };
    const auto allGroups = [](CMainFrame& f) { f.EditPlaceGroup = 0; };
    const auto nationwide = [](CMainFrame& f) { f.EditRangeOn = 0; };
    const auto noResults = [](CMainFrame& f) {
        f.ResultList.RemoveAll();
        f.ResultLinesByDirection.RemoveAll();
        f.ResultLinesByDistance.RemoveAll();
    };
    const auto nothing = [](CMainFrame&) {};
    const Case cases[] = {
        { "level 1 すべて goes on to 検索", 4, 1, noGenre, 77, KeyNextControl, 38 },
        { "back from 検索 to level 1", 4, 1, noGenre, 38, KeyPreviousControl, 77 },
        { "level 2 without a code goes on to 検索", 6, 1, oneGenre, 78, KeyNextControl, 38 },
        { "back from 検索 to the deepest level shown", 6, 1, oneGenre, 38, KeyPreviousControl, 78 },
        { "group すべて goes on to 検索", 5, 2, allGroups, 81, KeyNextControl, 38 },
        { "back from 検索 over the types", 4, 2, allGroups, 38, KeyPreviousControl, 81 },
        { "nationwide: the range switch to the keyword", 5, 0, nationwide, 87, KeyNextControl, 13 },
        { "nationwide: the keyword back to the range switch", 6, 0, nationwide, 13, KeyPreviousControl, 87 },
        { "no results: from the list to the search type", 4, 0, noResults, 60, KeyNextControl, 86 },
        { "no results: the search type back to the list", 6, 3, noResults, 86, KeyPreviousControl, 60 },
        { "an item outside the cycle: the list", 4, 0, nothing, 13, KeyNextControl, 60 },
        { "an item outside the cycle: the search type", 5, 0, nothing, 59, KeyPreviousControl, 86 },
        { "the detail view's own cycle", 6, 0, nothing, 2, KeyNextControl, 51 },
        { "and back", 4, 0, nothing, 51, KeyPreviousControl, 2 },
        { "screen 8: nationwide", 8, 0, nationwide, 87, KeyNextControl, 13 },
        { "screen 8: no results, forwards", 8, 0, noResults, 60, KeyNextControl, 87 },
        { "screen 8: no results, backwards", 8, 0, noResults, 87, KeyPreviousControl, 60 },
        { "screen 8: the cycle's end", 8, 0, nothing, 59, KeyNextControl, 60 },
        { "screen 8: the point buttons", 8, 0, nothing, 49, KeyNextControl, 50 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReachEveryItem(Frame(), c.screen, c.type);
        c.set(Frame());
        Focus(c.from);
        Press(c.key);
        EXPECT_EQ(Frame().ViewKind, c.to);
    }
    // The types passed over without a group: the group is all.
    ReachEveryItem(Frame(), 4, 2);
    Frame().EditPlaceGroup = 12;
    Focus(38);
    Press(KeyPreviousControl);
    EXPECT_EQ(Frame().ViewKind, 81);
    EXPECT_EQ(Frame().EditPlaceGroup, 0);
}

TEST_F(SearchScreensTest, TheRangeAndCategoryKeys)
{
    StartWith();
    ReachEveryItem(Frame(), 4, 0);
    struct RangeCase {
        int32_t from;
        UINT key;
        int32_t to;
    };
    const RangeCase ranges[] = {
        { 75, 16384, 100 }, { 75, 8192, 50 }, { 10000, 48, 10000 }, { 50, 24, 50 }, { 100, 144, 150 },
        { 101, 18, 100 }, { 9999, 212, 10000 }, { 51, 86, 50 }, { 4321, 240, 10000 }, { 4321, 30, 50 },
    };
    for (const RangeCase& c : ranges) {
        SCOPED_TRACE(std::to_string(c.from) + " key " + std::to_string(c.key));
        Frame().EditRange = c.from;
        Focus(ViewSearchRadius);
        Press(c.key);
        EXPECT_EQ(Frame().EditRange, c.to);
        EXPECT_EQ(Frame().ViewKind, ViewSearchRadius);
    }

    Frame().EditCategoryCursor = -1;
    Frame().EditCategoryBits = 0x24;
    Focus(ViewCategoryItem);
    EXPECT_TRUE(Said(Say({ 16 }), "すべてのカテゴリのチェックをはずしました"));
    EXPECT_EQ(Frame().EditCategoryBits, 0);
    EXPECT_TRUE(Said(Say({ 16 }), "すべてのカテゴリをチェックしました"));
    EXPECT_EQ(Frame().EditCategoryBits, -1);
    Press(16384);
    Press(16384);
    Press(16);
    EXPECT_EQ(Frame().EditCategoryCursor, 1);
    EXPECT_EQ(Frame().EditCategoryBits, ~2) << "line 1 unmarked";

    struct CursorCase {
        int32_t from;
        UINT key;
        int32_t to;
        bool beep;
    };
    const CursorCase cursors[] = {
        { 8, 48, 8, true }, { 7, 208, 8, false }, { -1, 22, -1, true }, { 0, 8192, -1, false },
        { 3, 240, 8, false }, { 3, 30, -1, false }, { 4, KeyConfirm, 4, true },
    };
    for (const CursorCase& c : cursors) {
        SCOPED_TRACE(std::to_string(c.from) + " key " + std::to_string(c.key));
        Frame().EditCategoryCursor = c.from;
        Focus(ViewCategoryItem);
        const int beeps = Beeps();
        Press(c.key);
        EXPECT_EQ(Frame().EditCategoryCursor, c.to);
        EXPECT_EQ(Beeps(), beeps + (c.beep ? 1 : 0));
    }
}

TEST_F(SearchScreensTest, TheNearSearchOpensSearchesAgainAndKeepsTheOrderOnClose)
{
    StartWith("[SS_SETTINGS]\nMANUAL_NEAR_SEARCH_RANGE=200\n");
    h.ClearTranscript();
    OpenFromMain(44);
    EXPECT_TRUE(Said(Spoken(), "施設検索開始"));
    ASSERT_EQ(Frame().ScreenId, ScreenNearSearchResults);
    EXPECT_EQ(Frame().ViewKind, ViewFacilityList);
    EXPECT_EQ(Frame().EditRangeOn, 1);
    EXPECT_EQ(Frame().EditCategoryCursor, -1);
    EXPECT_EQ(ResultNames().size(), 3u);
    EXPECT_EQ(Frame().RunningUserSearch.range, kSearchCircle | 200);

    // A narrower search from the range field: only the south shop, and the set-up saved. The
    // spot database counts 30 ms of latitude as a metre, so the south shop (1500 ms, 46 m) lies
    // on the edge of a 50 m circle and outside it; 70 m takes it with room to spare.
    Frame().EditRange = 70;
    Focus(ViewSearchRadius);
    h.ClearTranscript();
    Press(KeyConfirm);
    WaitForTheSearch();
    EXPECT_EQ(Frame().ScreenId, ScreenNearSearchResults);
    EXPECT_EQ(ResultNames(), std::vector<std::string> { "南の食堂" });
    EXPECT_NE(ReadSettings().find("MANUAL_NEAR_SEARCH_RANGE=32838"), std::string::npos) << ReadSettings();

    // The order changed on its list and the screen closed: kept in the set-up, not written.
    const std::string settings = ReadSettings();
    EXPECT_EQ(Frame().EditSortType, 1) << "nearest first";
    Focus(ViewFacilityOrder);
    Frame().List->SetCurSel(0);
    EXPECT_TRUE(Said(Say({ KeyExit }), "閉じる"));
    EXPECT_EQ(Frame().ScreenId, ScreenMain);
    EXPECT_EQ(Frame().NearSearchSetup.sortType, 0);
    EXPECT_EQ(ReadSettings(), settings);
}

// The near search lists the nearest place first, whichever way the walker or the virtual
// walker faces.
TEST_F(SearchScreensTest, TheNearSearchListsTheNearestFirstInBothModes)
{
    const std::vector<std::string> nearestFirst { "南の食堂", "東の役所", "北の店" };
    StartWith();
    OpenFromMain(44);
    EXPECT_EQ(ShownNames(), nearestFirst) << "facing north";
    Press(KeyExit);
    Frame().LastVirtualPosition = centre;
    Press(142);
    ASSERT_EQ(Frame().VirtualMode, 1);
    Frame().VwDataCopy.Heading = 9000;
    OpenFromMain(44);
    EXPECT_EQ(ShownNames(), nearestFirst) << "the virtual walker facing east";
    NVE_EndVirtualMode();
}

// After a result is registered as a landmark the list stands on the registered place, though
// the walker has turned since the search.
TEST_F(SearchScreensTest, TheListStandsOnTheRegisteredPlace)
{
    StartWith("[SS_SETTINGS]\nMANUAL_NEAR_SORT_TYPE=0\n");
    OpenFromMain(44);
    ASSERT_EQ(ShownNames(), (std::vector<std::string> { "北の店", "東の役所", "南の食堂" }));
    Frame().SelectedLine[0] = 0;
    Frame().CurrentNavData.TrueHeading = 18000;
    Focus(42);
    Press(KeyConfirm);
    ASSERT_EQ(Frame().ScreenId, ScreenLandmarkEdit);
    Press(KeyConfirm);
    ASSERT_EQ(Frame().ScreenId, ScreenNearSearchResults);
    EXPECT_EQ(ShownNames().front(), "南の食堂") << "the lines in the order of the new heading";
    EXPECT_EQ(SelectedName(), "北の店");
    EXPECT_NE(
        Frame().ResultList[Frame().ResultLinesByDirection[Frame().SelectedLine[0]].index].landmarkIndex, -1)
        << "on the new landmark";
}

// In the virtual mode the searches start from the virtual walker, not from the GPS position
// far off, also before the engine's first report of the walker.
TEST_F(SearchScreensTest, TheSearchesOfTheVirtualModeStartFromTheVirtualWalker)
{
    StartWith();
    StandAt(Wgs(kAreaLat + 1.0, kAreaLon + 1.0));
    Frame().LastVirtualPosition = centre;
    Press(142);
    ASSERT_EQ(Frame().VirtualMode, 1);
    OpenFromMain(44);
    EXPECT_EQ(ResultNames().size(), 3u);
    EXPECT_EQ(Frame().RunningUserSearch.latitude, centre.latitude);
    EXPECT_EQ(Frame().RunningUserSearch.longitude, centre.longitude);

    Frame().RequestYahooLocalSearch();
    WaitForTheSearch();
    EXPECT_EQ(Frame().WebSearchCondition.latitude, centre.latitude);
    EXPECT_EQ(Frame().WebSearchCondition.longitude, centre.longitude);
    NVE_EndVirtualMode();
}

TEST_F(SearchScreensTest, TheKeywordSearchNationwideAndItsTypes)
{
    StartWith();
    OpenFromMain(60);
    ASSERT_EQ(Frame().ScreenId, ScreenKeywordSearchSetup);
    EXPECT_EQ(Frame().ViewKind, ViewSearchMethods);
    Press(KeyNextControl);
    ASSERT_EQ(Frame().ViewKind, ViewSearchKinds);
    Frame().List->SetCurSel(1); // 全国から検索
    Press(KeyNextControl);
    EXPECT_EQ(Frame().ViewKind, ViewKeyword) << "the range passed over";
    Frame().EditKeyword = u"店";
    Focus(ViewKeyword);
    h.ClearTranscript();
    Press(KeyConfirm);
    WaitForTheSearch();
    EXPECT_TRUE(Said(Spoken(), "施設検索開始"));
    EXPECT_EQ(Frame().ScreenId, ScreenKeywordSearchResults);
    EXPECT_EQ(Frame().RunningUserSearch.range & kSearchCircle, 0) << "no circle";
    EXPECT_EQ(Frame().KeywordSearchSetup.keyword, CString(u"店"));
    EXPECT_EQ(ResultNames(), std::vector<std::string> { "北の店" });

    // The web search: moving off the search type list with the local-search service chosen
    // fetches the first genre list, which the answer shows.
    Frame().GenreListFetchedFor[0] = u" ";
    Focus(ViewSearchMethods);
    Frame().List->SetCurSel(1);
    Press(KeyNextControl);
    WaitForTheSearch();
    EXPECT_EQ(Frame().EditSearchType, 1);
    EXPECT_EQ(Frame().GenreNameLists[0].GetSize(), 4) << "すべて and three genres";
    EXPECT_EQ(Frame().ViewKind, ViewSearchKinds);

    // Level 1 "すべて": 112 goes on to 検索, and activating the list searches without a genre.
    StandAt({ 35.68986564518177, 139.6916793762527 });
    Frame().EditKeyword.Empty();
    Focus(ViewGenreList);
    Frame().List->SetCurSel(0);
    Press(KeyNextControl);
    EXPECT_EQ(Frame().ViewKind, ViewFindButton);
    Focus(ViewGenreList);
    Frame().List->SetCurSel(0);
    h.ClearTranscript();
    Press(KeyConfirm);
    WaitForTheSearch();
    EXPECT_TRUE(Said(Spoken(), "ネットワーク検索開始"));
    EXPECT_NE(LastTarget().find("&gc=&"), std::string::npos) << LastTarget();
    EXPECT_TRUE(Frame().KeywordSearchSetup.genreCode.IsEmpty());
    EXPECT_FALSE(Frame().ResultList.IsEmpty());
    EXPECT_EQ(Frame().ScreenId, ScreenKeywordSearchResults);

    // A first-level genre chosen shows the second level first; a new first level empties it.
    Focus(ViewGenreList);
    Frame().List->SetCurSel(1); // グルメ
    Press(KeyConfirm);
    WaitForTheSearch();
    EXPECT_EQ(Frame().ViewKind, ViewGenreList + 1);
    EXPECT_EQ(Frame().GenreNameLists[1].GetSize(), 3);
    Frame().List->SetCurSel(2); // カフェ
    Press(KeyNextControl);
    EXPECT_EQ(Frame().EditGenreCodes[1], CString(u"0115"));
    EXPECT_EQ(Frame().ViewKind, ViewGenreList + 2);
    WaitForTheSearch(); // no genres below カフェ: back on the second level
    Frame().EditGenreNames[2] = u"寿司";
    Frame().EditGenreCodes[2] = u"010101";
    Focus(ViewGenreList);
    Frame().List->SetCurSel(3); // 公共施設
    Press(KeyNextControl);
    WaitForTheSearch();
    EXPECT_EQ(Frame().EditGenreCodes[0], CString(u"03"));
    EXPECT_TRUE(Frame().EditGenreCodes[1].IsEmpty());
    EXPECT_TRUE(Frame().EditGenreNames[2].IsEmpty());
    EXPECT_TRUE(Frame().EditGenreCodes[2].IsEmpty());

    // Google: the group "すべて" searches at once, group 3 shows its types first.
    Frame().EditSearchType = 2;
    Frame().EditPlaceType = 4;
    Focus(ViewPlaceGroups);
    Frame().List->SetCurSel(3);
    Press(KeyConfirm);
    EXPECT_EQ(Frame().ViewKind, ViewPlaceTypes);
    EXPECT_EQ(Frame().EditPlaceType, 0) << "a new group starts at its first type";
    EXPECT_EQ(Frame().WebSession, nullptr);
    Focus(ViewPlaceGroups);
    Frame().List->SetCurSel(0);
    h.ClearTranscript();
    Press(KeyConfirm);
    WaitForTheSearch();
    EXPECT_TRUE(Said(Spoken(), "ネットワーク検索開始")) << "searching at once";
    EXPECT_EQ(Frame().KeywordSearchSetup.placeGroup, 0);
    EXPECT_EQ(Frame().KeywordSearchSetup.searchType, 2);
    EXPECT_EQ(Frame().ScreenId, ScreenKeywordSearchResults);
}

TEST_F(SearchScreensTest, TheLandmarkSearchOpensNationwideAndSearchesTheSavedRange)
{
    StartWith("[SS_SETTINGS]\nMANUAL_LANDMARK_SEARCH_RANGE=300\n");
    const GeoPosition far = Wgs(kAreaLat + 0.01, kAreaLon);
    Frame().UserLandmarks.Records.Add(UserPoi { -1, u"近くの印", u"", centre.latitude + 0.001, centre.longitude });
    Frame().UserLandmarks.Records.Add(UserPoi { -1, u"遠くの印", u"", far.latitude, far.longitude });
    h.ClearTranscript();
    OpenFromMain(15);
    EXPECT_TRUE(Said(Spoken(), "ランドマークを取得中"));
    ASSERT_EQ(Frame().ScreenId, ScreenLandmarkSearchResults);
    EXPECT_EQ(ResultNames().size(), 2u) << "nationwide";
    EXPECT_EQ(Frame().EditRange, 300);
    EXPECT_EQ(Frame().EditRangeOn, 0);

    // Key 14 is not taken here: no landmark form.
    Focus(ViewFacilityList);
    Press(14);
    EXPECT_EQ(Frame().ScreenId, ScreenLandmarkSearchResults);

    // The range search: within 300 m, the circle bit in the set-up, the range saved.
    Focus(ViewSearchKinds);
    Frame().List->SetCurSel(0);
    Press(KeyNextControl);
    EXPECT_EQ(Frame().ViewKind, ViewSearchRadius);
    Focus(ViewFindButton);
    h.ClearTranscript();
    Press(KeyConfirm);
    WaitForTheSearch();
    EXPECT_TRUE(Said(Spoken(), "検索開始"));
    EXPECT_EQ(Frame().ScreenId, ScreenLandmarkSearchResults);
    EXPECT_EQ(ResultNames(), std::vector<std::string> { "近くの印" });
    EXPECT_EQ(Frame().LandmarkSearchSetup.range, kSearchCircle | 300);
    EXPECT_NE(ReadSettings().find("MANUAL_LANDMARK_SEARCH_RANGE=300"), std::string::npos);

    // Its point actions: the route points; 14 stays with the control.
    EXPECT_TRUE(Said(Say({ 104 }), "目的地を近くの印に設定しました"));
    EXPECT_EQ(Frame().ViewKind, ViewFacilityList);
}

TEST_F(SearchScreensTest, ThePointActionsOnTheSelectedResult)
{
    StartWith();
    OpenFromMain(44);
    ASSERT_EQ(ResultNames().size(), 3u);

    // The stored line beyond the list: the last line of the order shown.
    Frame().EditSortType = 1;
    Frame().SelectedLine[1] = 99;
    Focus(ViewPointStartButton);
    EXPECT_TRUE(Said(Say({ KeyConfirm }), "出発地を北の店に設定しました"));
    EXPECT_EQ(Frame().RouteStart.name, CString(u"北の店"));
    EXPECT_EQ(Frame().ViewKind, ViewFacilityList) << "the home view";

    // The landmark button: the form of the selected result, saved, back on the list, which now
    // holds the landmark too; on its line the button says it is registered.
    Frame().SelectedLine[1] = 0;
    Focus(42);
    Press(KeyConfirm);
    ASSERT_EQ(Frame().ScreenId, ScreenLandmarkEdit);
    EXPECT_EQ(Frame().EditedLandmark.name, CString(u"南の食堂"));
    EXPECT_EQ(Frame().PreviousScreenId, ScreenNearSearchResults);
    Press(KeyConfirm);
    EXPECT_EQ(Frame().ScreenId, ScreenNearSearchResults);
    EXPECT_EQ(Frame().ViewKind, ViewFacilityList);
    ASSERT_EQ(Frame().UserLandmarks.Records.GetSize(), 1);
    ASSERT_EQ(ResultNames().size(), 4u);
    int landmarkLine = -1;
    for (int line = 0; line < Frame().ResultLinesByDistance.GetSize(); ++line)
        if (Frame().ResultList[Frame().ResultLinesByDistance[line].index].landmarkIndex == 0) landmarkLine = line;
    ASSERT_GE(landmarkLine, 0);
    Frame().SelectedLine[1] = landmarkLine;
    Focus(ViewFacilityList);
    EXPECT_TRUE(Said(Say({ 14 }), "登録済みのランドマークです"));
    EXPECT_EQ(Frame().ViewKind, ViewFacilityList);
    EXPECT_EQ(Frame().ScreenId, ScreenNearSearchResults);
    Frame().SelectedLine[1] = 0;
    for (int line = 0; line < 2; ++line)
        if (Frame().ResultList[Frame().ResultLinesByDistance[line].index].landmarkIndex == -1)
            Frame().SelectedLine[1] = line;
    ASSERT_EQ(Frame().ResultList[Frame().ResultLinesByDistance[Frame().SelectedLine[1]].index].name,
        CString(u"南の食堂"));
    const int southLine = Frame().SelectedLine[1];

    // The detail of a result without one: its address asked for, kept after the close.
    Focus(ViewFacilityList);
    Press(KeyConfirm);
    WaitForTheSearch();
    EXPECT_EQ(Frame().ViewKind, ViewDetail);
    EXPECT_EQ(Frame().DetailText, CString(u"画面県検索市中町１丁目２－３"));
    Press(KeyExit);
    EXPECT_EQ(Frame().ViewKind, ViewFacilityList);
    EXPECT_EQ(Frame().ResultList[Frame().ResultLinesByDistance[southLine].index].detail,
        CString(u"画面県検索市中町１丁目２－３"));
    EXPECT_EQ(Frame().ScreenId, ScreenNearSearchResults);

    // The map: the places in distance order, centred on the selected one (the east office),
    // the marker where the search was made.
    Frame().SelectedLine[1] = 2;
    const PlacePoint east = Frame().ResultList[Frame().ResultLinesByDistance[2].index];
    Focus(ViewFacilityList);
    Press(43);
    ASSERT_EQ(Frame().ScreenId, ScreenPointMap);
    const CArray<NamedPoint>& layer = Frame().ChosenPointMap.ResultLayer;
    std::vector<std::string> shown;
    for (const NamedPoint& point : layer)
        shown.push_back(Utf8(point.name));
    EXPECT_EQ(shown, (std::vector<std::string> { "南の食堂", "南の食堂", "東の役所", "北の店" }));
    EXPECT_EQ(Frame().ChosenPointMap.CentreLatitude, east.latitude);
    EXPECT_EQ(Frame().ChosenPointMap.CentreLongitude, east.longitude);
    EXPECT_EQ(Frame().ChosenPointMap.MarkerLatitude, Frame().ResultCentre.latitude);
    EXPECT_EQ(Frame().ChosenPointMap.MarkerLongitude, Frame().ResultCentre.longitude);
    EXPECT_EQ(Frame().MapReturnScreen, ScreenNearSearchResults);
    EXPECT_EQ(Frame().SelectedResult, Frame().ResultLinesByDistance[2].index);
}

TEST_F(SearchScreensTest, ThePointActionsOnAnEmptyList)
{
    StartWith();
    Frame().ScreenId = ScreenKeywordSearchResults;
    Frame().ResultList.RemoveAll();
    Frame().ResultLinesByDirection.RemoveAll();
    Frame().ResultLinesByDistance.RemoveAll();
    Focus(ViewFacilityList);
    Say({ 104, 38, 228, 40 });
    EXPECT_EQ(Beeps(), 4);
    Say({ 43, KeyConfirm });
    EXPECT_EQ(Beeps(), 0) << "the map and the detail do nothing";
    EXPECT_EQ(Frame().ScreenId, ScreenKeywordSearchResults);
    EXPECT_EQ(Frame().RunningSearchJob, nullptr);

    Frame().VirtualMode = 2;
    EXPECT_TRUE(Said(Say({ 40 }), "仮想散歩中は設定できません"));
    Frame().VirtualMode = 3;
    EXPECT_TRUE(Said(Say({ 40 }), "仮想ルート案内中は設定できません"));
    Frame().VirtualMode = 0;
    for (int i = 0; i < 500; ++i)
        Frame().UserLandmarks.Records.Add(UserPoi { -1, u"印", u"", 35.0, 135.0 });
    EXPECT_TRUE(Said(Say({ 14 }), "登録最大件数500件に達しているため登録できません"));
    EXPECT_EQ(Beeps(), 0);
}

} // namespace

} // namespace compass::test
