// The braille map screens on the virtual clock: opening, the display modes and road switches,
// zoom limits, long moves, the scale, the routing keys, following the walker, closing; and the
// menus built for each screen and state.
#include "CompassTestSupport.h"

#include "amiconsole.h"
#include "readoption.h"
#include "tivbuildpath.h"
#include "tivtest.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace compass::test {

namespace {

using Texts = std::vector<std::string>;

// Drives the frame with key and routing-key codes and checks what it speaks, how often it beeps
// and which state it is left in. The fixture stands the walker at one known place, and its key
// helpers empty the transcript first, so what they return is the speech of that one call. Many
// tests write the screen, view, scale or centre straight into the frame to reach a state without
// the keys that lead there. The menu tests read the entries the frame offers for such a state and
// compare them as rows of text.
constexpr GeoPosition kHere = kDefaultPosition; // 駅前 of the sample town

// The position whole metres east and north of here, as the engine measures them.
GeoPosition Towards(double east, double north)
{
    // Degrees of latitude to a metre, taken from the engine's own distance over 0.01 degrees, so
    // that the offsets agree with the distances the frame speaks.
    const double perNorth
        = 0.01 / NVE_GetGeoDistance(kHere.latitude, kHere.longitude, kHere.latitude + 0.01, kHere.longitude);
    // Measured apart from the north factor, because a degree of longitude is shorter than a degree
    // of latitude away from the equator.
    const double perEast
        = 0.01 / NVE_GetGeoDistance(kHere.latitude, kHere.longitude, kHere.latitude, kHere.longitude + 0.01);
    // The extra half metre keeps rounding from dropping a spoken distance by one: Towards(100, 0)
    // lies 100.5 m east and is cut down to 100. A zero offset gets none, so that axis stays
    // exactly on kHere. The offsets are meant to be zero or positive; -100 would land at -99.5.
    return { kHere.latitude + (north ? north + 0.5 : 0) * perNorth,
        kHere.longitude + (east ? east + 0.5 : 0) * perEast };
}

// Fixture with the walker at kHere and helpers that press keys, route cells and set the scale. Its
// own SetUp and TearDown wrap those of CompassTest, which must run first and last.
class MapScreensTest : public CompassTest {
protected:
    void SetUp() override
    {
        CompassTest::SetUp();
        Start();
        Quiet();
        CMainFrame& frame = Frame();
        frame.CurrentNavData.Gps.Latitude = kHere.latitude;
        frame.CurrentNavData.Gps.Longitude = kHere.longitude;
        // Both position records hold the same place, so the map opens at kHere whichever of them
        // the frame reads.
        frame.CurrentNavData.MmGps = frame.CurrentNavData.Gps;
        SetVoiceOutput(1);
        ASSERT_EQ(NVE_SetMapsFolder("\\flashdisk\\maps"), 0);
    }
    void TearDown() override
    {
        // Some tests end with voice output off; it is put back before the base class tears down.
        SetVoiceOutput(1);
        CompassTest::TearDown();
    }

    // Keys through the frame's layers, the transcript of what they said (but the notice of
    // the maps loading, which comes whenever the engine first reads a mesh).
    Texts Keys(std::initializer_list<UINT> keys)
    {
        // Cleared once for the whole call, so the texts of several keys come back together in the
        // order they were pressed.
        h.ClearTranscript();
        for (UINT key : keys) {
            Frame().OnKeyMessage(key, 0);
            // Pumped after each key and not once at the end, so that the next key meets the screen
            // and view its predecessor led to.
            h.Pump();
        }
        return Said();
    }

    static Texts Said()
    {
        Texts said = Spoken();
        // Only a text equal to the whole notice is dropped; a longer one containing it would stay
        // and fail the comparison.
        std::erase(said, "地図を読み込み中");
        return said;
    }

    // Presses the routing key over a cell, counted from 0, and returns what was said. Like Keys it
    // starts from an empty transcript.
    Texts Route(unsigned cell)
    {
        h.ClearTranscript();
        Frame().OnCursorKeyMessage(cell, 0);
        h.Pump();
        return Said();
    }

    // Forces the main screen's status view first, since key 43 opens the map from there; this
    // makes the helper usable from whatever screen a test has reached.
    void OpenCurrentMap()
    {
        Frame().ScreenId = ScreenMain;
        Frame().ViewKind = ViewMainStatus;
        Keys({ 43 });
    }

    // Sets the scale without the zoom keys, hence without speech or refusal. The index in the
    // screen's state and the metres in its map are two copies of one value and must change
    // together, or the next zoom would start from a different scale than the map shows. ScreenId
    // must already name the map screen meant.
    void SetScale(int scaleIndex)
    {
        CMainFrame& frame = Frame();
        MapScreenState& state = frame.MapStateOfScreen(frame.ScreenId);
        state.scaleIndex = scaleIndex;
        frame.MapOfScreen(frame.ScreenId).Scale = MapScaleTable[scaleIndex];
    }
};

// The place of a cell length in MapScaleTable. The metres must be an entry of the table: for
// another value the search ends at the table's length, which is no valid index for SetScale.
int IndexOfScale(int metres)
{
    return static_cast<int>(
        std::find(std::begin(MapScaleTable), std::end(MapScaleTable), metres) - MapScaleTable);
}

TEST_F(MapScreensTest, OpeningAndTheDisplayModes)
{
    CMainFrame& frame = Frame();
    h.ClearTranscript();
    // Called directly and not through Keys, to see the return value 1 by which the main screen
    // reports the key as its own.
    EXPECT_EQ(frame.OnMainScreenKey(43, 0), 1);
    EXPECT_EQ(Said(), Texts { "点字マップ:施設のみ" });
    EXPECT_EQ(frame.ScreenId, ScreenCurrentMap);
    EXPECT_EQ(frame.ViewKind, ViewBrailleMap);
    EXPECT_EQ(frame.CurrentPositionMap.Row.markerColumn, 15);
    EXPECT_EQ(frame.CurrentPositionMap.Row.markerColumn, 15);

    // At 200 m a cell the road layers are not available, so key 42 must speak the limit, beep and
    // leave the mode at 1, facilities only.
    SetScale(IndexOfScale(200));
    EXPECT_EQ(Keys({ 42 }), Texts { "道路地図は1マス100メートル以下でのみの対応となります" });
    EXPECT_EQ(Beeps(), 1);
    EXPECT_EQ(frame.CurrentMapState.displayMode, 1);
    SetScale(IndexOfScale(50));
    EXPECT_EQ(Keys({ 42 }), Texts { "点字マップ:道路のみ" });
    EXPECT_EQ(frame.CurrentPositionMap.LayerBits, 2);
    // With the press before, these close the cycle: facilities, roads, both, facilities.
    EXPECT_EQ(Keys({ 42, 42 }), (Texts { "点字マップ:施設と道路", "点字マップ:施設のみ" }));
    EXPECT_EQ(Keys({ 10 }), Texts { "高速道路：オン" });
    EXPECT_EQ(frame.CurrentPositionMap.RoadKindFlags[1], 1);
    // Two presses switch the ordinary roads on and off again, so flag 5 must end at 0, while the
    // expressway flag was left on by key 10.
    EXPECT_EQ(Keys({ 100, 100 }), (Texts { "一般道：オン", "一般道：オフ" }));
    EXPECT_EQ(frame.CurrentPositionMap.RoadKindFlags[5], 0);
    // Key 94 answers with facilities only, the mode in which the third press of 42 ended.
    EXPECT_EQ(Keys({ 94 }), Texts { "点字マップ:施設のみ" });
}

TEST_F(MapScreensTest, ZoomLimitsAndLongMoves)
{
    // Key 36 zooms in and 74 zooms out. The cases sit on the limits and one step inside them: 10 m
    // to 100000 m on the current map, but no further out than 1000 m on the route map.
    CMainFrame& frame = Frame();
    struct Case {
        const char* name;
        int screen;
        int scale;
        UINT key;
        bool refused;
    };
    const Case cases[] = {
        { "in at 10 m", ScreenCurrentMap, 10, 36, true },
        { "out at 100000 m", ScreenCurrentMap, 100000, 74, true },
        { "out at 50000 m", ScreenCurrentMap, 50000, 74, false },
        { "out at 1000 m on the route map", ScreenRouteMap, 1000, 74, true },
        { "out at 500 m on the route map", ScreenRouteMap, 500, 74, false },
        { "in at 20 m", ScreenPointMap, 20, 36, false },
    };
    for (const Case& c : cases) {
        // The screen goes first, because SetScale writes to the map of whichever screen is
        // current.
        frame.ScreenId = c.screen;
        frame.ViewKind = ViewBrailleMap;
        SetScale(IndexOfScale(c.scale));
        const Texts said = Keys({ c.key });
        // A refusal has three signs that must agree: one beep, no speech and an unchanged scale.
        // An accepted zoom shows the opposite of each.
        EXPECT_EQ(Beeps(), c.refused ? 1 : 0) << c.name;
        EXPECT_EQ(said.empty(), c.refused) << c.name;
        EXPECT_EQ(frame.MapOfScreen(c.screen).Scale == c.scale, c.refused) << c.name;
    }

    OpenCurrentMap();
    // Key 8208 moves ten cells north: at 50 km a cell that is 500 km, which is spoken. At 20 km a
    // cell the same key makes 200 km and stays silent.
    SetScale(IndexOfScale(50000));
    EXPECT_EQ(Keys({ 8208 }), Texts { "北へ500キロメートル移動" });
    // Moving the map by hand stops it following the walker.
    EXPECT_EQ(frame.MapFollowsPosition, 0);
    SetScale(IndexOfScale(20000));
    EXPECT_TRUE(Keys({ 8208 }).empty());
    EXPECT_EQ(Keys({ 4 }), Texts {}) << "west 10 cells at 20 km";
    // With voice output off the frame speaks the move in its short form, and only that.
    SetVoiceOutput(0);
    SetScale(IndexOfScale(50000));
    EXPECT_EQ(Keys({ 64 }), (Texts { "東へ500キロ" }));
}

TEST_F(MapScreensTest, TheScaleTellsWhereTheCentreLies)
{
    CMainFrame& frame = Frame();
    OpenCurrentMap();
    struct Case {
        double east, north;
        const char* said;
    };
    // No distance is told at the home position itself. 1250 m is split into 1 kilometre and 250
    // metres, while an even 2000 m drops the metres part.
    const Case cases[] = {
        { 0, 0, "1マス50メートル" },
        { 0, 1250, "1マス50メートル　HOMEから北1キロ250メートル" },
        { 2000, 0, "1マス50メートル　HOMEから東2キロメートル" },
    };
    for (const Case& c : cases) {
        const GeoPosition centre = Towards(c.east, c.north);
        // Only the map's centre is moved; the walker stays at kHere, which is the point the spoken
        // direction and distance start from.
        frame.CurrentPositionMap.CentreLatitude = centre.latitude;
        frame.CurrentPositionMap.CentreLongitude = centre.longitude;
        EXPECT_EQ(Keys({ 202 }), Texts { c.said });
    }
    // A cell moved north spans 49.9 m (20 m: 19.96 m) of the engine's distance, told in whole
    // metres cut down.
    Keys({ 76 });
    // Key 0x2000 moves one cell north and 202 tells the scale. The move itself says nothing, so
    // one text comes back.
    EXPECT_EQ(Keys({ 0x2000, 202 }), (Texts { "1マス50メートル　HOMEから北49メートル" }));
    // Key 76 takes the centre home before 36 zooms in from 50 m to 20 m, so that the next move is
    // again measured from kHere.
    Keys({ 76, 36 });
    EXPECT_EQ(Keys({ 0x2000, 202 }), (Texts { "1マス20メートル　HOMEから北19メートル" }));
    // Back out to 50 m, so that the zoom in with voice output off has a step to 20 m to announce.
    Keys({ 74 });
    frame.CurrentPositionMap.CentreLatitude = Towards(2000, 0).latitude;
    frame.CurrentPositionMap.CentreLongitude = Towards(2000, 0).longitude;
    // With voice output off the frame speaks the scale and the switches, each once.
    SetVoiceOutput(0);
    EXPECT_EQ(Keys({ 36 }), (Texts { "1マス20メートル　HOMEから東2キロメートル" }));
    EXPECT_EQ(Keys({ 76 }), Texts {}) << "home";
    // Home was reached silently by the key before; that it worked shows here, where the distance
    // is gone from the text.
    EXPECT_EQ(Keys({ 202 }), (Texts { "1マス20メートル" }));
    EXPECT_EQ(Keys({ 74 }), (Texts { "1マス50メートル" }));
    EXPECT_EQ(Keys({ 100 }), (Texts { "一般道：オン" }));
}

TEST_F(MapScreensTest, RoutingKeysReadTheItemsOfACell)
{
    CMainFrame& frame = Frame();
    // At 50 m a cell, 100 m and 110 m east both fall two cells right of the marker in column 15.
    // Both landmarks therefore share column 17 and have to be read in turn.
    UserPoi a, b;
    a.name = u"ポスト";
    a.latitude = kHere.latitude;
    a.longitude = Towards(100, 0).longitude;
    b = a;
    b.name = u"ベンチ";
    b.longitude = Towards(110, 0).longitude;
    frame.UserLandmarks.Records.Add(a);
    frame.UserLandmarks.Records.Add(b);
    OpenCurrentMap();
    EXPECT_EQ(frame.CurrentPositionMap.GetCellString(1)[17], u'\uFF91');
    EXPECT_EQ(Route(17), Texts { "ポスト：東100メートル 1/2" });
    EXPECT_EQ(Route(17), Texts { "ベンチ：東110メートル 2/2" });
    // The point read last is kept as the selected one, which later keys of the map act on.
    EXPECT_EQ(frame.CurrentMapState.selectedPoint.name, CString(u"ベンチ"));
    // After 2/2 a further press wraps round to the first item.
    EXPECT_EQ(Route(17), Texts { "ポスト：東100メートル 1/2" });
    EXPECT_EQ(Route(15), Texts { "現在地" });
    EXPECT_EQ(Route(17), Texts { "ポスト：東100メートル 1/2" }) << "another cell starts at its first item";
    EXPECT_TRUE(Route(3).empty()) << "an empty cell";
    // One beep for the empty cell, and one again for the cell past the row; the count starts
    // afresh with each call of Route.
    EXPECT_EQ(Beeps(), 1);
    EXPECT_TRUE(Route(31).empty()) << "beyond the row";
    EXPECT_EQ(Beeps(), 1);

    // Key 78 centres on the point read; then the walker's moves carry the marker only.
    Route(17);
    // Cells 3 and 31 were pressed in between, so cell 17 began at its first item again. The centre
    // thus goes to the landmark at 100 m, not the one at 110 m.
    Keys({ 78 });
    EXPECT_EQ(frame.MapFollowsPosition, 0);
    const double centre = frame.CurrentPositionMap.CentreLongitude;
    EXPECT_NEAR(centre, a.longitude, 1e-12);
    const GeoPosition moved = Towards(0, 30);
    // More than the 10 s between moves of the centre, so a centre that stays put does so because
    // following is off and not because it is too early.
    h.Advance(11000);
    h.ClearTranscript();
    frame.FollowPositionOnMap(moved);
    EXPECT_EQ(frame.CurrentPositionMap.MarkerLatitude, moved.latitude);
    // The longitude tells the two apart: the centre lies 100 m east, and the walker's move was due
    // north, so following would have brought it back to the longitude of kHere.
    EXPECT_EQ(frame.CurrentPositionMap.CentreLongitude, centre);
    EXPECT_TRUE(Said().empty());
    // Home follows again: the next update moves the centre too, at most every 10 s.
    Keys({ 76 });
    EXPECT_EQ(frame.MapFollowsPosition, 1);
    const GeoPosition further = Towards(0, 60);
    frame.FollowPositionOnMap(further);
    EXPECT_EQ(frame.CurrentPositionMap.MarkerLatitude, further.latitude);
    EXPECT_NE(frame.CurrentPositionMap.CentreLatitude, further.latitude) << "within 10 s";
    // One millisecond past the interval; the same position given again now moves the centre as
    // well.
    h.Advance(10001);
    frame.FollowPositionOnMap(further);
    EXPECT_EQ(frame.CurrentPositionMap.CentreLatitude, further.latitude);
    EXPECT_TRUE(Said().empty());
}

TEST_F(MapScreensTest, ClosingAndThePointMap)
{
    CMainFrame& frame = Frame();
    OpenCurrentMap();
    EXPECT_EQ(Keys({ 88 }), Texts { "閉じる" });
    EXPECT_EQ(frame.ScreenId, ScreenMain);
    EXPECT_EQ(frame.ViewKind, ViewMainStatus);

    // The screen and view from which the point map is opened. They are what closing it must
    // restore at the end of the test.
    frame.ScreenId = ScreenNearSearchResults;
    frame.ViewKind = ViewFacilityList;
    CArray<PlacePoint> results;
    PlacePoint shop;
    shop.name = u"本屋";
    shop.latitude = kHere.latitude;
    shop.longitude = Towards(300, 0).longitude;
    results.Add(shop);
    h.ClearTranscript();
    // The middle argument is the place distances are told from, the last one the centre of the
    // map.
    frame.OpenPointMap(results, kHere, GeoPosition { shop.latitude, shop.longitude });
    EXPECT_EQ(Said(), Texts { "点字マップ:検索結果のみ" });
    EXPECT_EQ(frame.ScreenId, ScreenPointMap);
    EXPECT_EQ(frame.ChosenPointMap.GetCellString(4)[15], u'\uFF8F') << "the result at the centre";
    // The shop takes the centre column 15, and the walker is 300 m west of it: six cells of 50 m,
    // hence column 9.
    EXPECT_EQ(frame.ChosenPointMap.Row.markerColumn, 9);
    EXPECT_EQ(Route(15), Texts { "本屋：東300メートル 検索結果 1/1" });
    // 28 goes to the close button, where enter closes; screen 32 goes back where it came from.
    EXPECT_TRUE(Keys({ 256 }).empty());
    // Enter on the map itself neither closes it nor speaks; the view has to be the close button
    // first.
    EXPECT_EQ(frame.ScreenId, ScreenPointMap);
    Keys({ 112 });
    EXPECT_EQ(frame.ViewKind, ViewCloseButton);
    // Only the first text is compared, which leaves room for speech of the screen returned to.
    EXPECT_EQ(Keys({ 256 }).front(), "閉じる");
    EXPECT_EQ(frame.ScreenId, ScreenNearSearchResults);
    EXPECT_EQ(frame.ViewKind, ViewFacilityList);
}

TEST_F(MapScreensTest, TheMainMenuPausesAVirtualWalk)
{
    CMainFrame& frame = Frame();
    // Given before key 142, which enters the virtual mode, so that the mode has this place to
    // start from.
    frame.LastVirtualPosition = kHere;
    frame.ScreenId = ScreenMain;
    frame.ViewKind = ViewMainStatus;
    Keys({ 142 });
    ASSERT_EQ(frame.VirtualMode, 1);
    // Reads the meshes 0.005 degrees to each side before the search for a road to walk on.
    NVE_LoadMeshFilesFromArea(
        0, kHere.latitude + 0.005, kHere.latitude - 0.005, kHere.longitude + 0.005, kHere.longitude - 0.005);
    std::vector<VwCandidate> candidates(4);
    // Goes in as the room in candidates and comes back as the number found, so it must not exceed
    // the vector's size.
    int count = 4;
    ASSERT_EQ(NVE_VW_MapMatchingSearch(candidates.data(), &count), 0);
    ASSERT_GT(count, 0);
    ASSERT_EQ(NVE_VW_MapMatchingRun(0, 0), 0);
    ASSERT_EQ(NVE_VW_WalkStart(), 0);
    // The walk was started in the engine directly, so the frame's mode is set by hand to match it.
    frame.VirtualMode = 2;
    h.Advance(2000);
    ASSERT_EQ(frame.VwDataCopy.Walking, 1);
    const auto at = [&frame] { return std::pair(frame.VwDataCopy.Latitude, frame.VwDataCopy.Longitude); };

    Keys({ 58 });
    EXPECT_EQ(frame.InputLayer, LayerMenu);
    // The position is noted only after a second in the menu, when an update still under way at the
    // key press has had time to arrive.
    h.Advance(1000);
    const auto paused = at();
    h.Advance(3000);
    EXPECT_EQ(at(), paused) << "the walk waits while the menu is open";
    Keys({ KeyExit });
    EXPECT_EQ(frame.InputLayer, LayerScreen);
    h.Advance(3000);
    EXPECT_NE(at(), paused) << "and goes on when it is left";

    // On the map the walk carries the marker and, every 10 s, the centre.
    Keys({ 43 });
    ASSERT_EQ(frame.ScreenId, ScreenCurrentMap);
    // Longer than the 10 s interval, so that at least one move of the centre falls into it.
    h.Advance(11000);
    EXPECT_EQ(frame.CurrentPositionMap.MarkerLatitude, frame.VwDataCopy.Latitude);
    EXPECT_EQ(frame.CurrentPositionMap.CentreLatitude, frame.VwDataCopy.Latitude);
    // The test started the walk in the engine itself, so it also ends it there.
    NVE_VW_WalkStop();
}

TEST_F(MapScreensTest, KeysThatLeaveTheMapForItsPoints)
{
    CMainFrame& frame = Frame();
    OpenCurrentMap();
    EXPECT_EQ(Keys({ 110 }), Texts { "緯度35.69,経度139.69" });
    // Without landmarks there is no list to pick from: the key is refused on the map.
    frame.UserLandmarks.Records.RemoveAll();
    // Checked while the list is empty; a landmark is added afterwards, as the same key 14 must
    // then open the list.
    EXPECT_EQ(Keys({ 14 }), Texts {});
    EXPECT_EQ(Beeps(), 1);
    EXPECT_EQ(frame.ScreenId, ScreenCurrentMap);
    EXPECT_EQ(frame.ViewKind, ViewBrailleMap);
    UserPoi post;
    post.name = u"ポスト";
    post.latitude = kHere.latitude;
    post.longitude = Towards(100, 0).longitude;
    frame.UserLandmarks.Records.Add(post);
    struct Case {
        UINT key;
        int screen;
        int view;
    };
    const Case cases[] = {
        { 14, ScreenMapPick, ViewLandmarkPage },
        { 40, ScreenMapMove, ViewRegionList },
        { 38, ScreenMapPointActions, ViewChosenPoint },
    };
    for (const Case& c : cases) {
        // The key of the case before has left the map, so it is opened anew each time; that also
        // makes it the previous screen again.
        OpenCurrentMap();
        Keys({ c.key });
        EXPECT_EQ(frame.ScreenId, c.screen) << c.key;
        EXPECT_EQ(frame.ViewKind, c.view) << c.key;
        EXPECT_EQ(frame.PreviousScreenId, ScreenCurrentMap) << c.key;
        // A search started by the key must end before the next case changes the screen.
        h.WaitUntil([&frame] { return !frame.ManualSearchBusy(); });
        h.Pump();
    }
    EXPECT_EQ(frame.LandmarkReferencePosition.latitude, kHere.latitude)
        << "landmarks sorted around the centre";
    // Without places the city key is not the map's.
    frame.CityLocations.Rows.RemoveAll();
    OpenCurrentMap();
    // Asked directly for its return value: 0 means the map did not take the key.
    EXPECT_EQ(frame.OnCurrentMapKey(40, 0), 0);
    // A named point read from a cell is the chosen point itself.
    frame.CurrentMapState.selectedPoint = NamedPoint { u"ポスト", kHere.latitude, kHere.longitude };
    Keys({ 46 });
    EXPECT_EQ(frame.ScreenId, ScreenMapPointActions);
    EXPECT_EQ(frame.CurrentPoint.name, CString(u"ポスト"));
    EXPECT_TRUE(frame.CurrentPoint.detail.IsEmpty());
}

// The map's key script played on the virtual clock with the walker standing at 駅前, where the
// sample walk starts; the lines that need the receiver's real time (the walk played, the
// reconnect) are left to the console's run. Its transcript is the one kept beside it.
TEST_F(MapScreensTest, TheMapScriptOnTheVirtualClock)
{
    const std::string data = tiv_build_path("COMPASS_TEST_DATA");
    std::vector<std::string> script;
    // Drops the lines that start with "gps " and the one chord line; the rest keep their order, on
    // which the transcript depends.
    for (const std::string& line : tiv::test::ReadTextLines(data + "/sample_walk_map.keys"))
        if (line.rfind("gps ", 0) != 0 && line != "sp+1-2-3-4") script.push_back(line);
    const std::vector<std::string> kept = tiv::test::ReadTextLines(data + "/sample_walk_map.transcript");
    // The script's lines are console commands, so these must be registered before it runs.
    tiv::RegisterAmiConsoleCommands();
    h.ClearTranscript();
    EXPECT_EQ(h.RunScriptLines(script, [] {}), std::vector<std::string> {});
    std::vector<std::string> printed = tiv::ShellHarness::ConsoleLines();
    // With the variable set, the output is also written to the file it names. This comes before
    // the comparison, so a failing run leaves its output too.
    if (const char* keep = std::getenv("COMPASS_KEEP_TRANSCRIPT")) {
        // Binary mode keeps the line ends as a bare newline on each platform.
        std::ofstream out(keep, std::ios::binary);
        for (const std::string& line : printed)
            out << line << "\n";
    }
    EXPECT_EQ(printed, kept);
}

// The entries of the menu as "id hotkey keyname", under their headings.
std::vector<std::string> MenuTable(CMainFrame& frame)
{
    std::vector<std::string> rows;
    // An entry without a key name still gets the second space, as in "1100 78 ", and a row to
    // compare with needs it too.
    for (const MenuEntry& e : frame.MenuEntries())
        rows.push_back(
            std::to_string(e.id) + " " + std::to_string(e.hotKey) + " " + tiv::test::Utf8(e.keyName.str()));
    return rows;
}

bool Has(const std::vector<std::string>& rows, const std::string& row)
{
    return std::find(rows.begin(), rows.end(), row) != rows.end();
}

// Asks the frame for its entries on each call, so a change of state made just before is seen.
bool HasId(CMainFrame& frame, UINT id)
{
    for (const MenuEntry& e : frame.MenuEntries())
        if (e.id == id) return true;
    return false;
}

TEST_F(MapScreensTest, TheMapMenus)
{
    CMainFrame& frame = Frame();
    OpenCurrentMap();
    SetScale(IndexOfScale(200));
    const std::vector<std::string> rows = MenuTable(frame);
    for (const char* row : { "1100 78 ", "1101 110 q^^", "1212 74 sp^^uscr^^", "1242 44 \"^^", "1290 76 h",
             "1880 202 z", "1872 100 j", "1870 10 k", "1892 42 m" })
        EXPECT_TRUE(Has(rows, row)) << row;
    // The entry is offered at 200 m, although its key is refused there, and is gone at 500 m.
    SetScale(IndexOfScale(500));
    EXPECT_FALSE(HasId(frame, 1892)) << "no display mode above 200 m";
    frame.MapRoadOptions[0] = 1;
    EXPECT_TRUE(HasId(frame, 1871));

    // Changing the screen alone is enough, since the entries are chosen by ScreenId.
    frame.ScreenId = ScreenRouteMap;
    for (UINT id : { 1870u, 1871u, 1872u, 1873u, 1891u, 1892u, 1893u, 1894u })
        EXPECT_FALSE(HasId(frame, id)) << id;
    EXPECT_TRUE(HasId(frame, 1801));

    // An empty place list: no place choice here nor in the main menu.
    frame.CityLocations.Rows.RemoveAll();
    EXPECT_FALSE(HasId(frame, 1282));
    frame.ScreenId = ScreenMain;
    EXPECT_FALSE(HasId(frame, 49));
    // One row brings the entry back, which shows that it hangs on the list being filled.
    frame.CityLocations.Rows.Add(
        CityLocationRow { u"みどり野市", u"東京都", u"日本", kHere.latitude, kHere.longitude });
    EXPECT_TRUE(HasId(frame, 49));

    // Choosing an entry runs the map's key: 1892 at 200 m is refused with the road-map message.
    frame.ScreenId = ScreenCurrentMap;
    SetScale(IndexOfScale(200));
    frame.CurrentMapState.displayMode = 1;
    Keys({ 58 });
    EXPECT_EQ(frame.InputLayer, LayerMenu);
    // Into the display heading, then the entry by its hot key.
    const Texts said = Keys({ 142, 42 });
    EXPECT_EQ(frame.InputLayer, LayerScreen);
    // The menu may speak on the way, so only the last text is the answer of the map's key.
    EXPECT_EQ(said.back(), "道路地図は1マス100メートル以下でのみの対応となります");
}

TEST_F(MapScreensTest, TheMainMenuByState)
{
    CMainFrame& frame = Frame();
    frame.ScreenId = ScreenMain;
    frame.AutoReadFlags = 0;
    std::vector<std::string> rows = MenuTable(frame);
    for (const char* row : { "1 44 ", "2 74 ent^^o", "107 40 c^^", "6 202 sp^^z", "17 8 a^^", "56 42 ",
             "64 142 v^^", "47 72 ent^^p", "91 170 sp^^x" })
        EXPECT_TRUE(Has(rows, row)) << row;
    EXPECT_FALSE(Has(rows, "61 234 y^^")) << "no route guided";
    for (const MenuEntry& e : frame.MenuEntries())
        if (e.id == 47 || e.id == 89) {
            // The value is a pointer, so it is checked before it is read; the assertion ends the
            // test at a null.
            ASSERT_NE(e.value, nullptr);
            EXPECT_EQ(*e.value, -1);
        }

    // Key 142 changes its meaning with the mode: entry 64 in mode 0, entry 65 here.
    frame.VirtualMode = 1;
    rows = MenuTable(frame);
    for (const char* row : { "65 142 v^^", "66 228 sp^^v", "78 102 ent^^t", "76 14 9^^", "73 74 o^^" })
        EXPECT_TRUE(Has(rows, row)) << row;
    frame.VirtualMode = 2;
    frame.VwDataCopy.Walking = 1;
    rows = MenuTable(frame);
    for (const char* row : { "67 202 sp^^z", "68 38 s^^", "72 138 u^^", "77 106 n^^" })
        EXPECT_TRUE(Has(rows, row)) << row;
    // Key 202 belongs to entry 67 during a walk, so entry 6, which has the same key, must be away.
    EXPECT_FALSE(HasId(frame, 6)) << "no exit during a walk";
    EXPECT_FALSE(HasId(frame, 91));
    frame.VirtualMode = 0;

    // Every id a menu adds has its caption in the menu module.
    const std::filesystem::path module = DevicePathToHost(u"\\temp\\compass_MENU.lng");
    std::filesystem::copy_file(
        tiv_build_path("COMPASS_MENU_MODULE"), module, std::filesystem::copy_options::overwrite_existing);
    // A route and remembered texts are supplied so that entries depending on them are present and
    // get checked too.
    frame.RouteState = 1;
    frame.LastRadarText = u"x";
    frame.LastGuidanceText = u"x";
    frame.ExtendedGpsMode = 0;
    for (int screen : { int(ScreenMain), int(ScreenCurrentMap), int(ScreenPointMap) })
        for (int mode : { 0, 1, 2, 3 }) {
            frame.ScreenId = screen;
            frame.VirtualMode = mode;
            for (const MenuEntry& e : frame.MenuEntries())
                EXPECT_FALSE(tiv::LoadResourceText(u"\\temp\\compass_MENU.lng", e.id).IsEmpty()) << e.id;
        }
    frame.VirtualMode = 0;
    frame.RouteState = 0;
}

} // namespace

} // namespace compass::test
