// The answers of the local search in the window: the address half for each asking command, the
// places with the landmarks merged, the result limit and lines; the automatic search with its
// step, the changed address levels, the facility radar and its two logs.
#include "CompassTestSupport.h"
#include "FacilityRadar.h"
#include "LocalSearchJob.h"
#include "SearchMapsSupport.h"

#include "codepage.h"
#include "tivbuildpath.h"
#include "winfile.h"
#include "ProgramFilePath.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <cctype>
#include <sstream>
#include <string>
#include <vector>

namespace compass::test {

namespace {

// The test area in the Tokyo datum, and milliseconds of arc of it.
constexpr double kAreaLat = 35.2;
constexpr double kAreaLon = 135.3;
// The same place as kAreaLat and kAreaLon, since a degree has 3600000 ms of arc: 35.2 * 3600000 =
// 126720000. Change both forms together, or the spots and the addresses drift apart.
constexpr int32_t kAreaLatMs = 126720000;
constexpr int32_t kAreaLonMs = 487080000;
// One more than the limit of 100 that the limit test sets first, so that limit is exceeded by a
// single office and a limit of 101 is just met.
constexpr int kOffices = 101;

const CString kArea = u"\\flashdisk\\resultsarea";

// Three addresses (digit levels joined with a hyphen, a "番" level, a "＊" in a name), 101
// offices by the centre, a shop, and a place of every category far away.
void BuildArea()
{
    std::vector<spotbuild::SpotRecord> spots;
    // The far places lie 1200000 ms, a third of a degree, north of the centre. One of them shares
    // code 1 with the offices, so a count of exactly kOffices also shows that the search circle
    // leaves it out.
    for (int code = 1; code <= 63; ++code)
        if (spotbuild::SlotOfCode(code) >= 0)
            spots.push_back(Spot(code, kAreaLatMs + 1200000, kAreaLonMs, u"遠方"));
    // Ten rows northwards in columns going east, 100 ms apart. Office 0 is exactly at the centre,
    // office 25 is 500 ms north and 200 ms east, and office 100 starts an eleventh column.
    for (int i = 0; i < kOffices; ++i)
        spots.push_back(Spot(1, kAreaLatMs + (i % 10) * 100, kAreaLonMs + (i / 10) * 100, u"役所"));
    // 3000 ms is about 90 m north, clear of the office grid, which reaches only 900 ms north.
    spots.push_back(Spot(34, kAreaLatMs + 3000, kAreaLonMs, u"北の店"));
    const std::vector<geodexbuild::AddressRow> addresses = {
        Address({ u"試験県", u"結果市", u"本町", u"１丁目", u"３", u"１２" }, kAreaLat, kAreaLon),
        Address({ u"試験県", u"結果市", u"本町", u"２丁目", u"３番", u"１２" }, kAreaLat + 0.005, kAreaLon),
        Address({ u"試験県", u"結果市", u"新町＊", u"", u"", u"" }, kAreaLat + 0.01, kAreaLon),
    };
    BuildMaps(kArea, addresses, spots);
}

// The point metres away from p towards bearing (degrees clockwise from north), measured with
// the engine's own distance.
GeoPosition Moved(const GeoPosition& p, double metres, double bearing)
{
    // The engine's distance over a small step gives metres per degree for each axis, and the
    // offset is then scaled linearly. This suits the short distances used here but is not exact,
    // so tests of a precise limit adjust the result against NVE_GetGeoDistance.
    const double step = 1e-4;
    const double perLat = NVE_GetGeoDistance(p.latitude, p.longitude, p.latitude + step, p.longitude) / step;
    const double perLon = NVE_GetGeoDistance(p.latitude, p.longitude, p.latitude, p.longitude + step) / step;
    const double rad = bearing * M_PI / 180.0;
    return { p.latitude + metres * std::cos(rad) / perLat, p.longitude + metres * std::sin(rad) / perLon };
}

// Each reading of the clock "YYYY/MM/DD hh:mm:ss" masked.
std::string MaskedTimes(std::string text)
{
    const std::string mask = "YYYY/MM/DD hh:mm:ss";
    // The sum on the left avoids an unsigned underflow when the text is shorter than the mask. A
    // letter of the mask accepts any digit and the other characters must match themselves.
    for (std::size_t at = 0; at + mask.size() <= text.size(); ++at) {
        bool time = true;
        for (std::size_t i = 0; i < mask.size() && time; ++i) {
            const char c = text[at + i];
            const char m = mask[i];
            time = std::isalpha(static_cast<unsigned char>(m)) ? std::isdigit(static_cast<unsigned char>(c)) != 0
                                                                : c == m;
        }
        // The replacement has the same length, so later offsets stay valid, and its letters are no
        // digits, so a masked time does not match again.
        if (time) text.replace(at, mask.size(), mask);
    }
    return text;
}

std::string Decoded(const std::string& path)
{
    // Read as binary so that line endings take part in the comparison. The log is decoded from
    // Shift JIS and returned as UTF-8, the form in which the golden text is compared.
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string text = WideToMb(MbToWide(bytes.str(), CP_SJIS), CP_UTF8);
    return MaskedTimes(text);
}

std::string Golden(const char* name)
{
    // A file that cannot be opened yields an empty string, so the comparison fails for a log with
    // any content.
    std::ifstream in(tiv_build_path("COMPASS_RESULTS_DATA") + std::string("/") + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs searches in the real window against the area built above. The maps are written once per
// test suite, and fixtures derived from this one inherit that step. Each test starts with the
// area's folder active, full addresses from level 0 and a heading of 0, so that directions can be
// read as bearings from north.
class SearchResultsTest : public CompassTest {
protected:
    static void SetUpTestSuite() { BuildArea(); }

    void SetUp() override
    {
        CompassTest::SetUp();
        Start();
        Quiet();
        centre = Wgs(kAreaLat, kAreaLon);
        Frame().ActiveMapsFolder = kArea;
        Frame().AddressDisplayLevel = 0;
        Frame().CurrentNavData.TrueHeading = 0;
    }

    // Selects every category with -1 and leaves the limit and the keyword at their defaults; tests
    // that need others change the returned copy.
    SearchCondition Condition(int32_t requestCode, const GeoPosition& at) const
    {
        SearchCondition c;
        c.latitude = at.latitude;
        c.longitude = at.longitude;
        c.range = kSearchCircle | 60;
        c.categoryBits = -1;
        c.requestCode = requestCode;
        return c;
    }

    // A user's search run to its end; what it said.
    std::vector<std::string> Ask(int flags, const SearchCondition& c, const CString& folder = kArea)
    {
        // Cleared first, so the returned lines belong to this search alone. The job must exist
        // right after the start, which means that even searches ending in an error message are
        // expected to run as a job.
        h.ClearTranscript();
        Frame().StartFacilitySearch(1, flags, c, folder);
        EXPECT_NE(Frame().RunningSearchJob, nullptr);
        WaitForTheJob();
        return Spoken();
    }

    void WaitForTheJob()
    {
        // The job is over when the window drops its pointer. A timeout is recorded as a failure
        // but does not stop the test, so the checks after it may fail as well.
        EXPECT_TRUE(h.WaitUntil([this] { return Frame().RunningSearchJob == nullptr; }, 20000));
        h.Pump();
    }

    // Looks for the text within a single spoken item; a phrase split over two items is not found.
    // An empty text would match any item, so callers skip the check instead.
    static bool Said(const std::vector<std::string>& spoken, const std::string& text)
    {
        for (const std::string& s : spoken)
            if (s.find(text) != std::string::npos) return true;
        return false;
    }

    GeoPosition centre;
};

// Each row runs one address search and checks the speech, the current point and the route start.
// Codes 126, 292 and 364 ask for a point near the position: a found address gets 付近 added, and
// without one the coordinates become the name. The other codes leave the point empty when nothing
// is found.
TEST_F(SearchResultsTest, TheAddressHalfByRequestCodeAndAnswer)
{
    const GeoPosition second = Wgs(kAreaLat + 0.005, kAreaLon);
    struct Case {
        const char* what;
        int32_t code;
        GeoPosition at;
        CString folder;
        // An empty text means that speech is not checked for the row, not that silence is
        // required.
        const char* said; // a text that must have been spoken, or empty
        CString name;
        CString detail;
        bool startSet;
    };
    const GeoPosition nowhere { 40.0, 140.0 };
    const CString none = u"\\flashdisk\\noindex";
    const Case cases[] = {
        { "detail view, digits joined with a hyphen", 0, centre, kArea, "", u"試験県結果市本町１丁目３－１２",
            u"試験県結果市本町１丁目３－１２", false },
        { "said aloud, a 番 level joined directly", 36, second, kArea, "試験県結果市本町２丁目３番１２",
            u"試験県結果市本町２丁目３番１２", u"試験県結果市本町２丁目３番１２", false },
        { "the screen shows it", 52, centre, kArea, "", u"試験県結果市本町１丁目３－１２",
            u"試験県結果市本町１丁目３－１２", false },
        { "nearby point", 126, centre, kArea, "", u"試験県結果市本町１丁目３－１２付近",
            u"試験県結果市本町１丁目３－１２付近", false },
        { "start point", 292, centre, kArea, "出発地を試験県結果市本町１丁目３－１２付近に設定しました",
            u"試験県結果市本町１丁目３－１２付近", u"試験県結果市本町１丁目３－１２付近", true },
        { "not found", 52, nowhere, kArea, "住所データが見つかりませんでした", u"", u"", false },
        { "not found, nearby point", 126, nowhere, kArea, "住所データが見つかりませんでした",
            u"40.000000,140.000000", u"40.000000,140.000000", false },
        { "index error, start point", 364, nowhere, none, "検索エラー：フォルダ位置等を確認してください",
            u"40.000000,140.000000", u"40.000000,140.000000", true },
        { "index error", 0, centre, none, "検索エラー：フォルダ位置等を確認してください", u"", u"", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both points are emptied for each row, because several rows expect an empty name and a
        // value left by the row before would hide or fake a result.
        Frame().CurrentPoint.Clear();
        Frame().RouteStart.Clear();
        Frame().ViewKind = ViewMainStatus;
        const std::vector<std::string> spoken = Ask(kSearchAddress, Condition(c.code, c.at), c.folder);
        if (*c.said) {
            EXPECT_TRUE(Said(spoken, c.said)) << c.said;
        }
        EXPECT_EQ(Frame().CurrentPoint.name, c.name);
        EXPECT_EQ(Frame().CurrentPoint.detail, c.detail);
        EXPECT_EQ(Frame().RouteStart.name, c.startSet ? c.name : CString());
        // Only an address found with code 0 opens the detail view. The row with code 0 and no
        // index is excluded by its folder.
        if (c.code == 0 && c.folder == kArea) {
            EXPECT_EQ(Frame().ViewKind, ViewDetail);
            EXPECT_EQ(Frame().DetailText, c.detail);
            EXPECT_EQ(Frame().DetailReturnView, ViewMainStatus);
        }
        // These requests keep the position asked for, not that of the address found. The
        // comparison is exact, so the value must come through the search unchanged.
        if (c.code == 126 || c.code == 292) {
            EXPECT_EQ(Frame().CurrentPoint.latitude, c.at.latitude) << "the point searched";
        }
    }
    EXPECT_NE(Frame().RouteStartKeep, 0) << "the start has its keep point";

    // Level 2 drops 試験県 and 結果市, levels 0 and 1, from the short name; the detail still has every
    // level.
    Frame().AddressDisplayLevel = 2;
    Ask(kSearchAddress, Condition(52, Wgs(kAreaLat + 0.01, kAreaLon)));
    EXPECT_EQ(Frame().CurrentPoint.name, CString(u"新町")) << "from level 2, the ＊ removed";
    EXPECT_EQ(Frame().CurrentPoint.detail, CString(u"試験県結果市新町"));
}

// The form with id 7 is a stored landmark and must ignore the answer, while a default form has id
// -1 and takes it. The description goes into the original copy too, so the two agree after the
// search has filled them in.
TEST_F(SearchResultsTest, TheLandmarkFormTakesAnAnswerOnlyWhenNew)
{
    Frame().ScreenId = ScreenLandmarkEdit;
    Frame().EditedLandmark = LandmarkForm { u"家", u"", u"1", u"2", 7 };
    Ask(kSearchAddress, Condition(52, centre));
    EXPECT_EQ(Frame().EditedLandmark.name, CString(u"家")) << "a stored landmark keeps its edits";
    Frame().EditedLandmark = LandmarkForm {};
    Ask(kSearchAddress, Condition(52, centre));
    EXPECT_EQ(Frame().EditedLandmark.name, CString(u"試験県結果市本町１丁目３－１２"));
    EXPECT_EQ(Frame().EditedLandmarkOriginal.description, Frame().EditedLandmark.description);
    EXPECT_EQ(Frame().EditedLandmark.landmarkId, -1);
    Frame().ScreenId = ScreenMain;
}

// A landmark merges with a spot only when it is less than 1 m away. At 0.9 m one place is listed,
// with the landmark's index and description; at 1.0 m there are two, and the first is the plain
// spot with index -1 and no detail.
TEST_F(SearchResultsTest, LandmarksMergeWithHitsOfTheirNameWithinAMetre)
{
    const GeoPosition shop = Wgs((kAreaLatMs + 3000) / 3600000.0, kAreaLon);
    struct Case {
        double metres;
        int listed;
        const char* detail; // of the first line's place
    };
    const Case cases[] = { { 0.9, 1, "店の説明" }, { 1.0, 2, "" } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.metres);
        GeoPosition at = Moved(shop, c.metres, 0);
        // Moved is approximate and may land a hair under a metre, which would merge the two. The
        // latitude is raised in steps of about 0.1 mm until the engine itself measures at least
        // 1.0.
        if (c.metres == 1.0)
            while (NVE_GetGeoDistance(shop.latitude, shop.longitude, at.latitude, at.longitude) < 1.0)
                at.latitude += 1e-9;
        Frame().UserLandmarks.Records.RemoveAll();
        Frame().UserLandmarks.Records.Add(UserPoi { 1, u"北の店", u"店の説明", at.latitude, at.longitude });
        SearchCondition search = Condition(0, shop);
        search.range = kSearchCircle | 20;
        search.categoryBits = -1 | kLandmarkCategory;
        // Of the names in the area only the shop's contains 店, so offices cannot add to the count.
        search.keyword = u"店";
        Ask(kSearchSpots, search);
        ASSERT_EQ(Frame().ResultList.GetSize(), c.listed);
        EXPECT_EQ(Frame().ResultList[0].landmarkIndex, c.listed == 1 ? 0 : -1);
        EXPECT_EQ(Frame().ResultList[0].detail, CString(MbToWide(c.detail, CP_UTF8)));
        EXPECT_EQ(Frame().ResultLinesByDistance[0].text, CString(u"北の店：現在地")) << "under a metre";
    }
    Frame().UserLandmarks.Records.RemoveAll();
}

// With 101 offices a limit of 100 gives no partial list: the result stays empty and the view goes
// to the radius field. A limit equal to the count is accepted. The same results are then read
// through both line lists, whose lines refer back to ResultList by index.
TEST_F(SearchResultsTest, TheLimitAndTheLineOrders)
{
    SearchCondition search = Condition(0, centre);
    search.categoryBits = 1;
    search.limit = 100;
    const std::vector<std::string> spoken = Ask(kSearchSpots, search);
    EXPECT_TRUE(Said(spoken, "検索結果が100件を超えています"));
    EXPECT_TRUE(Said(spoken, "条件を絞り込んでください"));
    EXPECT_EQ(Frame().ViewKind, ViewSearchRadius);
    EXPECT_TRUE(Frame().ResultList.IsEmpty());

    search.limit = 101;
    Ask(kSearchSpots, search);
    ASSERT_EQ(Frame().ResultList.GetSize(), kOffices);
    ASSERT_EQ(Frame().ResultLinesByDirection.GetSize(), kOffices);
    // The offices form a grid north-east of the centre: sorted by angle off the heading and by
    // distance, ties in list order.
    const auto angle = [&](const ResultLine& line) {
        const PlacePoint& p = Frame().ResultList[line.index];
        const int rel = NVE_GetGeoDir(centre.latitude, centre.longitude, p.latitude, p.longitude);
        // Directions are in hundredths of a degree. Folding them at 18000 gives the angle off the
        // heading whichever side it is on: 35000 becomes 1000, the same as 1000 on the right. No
        // heading is subtracted because the fixture sets it to 0.
        return rel <= 18000 ? rel : 36000 - rel;
    };
    for (INT_PTR i = 1; i < kOffices; ++i) {
        const ResultLine& a = Frame().ResultLinesByDirection[i - 1];
        const ResultLine& b = Frame().ResultLinesByDirection[i];
        ASSERT_LE(angle(a), angle(b));
        // Offices on one bearing, such as those due north of the centre, have equal angles. The
        // index check for them fails if the sort does not keep the list order.
        if (angle(a) == angle(b)) {
            EXPECT_LT(a.index, b.index) << "equal angles keep the list order";
        }
    }
    bool here = false;
    for (const ResultLine& line : Frame().ResultLinesByDistance)
        here = here || line.text == u"役所：現在地";
    EXPECT_TRUE(here) << "the office at the centre";

    search.keyword = u"該当なし";
    EXPECT_TRUE(Said(Ask(kSearchSpots, search), "該当する施設が見つかりませんでした"));
    // A range of 0 means the whole country, which needs a keyword. Ask still expects a job to
    // start, so the refusal comes as the answer of a search.
    search.range = 0;
    search.keyword.Empty();
    EXPECT_TRUE(Said(Ask(kSearchSpots, search), "全国から検索する場合はキーワードを入力してください"));
}

// Follows the automatic search from a place with no data, through a repeat at the same place, to
// the distance that triggers the next one. The order matters: each part relies on the last search
// position left by the part before.
TEST_F(SearchResultsTest, TheAutomaticSearchStepAndItsAnswer)
{
    // A marker entry: if it is still alone in the list after the first search, an empty answer has
    // not replaced the list.
    PlacePoint kept;
    kept.name = u"前の施設";
    Frame().RadarList.RemoveAll();
    Frame().RadarList.Add(kept);

    // Far from every spot and address: nothing changes, nothing is said.
    const GeoPosition nowhere { 40.0, 140.0 };
    Frame().AutoSearchIfMoved(nowhere.latitude, nowhere.longitude);
    ASSERT_NE(Frame().RunningSearchJob, nullptr) << "the first position searches";
    WaitForTheJob();
    ASSERT_EQ(Frame().RadarList.GetSize(), 1) << "no spots keep the radar list";
    EXPECT_EQ(Frame().LastAutoSearchPosition.latitude, 0.0) << "no address: not moved";
    EXPECT_TRUE(Spoken().empty());

    // The radar's state is carried over to the same place found again.
    Frame().AutoSearchIfMoved(centre.latitude, centre.longitude);
    WaitForTheJob();
    ASSERT_GT(Frame().RadarList.GetSize(), 1);
    EXPECT_EQ(Frame().LastAutoSearchPosition.latitude, centre.latitude);
    EXPECT_EQ(Frame().CurrentAddressParts[4], CString(u"３"));
    // Radar state is set by hand here, then the same area is searched again. The flags can be
    // found on the new first entry only if they were carried over from the old list.
    Frame().RadarList[0].radarLevel = 4;
    Frame().RadarList[0].radarMaxLevel = 4;
    Frame().RadarList[0].announceFlags = 0x40;
    const PlacePoint first = Frame().RadarList[0];
    // Without this reset the centre would count as not moved and no second search would start.
    Frame().LastAutoSearchPosition = {};
    Frame().AutoSearchIfMoved(centre.latitude, centre.longitude);
    WaitForTheJob();
    EXPECT_EQ(Frame().RadarList[0].name, first.name);
    EXPECT_EQ(Frame().RadarList[0].announceFlags, 0x40);

    // The 50 m step, measured with the engine's distance.
    double low = 0;
    double high = 2e-3;
    // Bisection keeps low at 50 m or less and high above it, starting from 0 and roughly 220 m.
    // Sixty halvings shrink the gap to the limits of a double, so low ends as the largest offset
    // that the engine still measures as no more than 50.0 m.
    for (int i = 0; i < 60; ++i) {
        const double mid = (low + high) / 2;
        (NVE_GetGeoDistance(centre.latitude, centre.longitude, centre.latitude + mid, centre.longitude) <= 50.0
                ? low
                : high)
            = mid;
    }
    Frame().AutoSearchIfMoved(centre.latitude + low, centre.longitude);
    // Checked without waiting, since a search that starts sets the pointer at once. The last
    // search position is still the centre, so the next move is measured from there too.
    EXPECT_EQ(Frame().RunningSearchJob, nullptr) << "50.0 m does not search";
    const GeoPosition further = Moved(centre, 50.1, 0);
    Frame().AutoSearchIfMoved(further.latitude, further.longitude);
    EXPECT_NE(Frame().RunningSearchJob, nullptr) << "50.1 m does";
    WaitForTheJob();
}

// The text runs from the highest changed level down to level 3. With level 2 changed it is 町丁目;
// with only level 4 changed it is empty; with all set it starts at level 0 and gives 県市町丁目, though
// nothing differs.
TEST_F(SearchResultsTest, TheChangedAddressLevels)
{
    CMainFrame& f = Frame();
    const CString now[6] = { u"県", u"市", u"町", u"丁目", u"1", u"2" };
    struct Case {
        const char* what;
        int all;
        int changedLevel; // -1 none
        const char16_t* text;
    };
    const Case cases[] = {
        { "nothing changed", 0, -1, u"" },
        { "level 2 changed", 0, 2, u"町丁目" },
        { "a change below level 3 is not told", 0, 4, u"" },
        { "the first after switching on", 1, -1, u"県市町丁目" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < 6; ++i) {
            f.CurrentAddressParts[i] = now[i];
            f.AnnouncedAddressParts[i] = now[i];
        }
        // Both arrays start equal, so this one entry is the only difference. The call must also
        // bring the announced levels up to date, which the last check of the loop sees when 前 has
        // become 町 again.
        if (c.changedLevel >= 0) f.AnnouncedAddressParts[c.changedLevel] = u"前";
        CString text;
        f.GetChangedAddressText(text, c.all);
        EXPECT_EQ(text, CString(c.text));
        EXPECT_EQ(f.AnnouncedAddressParts[2], CString(u"町"));
    }
}

// A level begins within its on range and, once held, lasts to the wider off range, so a place near
// a limit does not flicker. At 11 m a new place has level 2, but one that had level 4 keeps it up
// to 12 m and falls to 2 at 12.5 m.
TEST(SearchResultsRadar, TheLevelByDistanceDirectionAndOldLevel)
{
    const int32_t on[3] = { 10, 32, 54 };
    const int32_t off[3] = { 12, 34, 56 };
    struct Case {
        double d;
        // Hundredths of a degree clockwise from the heading. Within 32 m, 7500 to 10500 on the
        // right is the side, level 3, and the left mirrors it. A place already at level 3 keeps it
        // from 4500 to 13500. Places further behind get 0, unless they are within the nearest
        // range, where direction does not count: 10 m at 18000 is still level 4.
        int rel;
        int old;
        // With 0 the graded ranges are not used: anything within the outer on range of 54 m has
        // level 4. Between 54 and 56 m a place that had level 4 falls to 1, and a new one gets 0.
        int use;
        int level;
    };
    const Case cases[] = {
        { 10, 0, 0, 1, 4 }, { 11, 0, 0, 1, 2 }, { 11, 0, 4, 1, 4 }, { 12, 0, 4, 1, 4 }, { 12.5, 0, 4, 1, 2 },
        { 32, 0, 0, 1, 2 }, { 33, 0, 0, 1, 1 }, { 33, 0, 2, 1, 2 }, { 34, 0, 2, 1, 2 }, { 35, 0, 2, 1, 1 },
        { 54, 0, 0, 1, 1 }, { 55, 0, 0, 1, 0 }, { 55, 0, 1, 1, 1 }, { 56, 0, 1, 1, 1 }, { 57, 0, 1, 1, 0 },
        { 20, 9000, 0, 1, 3 }, { 20, 27000, 0, 1, 3 }, { 20, 7500, 0, 1, 3 }, { 20, 7499, 0, 1, 2 },
        { 20, 10500, 0, 1, 3 }, { 20, 10501, 0, 1, 0 }, { 20, 25501, 0, 1, 3 }, { 20, 25500, 0, 1, 0 },
        { 20, 28501, 0, 1, 2 }, { 20, 5000, 0, 1, 2 }, { 20, 5000, 3, 1, 3 }, { 20, 4499, 3, 1, 2 },
        { 20, 13500, 3, 1, 3 }, { 20, 13501, 3, 1, 0 }, { 20, 22500, 3, 1, 0 }, { 20, 22501, 3, 1, 3 },
        { 40, 18000, 0, 1, 0 }, { 10, 18000, 0, 1, 4 }, { 54, 9000, 0, 0, 4 }, { 55, 0, 0, 0, 0 },
        { 55, 0, 4, 0, 1 }, { 57, 0, 4, 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.d << " m, rel " << c.rel << ", old " << c.old << ", use " << c.use);
        EXPECT_EQ(RadarLevel(c.d, c.rel, c.old, c.use, on, off), c.level);
    }
}

// Drives the radar with the ranges of the level table above and an empty list, so that an index in
// a test is the order of adding. The walker stays at the centre facing north; the tests move the
// places instead.
class FacilityRadarTest : public SearchResultsTest {
protected:
    void SetUp() override
    {
        SearchResultsTest::SetUp();
        CMainFrame& f = Frame();
        f.WalkerMapUse = 1;
        const int32_t on[3] = { 10, 32, 54 };
        const int32_t off[3] = { 12, 34, 56 };
        std::copy(on, on + 3, f.RadarOnRange);
        std::copy(off, off + 3, f.RadarOffRange);
        f.VirtualMode = 0;
        f.RadarList.RemoveAll();
    }

    void TearDown() override
    {
        // Set back before the base class closes down, because some tests leave the virtual mode
        // changed when they end early.
        Frame().VirtualMode = 0;
        SearchResultsTest::TearDown();
    }

    // Only the name and the position are filled in; levels and flags keep their defaults, as for a
    // place not yet met by the radar.
    void Add(const char16_t* name, double metres, double bearing)
    {
        PlacePoint place;
        place.name = name;
        const GeoPosition at = Moved(centre, metres, bearing);
        place.latitude = at.latitude;
        place.longitude = at.longitude;
        Frame().RadarList.Add(place);
    }

    // An empty result means that there is nothing new to tell. The levels and flags stay in
    // RadarList between calls, so two equal calls in a row usually differ in their text. A
    // firstRun of 1 repeats what was already told.
    CString Update(int firstRun = 0)
    {
        CString text;
        Frame().UpdateFacilityRadar(text, centre.latitude, centre.longitude, 0, Frame().RadarList, firstRun);
        return text;
    }

    // Changes the position alone, so the entry keeps its level and flags and the radar sees the
    // same place at a new distance.
    void MoveTo(int index, double metres, double bearing)
    {
        const GeoPosition at = Moved(centre, metres, bearing);
        Frame().RadarList[index].latitude = at.latitude;
        Frame().RadarList[index].longitude = at.longitude;
    }
};

// Both places are on the right, where one at a time is chosen. 甲 at 30 m holds the choice against
// 乙 at 29 m and loses it at 27 m, when 乙 is at least 2 m nearer. The choice shows in the lowest
// flag bit: 甲 goes from 0x31 to 0x30 as 乙 gets 0x31.
TEST_F(FacilityRadarTest, TheSideKeepsItsChoiceWithinTwoMetres)
{
    Add(u"甲", 30.4, 90);
    EXPECT_EQ(Update(), CString(u"甲　右 30m　"));
    EXPECT_EQ(Frame().RadarList[0].announceFlags, 0x31);
    Add(u"乙", 29.4, 80);
    EXPECT_EQ(Update(), CString()) << "29 m is not 2 m nearer than 30 m";
    MoveTo(1, 27.4, 80);
    EXPECT_EQ(Update(), CString(u"乙　右 27m　"));
    EXPECT_EQ(Frame().RadarList[0].announceFlags, 0x30);
    EXPECT_EQ(Frame().RadarList[1].announceFlags, 0x31);
    EXPECT_EQ(Update(), CString());
    EXPECT_EQ(Update(1), CString(u"乙　右 27m　")) << "switched on: told again";
    // 60 m is past the outer off range of 56 m, so the level falls to 0 and the flags and highest
    // level are cleared with it. Coming back, the place counts as new.
    MoveTo(1, 60, 80);
    Update();
    EXPECT_EQ(Frame().RadarList[1].radarLevel, 0);
    EXPECT_EQ(Frame().RadarList[1].announceFlags, 0) << "out of the radar, forgotten";
    EXPECT_EQ(Frame().RadarList[1].radarMaxLevel, 0);
}

TEST_F(FacilityRadarTest, TheTextsInTheirOrderAndTheVirtualModes)
{
    // The places are added in an order other than the spoken one. Their levels are 1, 3, 3 and 4,
    // and the text has level 4 first, then the right side and the left; 戊 at level 1 is left out.
    Add(u"戊", 40.4, 0);
    Add(u"丁", 20.4, 270);
    Add(u"甲", 20.4, 90);
    Add(u"丙", 0.5, 0);
    EXPECT_EQ(Update(), CString(u"現在地　丙　甲　右 20m　丁　左 20m　")) << "a level 4 holds back level 1";
    EXPECT_EQ(Update(), CString());

    struct Case {
        int virtualMode;
        const char16_t* text;
    };
    // The same two places are told in mode 0 and passed over in silence in modes 1 and 3.
    const Case cases[] = { { 0, u"近　前方 20m　" }, { 1, u"" }, { 3, u"" } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.virtualMode);
        Frame().RadarList.RemoveAll();
        Add(u"近", 20.4, 0);
        Add(u"遠", 40.4, 10);
        Frame().VirtualMode = c.virtualMode;
        EXPECT_EQ(Update(), CString(c.text)) << "the highest level 2 holds back level 1";
    }
    // The far place alone is now told, which shows that it was held back before by the nearer one
    // and not by its own distance or bearing.
    Frame().RadarList.RemoveAll();
    Add(u"遠", 40.4, 10);
    Frame().VirtualMode = 0;
    EXPECT_EQ(Update(), CString(u"遠　前方 40m　"));
    EXPECT_EQ(Update(), CString());

    // Without the walker map both places are within 54 m and so have level 4, and neither holds
    // back the other. They are still told with side and distance, since only the place at the
    // walker's position is called 現在地.
    Frame().WalkerMapUse = 0;
    Frame().RadarList.RemoveAll();
    Add(u"横", 20.4, 90);
    Add(u"先", 50.4, 0);
    EXPECT_EQ(Update(), CString(u"横　右 20m　先　前方 50m　")) << "without the walker map: level 4 only";
}

TEST_F(FacilityRadarTest, BothLogsAgainstTheirGoldenFiles)
{
    const CString folder = GetRunningProgramFolder() + u"\\RaderLog";
    // The result is ignored, as the folder may already exist.
    CreateDirectoryW(folder, nullptr);
    Frame().OpenRadarLog();
    // The comma and the double quotes in the names are characters that a comma-separated log has
    // to treat specially; the golden files fix how they are written.
    Add(u"店,本館", 0.5, 0);
    Add(u"右の\"館\"", 20.4, 90);
    Update();
    Frame().WriteAutoSearchLog(Frame().RadarList);
    EXPECT_EQ(Decoded(DevicePathToHost(std::u16string(Frame().RadarLogPath.str()))), Golden("radar_log.golden"));
    EXPECT_EQ(Decoded(DevicePathToHost(std::u16string(Frame().AutoSearchLogPath.str()))),
        Golden("autosearch_log.golden"));
    // Find gives -1 when the text is missing and 0 when it is at the very start, so a result above
    // 0 also requires a folder in front. The date in the file name is not masked and depends on
    // the test's clock.
    EXPECT_GT(Frame().RadarLogPath.Find(u"\\RaderLog\\RaderLog_20260401_"), 0) << "named from the local time";
    EXPECT_GT(Frame().AutoSearchLogPath.Find(u"\\RaderLog\\autoest_20260401_"), 0);
    // The checks above do not end the test when they fail, so the folder is removed in that case
    // as well and the next run starts with new logs.
    std::filesystem::remove_all(DevicePathToHost(std::u16string(folder.str())));
}

// Works the address screens by keys and menu commands over the same area, and adds only the way
// into the full address screen.
class AddressScreensTest : public SearchResultsTest {
protected:

    // Enters by command 30 from the main status view, then sets the text directly instead of
    // typing it. RefreshScreen has to follow, so that the control shows the new text before a key
    // is pressed.
    void OpenFullAddress(const char16_t* text)
    {
        Frame().ScreenId = ScreenMain;
        Frame().ViewKind = ViewMainStatus;
        Press(30);
        ASSERT_EQ(Frame().ScreenId, ScreenFullAddress);
        Frame().FullAddressText = text;
        Frame().RefreshScreen();
    }
};

// The typed name has no ＊ but finds 新町＊, and the mark is left out of the detail. The answer is
// read right after the key press, with no wait for a job. A search that fails must leave the field
// in focus and clear the position.
TEST_F(AddressScreensTest, TheFullAddressSearch)
{
    OpenFullAddress(u"試験県結果市新町");
    EXPECT_TRUE(Said(Say({ KeyConfirm }), "検索中"));
    EXPECT_EQ(Frame().CurrentPoint.detail, CString(u"試験県結果市新町")) << "found with the trailing ＊";
    EXPECT_NE(Frame().CurrentPoint.latitude, 0.0);
    EXPECT_EQ(Frame().ViewKind, ViewAddressResult);

    // A successful search comes first so that the point has a position; otherwise the later check
    // for 0.0 would pass even if a failed search left the old point in place.
    OpenFullAddress(u"試験県結果市本町１丁目３－１２");
    Press(KeyConfirm);
    Frame().FullAddressText = u"無い県";
    Frame().ViewKind = ViewFullAddress;
    Frame().RefreshScreen();
    EXPECT_TRUE(Said(Say({ KeyConfirm }), "住所データが見つかりませんでした"));
    EXPECT_EQ(Frame().ViewKind, ViewFullAddress);
    EXPECT_EQ(Frame().CurrentPoint.latitude, 0.0);

    // Without a position the point buttons are out of the focus ring.
    Frame().ViewKind = ViewFullAddress;
    std::vector<int> ring;
    // Five steps backwards pass the close button, the find button and the text field, then begin
    // again. Two steps more than the ring has stops prove that it closes without the point
    // buttons.
    for (int i = 0; i < 5; ++i) {
        Press(KeyPreviousControl);
        ring.push_back(Frame().ViewKind);
    }
    EXPECT_EQ(ring, (std::vector<int> { ViewCloseButton, ViewFindButton, ViewFullAddress, ViewCloseButton,
                        ViewFindButton }));
    EXPECT_TRUE(Said(Say({ KeyExit }), "閉じる"));
    EXPECT_EQ(Frame().ScreenId, ScreenMain);
}

TEST_F(AddressScreensTest, TheLevelListsAndTheLevelSearch)
{
    Frame().ScreenId = ScreenMain;
    Press(54);
    ASSERT_EQ(Frame().ScreenId, ScreenLevelAddress);
    // No name of level 0 contains this filter. The user is told so and gets the unfiltered level
    // instead of an empty list.
    Frame().AddressLevelFilter[0] = u"無";
    Frame().RefreshScreen();
    EXPECT_TRUE(Said(Say({ KeyNextControl }), "一致する項目がありませんでした"));
    EXPECT_EQ(Frame().ViewKind, ViewAddressLevelList);
    EXPECT_EQ(Frame().List->GetCount(), 1) << "the whole level";
    // Three address rows share 試験県, which is listed once.
    EXPECT_EQ(Frame().AddressLevelNames[0].GetSize(), 1);

    Frame().AddressLevelFilter[0].Empty();
    Frame().ShowAddressLevelList(2);
    ASSERT_EQ(Frame().AddressLevelNames[2].GetSize(), 2) << "本町 and 新町＊";
    // Found by comparison, so the test does not depend on the order in which the index lists the
    // two names.
    const int newTown = Frame().AddressLevelNames[2][0] == u"新町＊" ? 0 : 1;
    Frame().AddressLevelSelection[2] = newTown;
    Frame().ShowAddressLevelList(3);
    EXPECT_EQ(Frame().List->GetCount(), 1);
    CString row;
    Frame().List->GetText(0, row);
    EXPECT_EQ(row, CString(u"なし")) << "an empty name";

    // Going back from the first field searches the levels chosen and ends on 閉じる.
    Frame().AddressLevelSelection[2] = 1 - newTown;
    Frame().ViewKind = ViewAddressLevelField;
    Frame().RefreshScreen();
    const std::vector<std::string> spoken = Say({ KeyPreviousControl });
    EXPECT_EQ(Frame().ViewKind, ViewCloseButton);
    EXPECT_TRUE(Said(spoken, "試験県結果市本町１丁目３－１２")) << "the first name of each level";
    EXPECT_NE(Frame().CurrentPoint.latitude, 0.0);

    // Forwards from the last list: the search, then the found address and the first button.
    Frame().ViewKind = ViewAddressLevelList + 5;
    Frame().RefreshScreen();
    Press(KeyNextControl);
    EXPECT_EQ(Frame().ViewKind, ViewAddressResult);
    Press(KeyNextControl);
    EXPECT_EQ(Frame().ViewKind, ViewPointCurrentButton);
}

// Applies the commands to one found address: destination, via points, current position and
// landmark. The last part repeats commands on a point without a position, where each must answer
// with a beep and nothing may be set.
TEST_F(AddressScreensTest, ThePointActions)
{
    OpenFullAddress(u"試験県結果市本町１丁目３－１２");
    Press(KeyConfirm);
    ASSERT_NE(Frame().CurrentPoint.latitude, 0.0);
    const CString name = Frame().CurrentPoint.name;
    EXPECT_TRUE(Said(Say({ 104 }), "目的地を試験県結果市本町１丁目３－１２に設定しました"));
    EXPECT_EQ(Frame().RouteDestination.name, name);
    EXPECT_NE(Frame().RouteDestinationKeep, 0);
    // Emptied so that the count of three comes from this test alone. The same point may be added
    // repeatedly, and each entry gets its own keep point.
    Frame().RouteViaPoints.RemoveAll();
    Frame().RouteViaKeeps.RemoveAll();
    Say({ 228, 228, 228 });
    ASSERT_EQ(Frame().RouteViaKeeps.GetSize(), 3);
    EXPECT_NE(Frame().RouteViaKeeps[0], Frame().RouteViaKeeps[2]) << "a keep point each";

    // In this mode setting the current position is refused, while the destination command still
    // works but fills the virtual route.
    Frame().VirtualMode = 2;
    EXPECT_TRUE(Said(Say({ 40 }), "仮想散歩中は設定できません"));
    Say({ 104 });
    EXPECT_EQ(Frame().VirtualRouteDestination.name, name) << "the virtual route's";
    Frame().VirtualMode = 0;

    // Fills up to the maximum whatever was there before. At 500 a new landmark is refused; with
    // the last record removed, 499 leave room for one and the edit form opens with the name of the
    // point.
    for (int i = Frame().UserLandmarks.Records.GetSize(); i < 500; ++i)
        Frame().UserLandmarks.Records.Add(UserPoi { -1, u"印", u"", 35.0, 135.0 });
    EXPECT_TRUE(Said(Say({ 14 }), "登録最大件数500件に達しているため登録できません"));
    Frame().UserLandmarks.Records.RemoveAt(499);
    Say({ 14 });
    EXPECT_EQ(Frame().ScreenId, ScreenLandmarkEdit);
    EXPECT_EQ(Frame().EditedLandmark.name, name);
    Frame().UserLandmarks.Records.RemoveAll();

    OpenFullAddress(u"無い県");
    Press(KeyConfirm);
    const int beeps = Beeps();
    // The failed search left the focus on the text field. The view is moved to the result by hand
    // so that the commands are given where a found point would accept them.
    Frame().ViewKind = ViewAddressResult;
    Say({ 104, 38, 40, 43 });
    EXPECT_EQ(Beeps(), beeps + 4) << "a point without a position is refused";
}

// In the virtual position mode the current-position action moves the virtual walker, and the
// searches and maps then start from there; the real position stays.
TEST_F(AddressScreensTest, TheVirtualPositionModeMovesTheVirtualWalker)
{
    const GeoPosition far = Wgs(kAreaLat + 0.01, kAreaLon);
    Frame().LastVirtualPosition = far;
    // The real position is set about 220 m from the centre and away from the virtual start, so a
    // check against the wrong one of the two cannot pass by chance.
    Frame().CurrentNavData.Gps.Latitude = centre.latitude + 0.002;
    Frame().CurrentNavData.Gps.Longitude = centre.longitude;
    Frame().ScreenId = ScreenMain;
    Frame().ViewKind = ViewMainStatus;
    Press(142);
    ASSERT_EQ(Frame().VirtualMode, 1);
    // Time has to pass for the virtual position to be updated; the walker is expected at the
    // stored virtual position only after that.
    h.Advance(1000);
    EXPECT_LT(NVE_GetGeoDistance(Frame().WalkerMapPosition().latitude, Frame().WalkerMapPosition().longitude,
                  far.latitude, far.longitude),
        0.1);

    OpenFullAddress(u"試験県結果市本町１丁目３－１２");
    Press(KeyConfirm);
    const PlacePoint found = Frame().CurrentPoint;
    ASSERT_NE(found.latitude, 0.0);
    Frame().ViewKind = ViewAddressResult;
    // The command refused in virtual mode 2 is accepted in mode 1, where it moves the virtual
    // walker to the address found.
    EXPECT_TRUE(Said(Say({ 40 }), "現在地を試験県結果市本町１丁目３－１２に設定しました"));
    h.Advance(1000);
    const GeoPosition walker = Frame().WalkerMapPosition();
    EXPECT_LT(NVE_GetGeoDistance(walker.latitude, walker.longitude, found.latitude, found.longitude), 0.1);
    EXPECT_EQ(Frame().CurrentNavData.Gps.Latitude, centre.latitude + 0.002) << "the real position stays";

    // The search must take the walker's position exactly and be marked as virtual. It is run to
    // its end, so that the automatic search below does not meet a job still running.
    Frame().StartSearchAtCurrentPosition();
    EXPECT_EQ(Frame().PendingSearch.latitude, walker.latitude);
    EXPECT_EQ(Frame().PendingSearch.longitude, walker.longitude);
    EXPECT_EQ(Frame().PendingSearch.isVirtual, 1);
    WaitForTheJob();

    // Back on the main screen, the next virtual update searches the virtual walker's address.
    Frame().ScreenId = ScreenMain;
    Frame().ViewKind = ViewMainStatus;
    // A marker in the real address. The virtual search has to write its answer to
    // VirtualAddressParts and leave this one alone, which the last of the checks below confirms.
    Frame().CurrentAddressParts[3] = u"実の丁目";
    h.Advance(1000);
    WaitForTheJob();
    EXPECT_EQ(Frame().AutoSearchCondition.latitude, walker.latitude);
    EXPECT_EQ(Frame().AutoSearchCondition.isVirtual, 1);
    EXPECT_EQ(Frame().VirtualAddressParts[3], CString(u"１丁目"));
    EXPECT_EQ(Frame().CurrentAddressParts[3], CString(u"実の丁目"));

    Press(142);
    EXPECT_EQ(Frame().VirtualMode, 0);
    EXPECT_LT(NVE_GetGeoDistance(Frame().LastVirtualPosition.latitude, Frame().LastVirtualPosition.longitude,
                  found.latitude, found.longitude),
        0.1)
        << "kept for the next virtual mode";
}

// A result without a detail has its address searched when it is opened, and closing the view
// stores the text in the result, so it need not be asked for again. The second half opens the map
// of a found point and checks its centre and the screen to return to.
TEST_F(AddressScreensTest, ADetailFoundOnceStaysWithItsResultAndTheMapCentresOnThePoint)
{
    PlacePoint bare;
    bare.name = u"役所";
    bare.latitude = centre.latitude;
    bare.longitude = centre.longitude;
    Frame().ResultList.RemoveAll();
    Frame().ResultList.Add(bare);
    Frame().ScreenId = ScreenNearSearchResults;
    Frame().ViewKind = ViewFacilityList;
    Frame().OpenResultDetail(0);
    ASSERT_NE(Frame().RunningSearchJob, nullptr) << "its address is asked for";
    WaitForTheJob();
    EXPECT_EQ(Frame().ViewKind, ViewDetail);
    EXPECT_EQ(Frame().DetailText, CString(u"試験県結果市本町１丁目３－１２"));
    Frame().CloseDetail(true);
    EXPECT_EQ(Frame().ViewKind, ViewFacilityList);
    EXPECT_EQ(Frame().ResultList[0].detail, Frame().DetailText) << "kept for the next opening";
    Frame().ScreenId = ScreenMain;

    OpenFullAddress(u"試験県結果市本町２丁目３番１２");
    Press(KeyConfirm);
    const PlacePoint found = Frame().CurrentPoint;
    Press(43);
    EXPECT_EQ(Frame().ScreenId, ScreenPointMap);
    EXPECT_EQ(Frame().ChosenPointMap.CentreLatitude, found.latitude);
    EXPECT_EQ(Frame().MapReturnScreen, ScreenFullAddress);
}

// Alternates the automatic search between two places while the same typed address is searched each
// time, so an answer delivered to the wrong side shows up as a wrong 丁目.
TEST_F(AddressScreensTest, TheScreensAndTheAutomaticSearchTogether)
{
    OpenFullAddress(u"試験県結果市本町１丁目３－１２");
    const GeoPosition second = Wgs(kAreaLat + 0.005, kAreaLon);
    for (int i = 0; i < 6; ++i) {
        // Forgets the last position, so that every pass starts an automatic search and does not
        // depend on the 50 m step.
        Frame().LastAutoSearchPosition = {};
        const GeoPosition& at = i % 2 ? second : centre;
        Frame().AutoSearchIfMoved(at.latitude, at.longitude);
        Frame().ViewKind = ViewFullAddress;
        Frame().RefreshScreen();
        // Pressed before waiting for the automatic job, so the two searches can overlap. The typed
        // search must give its own address whatever the job is doing, and the job's answer is
        // checked once it has ended.
        Press(KeyConfirm);
        EXPECT_EQ(Frame().CurrentPoint.detail, CString(u"試験県結果市本町１丁目３－１２"));
        WaitForTheJob();
        EXPECT_EQ(Frame().CurrentAddressParts[3], CString(i % 2 ? u"２丁目" : u"１丁目"));
    }
}

} // namespace

} // namespace compass::test
