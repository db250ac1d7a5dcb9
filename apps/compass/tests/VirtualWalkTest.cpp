// The virtual walk at the main screen: the engine's reports and what they say, the keys of the
// virtual mode, the start screen and the crossing screen, on the sample town and on reports
// made up by the test, on the virtual clock.
#include "CompassTestSupport.h"

#include "MapGen.h"
#include "NarrowText.h"
#include "tivbuildpath.h"
#include "tivtest.h"

#include <algorithm>
#include <filesystem>

namespace compass::test {

namespace {

using Texts = std::vector<std::string>;

// The station crossing 駅前 of the sample town, where 駅前大通り (north-south) meets 中央通り
// (east-west) and a footpath leaves to the north-east.
constexpr GeoPosition kStation { 35.68986564518177, 139.6916793762527 };

// Turns metres into degrees with fixed factors, 110946 m per degree of latitude and 90100 m per
// degree of longitude, which suit only short distances about the station. Offset(0, -50) lowers
// the latitude by about 0.00045 degrees.
GeoPosition Offset(double east, double north)
{
    return { kStation.latitude + north / 110946.0, kStation.longitude + east / 90100.0 };
}

// Compares whole announcements, so a fragment of a longer text is not found. Tests that know only
// the beginning of a text use rfind(text, 0) == 0 on it instead.
bool SaidText(const std::string& text)
{
    const Texts spoken = Spoken();
    return std::find(spoken.begin(), spoken.end(), text) != spoken.end();
}

// Drives the frame with key codes and the clock h, and reads the outcome from the frame's fields
// and the transcript. The helpers build on each other: SearchRoadsAt leaves the start screen up,
// StartOnFirstRoad needs that screen, and WalkToCrossing needs the walk it started.
class VirtualWalkTest : public CompassTest {
protected:
    void SetUp() override
    {
        CompassTest::SetUp();
        Start();
        Quiet();
        CMainFrame& frame = Frame();
        frame.WalkerMapUse = 1;
        ASSERT_EQ(NVE_SetWalkerMode(1), 0);
        frame.AutoReadFlags = 0;
        // The speed is held twice, in the frame and in the engine, and both must be set alike. It
        // counts millimetres per second: 5000 is told as 5.0 m/s, so a step of 500 ms covers about
        // 2.5 m. The time limits and distances in the tests below rest on this.
        frame.VirtualWalkSpeed = 5000;
        NVE_VW_SetWalkSpeed(5000);
    }

    void TearDown() override
    {
        // The engine's virtual mode is ended while the base fixture is still up.
        NVE_EndVirtualMode();
        CompassTest::TearDown();
    }

    // A key as the screen layer takes it.
    void Key(UINT key)
    {
        Frame().RouteScreenKey(key, 0);
        h.Pump();
    }

    // Virtual mode on at the place, the roads near searched.
    void SearchRoadsAt(const GeoPosition& at)
    {
        // The position has to be in place before key 142 switches the virtual mode on. The
        // transcript is cleared between the two keys, so that Spoken() afterwards begins with what
        // the search of key 158 says.
        Frame().LastVirtualPosition = at;
        Key(142);
        h.Advance(500);
        h.ClearTranscript();
        Key(158);
    }

    // The first road offered, its first direction, the walk started.
    void StartOnFirstRoad()
    {
        // A failed ASSERT leaves only this helper, not the test that called it, so the caller runs
        // on and may report further failures. The first 256 takes the road and opens its list of
        // directions, the second takes the direction and brings VirtualMode to 2.
        ASSERT_EQ(Frame().ScreenId, ScreenVirtualWalkStart);
        Key(256);
        ASSERT_EQ(Frame().ViewKind, ViewHeadingList);
        Key(256);
        ASSERT_EQ(Frame().VirtualMode, 2);
    }

    // Ticks until the crossing screen shows, at most the given seconds.
    bool WalkToCrossing(int seconds)
    {
        // Two steps of 500 ms make a second, so 30 seconds are at most 60 steps, or about 150 m at
        // 5 m/s. The loop stops at the first step that shows the screen, and moves no time if it
        // is already up.
        for (int i = 0; i < seconds * 2 && Frame().ScreenId != ScreenVirtualWalking; ++i)
            h.Advance(500);
        return Frame().ScreenId == ScreenVirtualWalking;
    }

    // The order of the items is kept, since tests compare it and since the items are chosen by
    // their index.
    std::vector<std::string> CrossingList()
    {
        std::vector<std::string> items;
        for (const CMainFrame::CrossingItem& item : Frame().CrossingItems)
            items.push_back(tiv::test::Utf8(item.text.str()));
        return items;
    }
};

// Reports made up by the test, with no walk in the engine.
class VirtualUpdateTest : public VirtualWalkTest {
protected:
    void SetUp() override
    {
        VirtualWalkTest::SetUp();
        // Mode 2 is what a started walk leaves. Setting it by hand lets OnVirtualUpdate take the
        // made-up reports as those of a walk.
        Frame().VirtualMode = 2;
        h.ClearTranscript();
    }

    // A report at metres north of the station.
    void Report(int32_t heading, bool walking, double north, int event = 0)
    {
        // Value-initialised, so that fields not set here reach the frame as zero.
        VwData report {};
        report.Heading = heading;
        report.Walking = walking ? 1 : 0;
        const GeoPosition at = Offset(0, north);
        report.Latitude = at.latitude;
        report.Longitude = at.longitude;
        report.Distance = north;
        report.Event = event;
        Frame().OnVirtualUpdate(&report);
        // Half a second passes after each report, so a number of reports is also a measure of
        // time: ten of them make five seconds.
        h.Advance(500);
    }
};

// Headings are in hundredths of a degree, and the turn is taken the short way round. From 1000 to
// 10000 is 90 degrees right, to 14000 is 130 and wide, to 17000 is 160 and a turn back. From 10000
// to 32000 is 220 degrees clockwise, hence 140 to the left.
TEST_F(VirtualUpdateTest, CurvesAreToldByTheTurnBetweenTwoMovingTicks)
{
    struct Case {
        const char* name;
        int32_t from, to;
        const char* said; // null: nothing
    } const cases[] = {
        { "a right curve", 1000, 10000, "右へカーブ" },
        { "a wide right curve", 1000, 14000, "大きく右へカーブ" },
        { "a turn back", 1000, 17000, "Uターン" },
        { "a wide left curve", 10000, 32000, "大きく左へカーブ" },
        { "a left curve", 10000, 1000, "左へカーブ" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case begins with the same remembered direction and moving state, so its outcome
        // does not hang on the case before it.
        Frame().LastDirectionIndex = 255;
        Frame().LastMovingState = 255;
        Report(c.from, true, 0);
        // The first report only sets the heading to turn from. What it says is dropped, and the
        // second alone is checked.
        h.ClearTranscript();
        Report(c.to, true, 1);
        EXPECT_EQ(Spoken(), Texts { c.said });
    }
}

TEST_F(VirtualUpdateTest, ARotationShowsWhileStandingAndGoesAtTheFirstStep)
{
    CMainFrame& frame = Frame();
    frame.ViewRotation = 4500;
    Report(0, false, 0);
    // The copy carries the heading with the view rotation added, 0 + 4500, while the raw data keep
    // the engine's own heading. The direction text follows the copy.
    EXPECT_EQ(frame.VwDataCopy.Heading, 4500);
    EXPECT_EQ(frame.VwDataRaw.Heading, 0);
    EXPECT_EQ(tiv::test::Utf8(frame.DirectionText.str()), "北東方向停止中");
    Report(0, true, 1);
    // The first moving report clears the rotation, so the direction is again that of the walk.
    EXPECT_EQ(frame.ViewRotation, 0);
    EXPECT_EQ(tiv::test::Utf8(frame.DirectionText.str()), "北方向移動中");
}

TEST_F(VirtualUpdateTest, AnotherScreenHearsNothingYetTheCopiesFollow)
{
    CMainFrame& frame = Frame();
    frame.AutoReadFlags = setting_bits::kReadHeading;
    frame.ScreenId = ScreenVirtualWalking;
    frame.ViewKind = ViewCrossingText;
    frame.DataLogOn = 1;
    const int logged = frame.LogCount;
    Report(9000, true, 0);
    // A turn of 90 degrees together with an event, with the reading of headings switched on:
    // silence here comes from the screen being another one, not from a lack of news. The log still
    // gains one entry per report.
    Report(18000, true, 3);
    EXPECT_TRUE(Spoken().empty());
    EXPECT_EQ(frame.VwDataCopy.Heading, 18000);
    EXPECT_EQ(tiv::test::Utf8(frame.DirectionText.str()), "南方向移動中");
    EXPECT_EQ(frame.LogCount, logged + 2);
    frame.DataLogOn = 0;
}

TEST_F(VirtualUpdateTest, TheGoalIsToldOnceAndTheWalkingTickEveryFiveSeconds)
{
    CMainFrame& frame = Frame();
    frame.VirtualMode = 3;
    frame.RouteState = 1;
    // The same goal event arrives in four reports running, and only one announcement may come of
    // it.
    for (int i = 0; i < 4; ++i)
        Report(0, false, 0, 2);
    EXPECT_EQ(Spoken(), Texts { "目的地に到着しました" });
    frame.RouteState = 0;
    frame.VirtualMode = 2;

    // 12 s of walking after an announcement, nothing more to say: two ticks.
    frame.AutoReadFlags = setting_bits::kReadHeading;
    // A remembered direction other than north makes the next report tell its heading. That
    // announcement is the starting point for the time counted below.
    frame.LastDirectionIndex = 4;
    Report(0, true, -1); // the heading told
    h.ClearTranscript();
    // 24 reports of 500 ms are 12 s, so the cue is due after 5 s and after 10 s, and the third
    // would fall at 15 s.
    for (int i = 1; i <= 24; ++i)
        Report(0, true, i);
    EXPECT_EQ(Spoken(), Texts {});
    EXPECT_EQ(CuesPlayed(u"copy.wav"), 2);
}

TEST_F(VirtualUpdateTest, RoadChangesAreToldByKindAndLinkKind)
{
    // The name of the link kind is taken from the frame's own table, so the cases below check how
    // it is built into a sentence and not its wording. An empty name would turn the expected text
    // into a bare ending, hence the assertion.
    const CString stairs = CMainFrame::GetLinkKindName(10004, 0);
    ASSERT_FALSE(stairs.IsEmpty());
    // The attribute is the route number: kind 2 with 1 is 国道1号, kind 4 with 11 is 県道11号, and kind
    // 2 with 0 is told without a number. Entering a numbered road or stairs names the new road,
    // while going from one of them to a plain road names the one left. Between plain roads nothing
    // is said.
    struct Case {
        const char* name;
        int oldKind, oldAttribute, kind, attribute;
        CString said;
    } const cases[] = {
        { "the same road", 2, 1, 2, 1, CString() },
        { "a national route to a prefectural road", 2, 1, 4, 11, u"県道11号です" },
        { "a national route to a plain road", 2, 1, 6, 0, u"国道1号から出ました" },
        { "a plain road to a plain road", 6, 0, 7, 0, CString() },
        { "a plain road to stairs", 6, 0, 10004, 0, stairs + u"です" },
        { "stairs to a plain road", 10004, 0, 6, 0, stairs + u"から出ました" },
        { "stairs to a national route", 10004, 0, 2, 0, u"国道です" },
        { "a sidewalk to stairs", 10001, 0, 10004, 0, stairs + u"です" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h.ClearTranscript();
        Frame().AnnounceRoadChange(c.oldKind, c.oldAttribute, 0, c.kind, c.attribute, 0);
        // The clock moves on before the check, so that an announcement made with a delay is in the
        // transcript.
        h.Advance(1100);
        const Texts expected = c.said.IsEmpty() ? Texts {} : Texts { tiv::test::Utf8(c.said.str()) };
        EXPECT_EQ(Spoken(), expected);
    }
}

TEST_F(VirtualWalkTest, CommandsOfTheVirtualMode)
{
    CMainFrame& frame = Frame();
    frame.LastVirtualPosition = Offset(0, -50);
    Key(142);
    ASSERT_EQ(frame.VirtualMode, 1);
    h.Advance(500);
    // Speed moves in steps of 1000 between 1000 and 50000, and at either end the key changes
    // nothing and says nothing. Rotation moves in steps of 4500 and wraps, so a left turn from 0
    // gives 31500.
    struct Case {
        const char* name;
        UINT key;
        int32_t speed, rotation;
        Texts said;
        int32_t speedAfter, rotationAfter;
    } const cases[] = {
        { "speed up at the top", 192, 50000, 0, {}, 50000, 0 },
        { "speed up", 192, 4000, 0, { "歩行速度変更：5.0 m/s" }, 5000, 0 },
        { "speed down at the bottom", 6, 1000, 0, {}, 1000, 0 },
        { "speed down", 6, 2000, 0, { "歩行速度変更：1.0 m/s" }, 1000, 0 },
        { "turn right", 132, 5000, 0, { "右回転　北東" }, 5000, 4500 },
        { "turn left from north-east", 66, 5000, 4500, { "左回転　北" }, 5000, 0 },
        { "turn left", 66, 5000, 0, { "左回転　北西" }, 5000, 31500 },
        { "follow the route without one", 358, 5000, 0, { "ルート検索が実行されていません" }, 5000, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // State is set by hand for every case, so the rows do not build on each other. With a raw
        // heading of 0 the direction told is the rotation itself.
        frame.VirtualWalkSpeed = c.speed;
        frame.ViewRotation = c.rotation;
        frame.VwDataRaw.Heading = 0;
        h.ClearTranscript();
        // The command returns 1 even where it changes nothing, as at the speed limits or without a
        // route. The zeros after the loop are for keys it does not take in this state.
        EXPECT_EQ(frame.OnVirtualWalkCommand(c.key, 0), 1);
        EXPECT_EQ(Spoken(), c.said);
        EXPECT_EQ(frame.VirtualWalkSpeed, c.speedAfter);
        EXPECT_EQ(frame.ViewRotation, c.rotationAfter);
    }
    frame.ViewRotation = 0;
    EXPECT_EQ(frame.OnVirtualWalkCommand(38, 0), 0) << "no walk to stop";
    EXPECT_EQ(frame.OnVirtualWalkCommand(1, 0), 0);
}

TEST_F(VirtualWalkTest, RoadsNearAreOfferedAndTheWalkStartsOnTheChoice)
{
    // The point lies 10 m east of 駅前大通り, which is why the first summary must begin with 西.
    SearchRoadsAt(Offset(10, -50));
    CMainFrame& frame = Frame();
    ASSERT_EQ(frame.ScreenId, ScreenVirtualWalkStart);
    ASSERT_GE(frame.MatchCandidateCount, 1);
    EXPECT_EQ(Spoken().front(), "仮想散歩開始:付近の道路を検索中");
    const std::string first = tiv::test::Utf8(frame.MatchCandidateTexts[0].str());
    EXPECT_EQ(first.rfind("西", 0), 0u) << first;
    EXPECT_NE(first.find("m：北から南の道:駅前大通り:国道412号"), std::string::npos) << first;
    ASSERT_EQ(frame.VwChoiceLists[0].GetSize(), 2);
    EXPECT_EQ(tiv::test::Utf8(frame.VwChoiceLists[0][0].text.str()), "北:駅前大通り:国道412号");
    EXPECT_EQ(tiv::test::Utf8(frame.VwChoiceLists[0][1].text.str()), "南:駅前大通り:国道412号");

    // The ring of screen 25, a cancel, and the start.
    Key(112);
    EXPECT_EQ(frame.ViewKind, ViewHeadingList);
    Key(28);
    Key(28);
    EXPECT_EQ(frame.ViewKind, ViewCancelButton);
    // Cancelling leaves the virtual mode itself on, at 1, so key 158 can search again without key
    // 142.
    Key(256);
    EXPECT_EQ(frame.ScreenId, ScreenMain);
    EXPECT_EQ(frame.VirtualMode, 1);
    h.ClearTranscript();
    Key(158);
    StartOnFirstRoad();
    EXPECT_TRUE(SaidText("仮想散歩開始"));
    EXPECT_EQ(frame.VirtualWalking, 1);
    EXPECT_EQ(tiv::test::Utf8(frame.CrossNames[CMainFrame::kCrossingRoad].str()), "駅前大通り");

    // Walking, stopping, ending.
    h.Advance(2000);
    // Two seconds at 5 m/s are about 10 m. The bound of 5 leaves room for the first ticks.
    EXPECT_GT(frame.VwDataCopy.Distance, 5);
    h.ClearTranscript();
    Key(38);
    EXPECT_EQ(frame.VirtualWalking, 0);
    // The distance is compared exactly: after the stop not even one more step may be added.
    const double stopped = frame.VwDataCopy.Distance;
    h.Advance(2000);
    EXPECT_EQ(frame.VwDataCopy.Distance, stopped);
    // Key 218 ends the walk but not the virtual mode, which goes back from 2 to 1.
    Key(218);
    EXPECT_EQ(Spoken(), (Texts { "歩行停止", "仮想散歩終了" }));
    EXPECT_EQ(frame.VirtualMode, 1);
}

TEST_F(VirtualWalkTest, TheRoadsNearTheStationAreSummedUp)
{
    SearchRoadsAt(kStation);
    CMainFrame& frame = Frame();
    // An assertion rather than an expectation, because the loop below reads four entries by index.
    ASSERT_EQ(frame.MatchCandidateCount, 4);
    Texts summaries;
    for (int c = 0; c < 4; ++c)
        summaries.push_back(tiv::test::Utf8(frame.MatchCandidateTexts[c].str()));
    // A node with its crossing's name, a road seen from its end (the first name of the road
    // whatever the order of its ways), a footbridge across, the next crossing.
    EXPECT_EQ(summaries, (Texts { "現在地：五叉路(駅前)", "北東49m：北東から南西の道:駅への通路",
                             "南74m：東から西の道:駅前歩道橋", "西100m：三叉路(商店街入口)" }));
    Texts choices;
    for (const CMainFrame::VwChoice& choice : frame.VwChoiceLists[0])
        choices.push_back(tiv::test::Utf8(choice.text.str()));
    // The order is checked too. The directions go out from north to both sides, 0, 45, 90, 90 and
    // 180 degrees, so west stands before south.
    EXPECT_EQ(choices, (Texts { "北:駅前大通り:国道412号", "北東:駅への通路", "東:中央通り:県道11号",
                           "西:中央通り:県道11号", "南:駅前大通り:国道412号" }));
}


TEST_F(VirtualWalkTest, NoRoadNearIsTold)
{
    // About 2.1 km from the station, beyond the roads the search reaches.
    SearchRoadsAt(Offset(1500, 1500));
    EXPECT_TRUE(SaidText("付近に道路が見つかりませんでした"));
    EXPECT_EQ(Frame().ScreenId, ScreenMain);
    // A search without result must also undo its waiting state, the busy cue and the frame not
    // being ready.
    EXPECT_EQ(Frame().BusyCue, nullptr);
    EXPECT_EQ(Frame().FrameReady, 1);
}

TEST_F(VirtualWalkTest, AWalkerMapChangeOrAPositioningRestartEndsTheWalk)
{
    CMainFrame& frame = Frame();
    SearchRoadsAt(Offset(10, -50));
    StartOnFirstRoad();
    h.ClearTranscript();
    // The key comes in the middle of a walk. The end of the walk has to be told first, and the new
    // search follows without another key.
    Key(228);
    EXPECT_EQ(frame.VirtualMode, 1);
    const Texts spoken = Spoken();
    ASSERT_GE(spoken.size(), 3u);
    EXPECT_EQ(spoken[0], "仮想散歩終了");
    EXPECT_TRUE(SaidText("付近の道路を検索中"));
    EXPECT_EQ(frame.ScreenId, ScreenVirtualWalkStart) << "the roads searched again";

    // On the roads of the new map a walk starts, walks, and ends when positioning restarts.
    StartOnFirstRoad();
    h.Advance(1000);
    h.ClearTranscript();
    // The mode passed is the one already in use, so it is the restart and not a change of map that
    // ends the walk.
    frame.SetWalkerMode(frame.WalkerMapUse);
    EXPECT_EQ(frame.VirtualMode, 1);
    EXPECT_EQ(Spoken(), Texts { "仮想散歩終了" });
}

TEST_F(VirtualWalkTest, TheStationCrossingIsPresentedOnceAndARoadChosen)
{
    CMainFrame& frame = Frame();
    SearchRoadsAt(Offset(10, -50));
    StartOnFirstRoad();
    // The crossing is about 50 m away, some 10 s at 5 m/s, so 30 s are ample.
    ASSERT_TRUE(WalkToCrossing(30));
    const std::string text = tiv::test::Utf8(frame.CrossingText.str());
    EXPECT_EQ(text, "北方向へ50m移動:五叉路:駅への通路と中央通りの交差点駅前です");
    const Texts items = CrossingList();
    // Five roads meet here but four are offered: the one the walker came by is left out and is
    // reached by turning back.
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].rfind("前方:北", 0), 0u) << items[0];
    EXPECT_EQ(items[1].rfind("右前:北東", 0), 0u) << items[1];
    EXPECT_EQ(items[2].rfind("左:西:中央通り", 0), 0u) << items[2];
    EXPECT_EQ(items[3].rfind("右:東:中央通り", 0), 0u) << items[3];

    // Later end-of-road ticks keep the crossing as it is.
    const CString kept = frame.CrossingText;
    // Four more ticks pass while the walker stands at the crossing.
    h.Advance(2000);
    EXPECT_EQ(frame.CrossingText, kept);

    // Dots 3-4: the road to the left.
    h.ClearTranscript();
    Key(34);
    EXPECT_EQ(frame.ScreenId, ScreenMain);
    EXPECT_TRUE(frame.CrossingText.IsEmpty());
    // The choice is confirmed with the very text of the item, before anything the new road adds.
    EXPECT_EQ(Spoken().front(), items[2]);
    EXPECT_EQ(tiv::test::Utf8(frame.CrossNames[CMainFrame::kCrossingRoad].str()), "中央通り");
    // Three seconds make up to 15 m. The straight distance from the station shows only that the
    // walker has left the crossing, whatever the direction.
    h.Advance(3000);
    EXPECT_GT(NVE_GetGeoDistance(kStation.latitude, kStation.longitude, frame.VwDataCopy.Latitude,
                  frame.VwDataCopy.Longitude),
        5);

    // Skip to the next crossing (商店街入口), then turn back there.
    frame.OnVirtualWalkCommand(106, 0);
    // The next crossing is 100 m from the station, so at 5 m/s walking the rest would take about
    // 17 s. Arriving within 10 s shows that the skip worked.
    ASSERT_TRUE(WalkToCrossing(10));
    h.ClearTranscript();
    Key(138);
    EXPECT_EQ(Spoken().front(), "Uターン");
    EXPECT_EQ(frame.ScreenId, ScreenMain);
}

TEST_F(VirtualWalkTest, BackAtTheLastCrossingTheWalkedDistanceIsTold)
{
    CMainFrame& frame = Frame();
    SearchRoadsAt(Offset(10, -50));
    StartOnFirstRoad();
    ASSERT_TRUE(WalkToCrossing(30));
    // The road back south, then a U-turn 20 m on.
    frame.CrossingSelection = static_cast<int32_t>(frame.CrossingItems.GetSize());
    frame.ChooseCrossingLink(false);
    // 4 s at 5 m/s give the 20 m. Command 138 then turns the walker round in the middle of the
    // road, not at a crossing.
    h.Advance(4000);
    frame.OnVirtualWalkCommand(138, 0);
    ASSERT_TRUE(WalkToCrossing(30));
    const std::string text = tiv::test::Utf8(frame.CrossingText.str());
    // Only the beginning is compared, as the distance walked follows in the text.
    EXPECT_EQ(text.rfind("前の交差点へ戻りました:移動距離", 0), 0u) << text;
}

TEST_F(VirtualWalkTest, OnTheCrossingScreenADirectChoiceWithoutRoadBeeps)
{
    CMainFrame& frame = Frame();
    SearchRoadsAt(Offset(10, -50));
    StartOnFirstRoad();
    ASSERT_TRUE(WalkToCrossing(30));
    const int beeps = Beeps();
    // Key 136 goes by this entry, and -1 means that no road lies that way. It is set by hand
    // because this crossing does have a road to the right.
    frame.DirectChoice[1] = -1;
    Key(136);
    EXPECT_EQ(Beeps(), beeps + 1);
    EXPECT_EQ(frame.ScreenId, ScreenVirtualWalking);
    // Ending the walk from the crossing screen also has to bring back the main screen.
    Key(218);
    EXPECT_EQ(frame.VirtualMode, 1);
    EXPECT_EQ(frame.ScreenId, ScreenMain);
}

// The virtual walk's key script on the virtual clock against the transcript kept beside it.
TEST_F(VirtualWalkTest, TheKeyScriptOnTheVirtualClock)
{
    // The script runs at 1 m/s, so the speed of SetUp is replaced in both places, engine and
    // frame.
    NVE_VW_SetWalkSpeed(1000);
    Frame().VirtualWalkSpeed = 1000;
    Frame().LastVirtualPosition = kStation;
    const std::string data = tiv_build_path("COMPASS_TEST_DATA");
    const std::vector<std::string> script = tiv::test::ReadTextLines(data + "/virtual_walk.keys");
    const std::vector<std::string> kept = tiv::test::ReadTextLines(data + "/virtual_walk.transcript");
    h.ClearTranscript();
    // Each wait of the script moves the virtual clock on, in the script's order; an "until"
    // line moves it on itself.
    std::vector<std::uint64_t> waits;
    // Collected ahead in script order, as the callback gets no argument to tell which line it
    // serves. An "until" line adds a 0 to keep the later waits in step: wait 500, until, wait 200
    // gives 500, 0, 200.
    for (const std::string& line : script) {
        if (line.rfind("wait ", 0) == 0) waits.push_back(std::stoull(line.substr(5)));
        if (line.rfind("until ", 0) == 0) waits.push_back(0);
    }
    std::size_t nextWait = 0;
    EXPECT_EQ(h.RunScriptLines(script,
                  [&] {
                      // Calls beyond the collected waits move no time, and the index stays within
                      // the list.
                      if (nextWait < waits.size()) h.Advance(waits[nextWait++]);
                  }),
        std::vector<std::string> {});
    // The whole transcript is compared line by line, so a changed wording or order of
    // announcements needs the kept file changed with it.
    EXPECT_EQ(PrintedLines(), kept);
}

// Small towns, metres east and north of their origin, each reached from the south.
constexpr const char* kCrossingTowns = R"(
origin 35.7 139.75 wgs84
# A T crossing: an unnamed national route to the west, a named prefectural road to the east.
node t0 @0,0
node t @0,100
node tw @-100,100
node te @100,100
link t0 t
link t tw kind national route 1
link t te kind prefectural route 5 name "桜通り"
# Two roads to the front right, a little over 30 and 60 degrees east of north.
node y0 @500,0
node y @500,100
node y30 @550.75,186.16
node y60 @587.04,149.24
link y0 y
link y y30
link y y60
# A dead end.
node d0 @1000,0
node d1 @1000,100
link d0 d1
# A crossing with two roads about east, 88.5 and 91.5 degrees.
node x0 @2000,0
node x @2000,100
node x88 @2100,102.62
node x91 @2100,97.38
link x0 x
link x x88
link x x91
# A road that goes on as another kind of road.
node o0 @1500,0
node o1 @1500,100
node o2 @1500,200
link o0 o1 kind national route 1
link o1 o2 kind prefectural route 5
)";

// Replaces the sample town by small ones generated for each test. They lie at least 500 m apart in
// the east, so that a search near one does not offer the roads of another.
class CrossingTownTest : public VirtualWalkTest {
protected:
    void SetUp() override
    {
        VirtualWalkTest::SetUp();
        mapgen::MapDescription town;
        std::string error;
        ASSERT_TRUE(mapgen::ParseDescription(kCrossingTowns, town, error)) << error;
        mapgen::MapPlan plan;
        const std::filesystem::path folder = DevicePathToHost(u"\\flashdisk\\vwtowns");
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(mapgen::GenerateMaps(town, folder, {}, plan, error)) << error;
        // The maps must be written before the engine is pointed at their folder. The walker mode
        // is set again afterwards, since the base's call was made with the former folder.
        ASSERT_EQ(NVE_SetMapsFolder("\\flashdisk\\vwtowns"), 0);
        ASSERT_EQ(NVE_SetWalkerMode(1), 0);
    }

    void TearDown() override
    {
        NVE_EndVirtualMode();
        // The usual folder is put back, so that tests after this one do not walk in these towns.
        // The base then ends the virtual mode a second time.
        NVE_SetMapsFolder("\\flashdisk\\maps");
        VirtualWalkTest::TearDown();
    }

    static GeoPosition InTown(double east, double north)
    {
        // Measured from the origin in kCrossingTowns, with its own factor for longitude, so
        // results of Offset cannot stand in for these.
        return { 35.7 + north / 110946.0, 139.75 + east / 90300.0 };
    }

    // Walks north from 50 m south of the crossing at metres east of the origin; the walker
    // halts a metre before the crossing.
    bool WalkNorthTo(double east)
    {
        SearchRoadsAt(InTown(east, 50));
        // Without a road found there is nothing to start on. Returning false ends the test at the
        // caller's ASSERT_TRUE.
        if (Frame().ScreenId != ScreenVirtualWalkStart) return false;
        StartOnFirstRoad();
        h.ClearTranscript();
        // 15 s cover about 75 m, enough for the 49 m to the halt.
        return WalkToCrossing(15);
    }
};

TEST_F(CrossingTownTest, ATCrossingOfANationalRouteAndANamedRoad)
{
    CMainFrame& frame = Frame();
    ASSERT_TRUE(WalkNorthTo(0));
    EXPECT_EQ(tiv::test::Utf8(frame.CrossingText.str()), "北方向へ49m移動:Ｔ字路:桜通りと国道1号の交差点です");
    EXPECT_EQ(CrossingList(), (Texts { "左:西:国道1号", "右:東:桜通り:県道5号" }));
    const int beeps = Beeps();
    // No road leads straight on, so the key only beeps. The crossing screen stays, which lets the
    // next key still choose the road to the right.
    Key(68);
    EXPECT_EQ(Beeps(), beeps + 1) << "nothing ahead";
    Key(136);
    EXPECT_EQ(frame.ScreenId, ScreenMain);
    EXPECT_EQ(Spoken().back(), "右:東:桜通り:県道5号");
    // Kind 4 is the prefectural road, as in the cases of AnnounceRoadChange.
    EXPECT_EQ(frame.CrossKinds[CMainFrame::kCrossingRoad], 4);
}

TEST_F(CrossingTownTest, TheLeftRoadIsChosenWithDotsThreeFour)
{
    ASSERT_TRUE(WalkNorthTo(0));
    Key(34);
    EXPECT_EQ(Spoken().back(), "左:西:国道1号");
    // The attribute holds the route number, here 1 from "national route 1".
    EXPECT_EQ(Frame().CrossAttributes[CMainFrame::kCrossingRoad], 1);
}

TEST_F(CrossingTownTest, TwoRoadsToTheFrontRightAreToldWithTheirAngles)
{
    CMainFrame& frame = Frame();
    ASSERT_TRUE(WalkNorthTo(500));
    const Texts items = CrossingList();
    ASSERT_EQ(items.size(), 2u);
    // Both roads share the side 右前 and the compass name 北東, so only the angle tells them apart.
    // They run at about 30.5 and 60.5 degrees, and the text gives whole degrees.
    EXPECT_EQ(items[0], "右前 30度方向:北東");
    EXPECT_EQ(items[1], "右前 60度方向:北東");
    // The two direct choices are shared out between the roads, the smaller angle first, so each
    // can be reached with a key of its own.
    EXPECT_EQ(frame.DirectChoice[0], 0);
    EXPECT_EQ(frame.DirectChoice[1], 1);
    EXPECT_NE(tiv::test::Utf8(frame.CrossingText.str()).find(":三叉路"), std::string::npos);
}

TEST_F(CrossingTownTest, TwoChoicesAboutEastCarryTheirDegrees)
{
    CMainFrame& frame = Frame();
    SearchRoadsAt(InTown(2000, 100));
    ASSERT_EQ(frame.ScreenId, ScreenVirtualWalkStart);
    Texts choices;
    for (const CMainFrame::VwChoice& choice : frame.VwChoiceLists[0])
        choices.push_back(tiv::test::Utf8(choice.text.str()));
    // Degrees are added only where two choices have the same name, so south has none. The fraction
    // is dropped, not rounded: 91.5 is told as 91.
    EXPECT_EQ(choices, (Texts { "東 88度", "東 91度", "南" }));
}

TEST_F(CrossingTownTest, ADeadEndOffersOnlyTheWayBack)
{
    CMainFrame& frame = Frame();
    ASSERT_TRUE(WalkNorthTo(1000));
    EXPECT_EQ(tiv::test::Utf8(frame.CrossingText.str()), "北方向へ49m移動:行き止まりです");
    EXPECT_EQ(frame.CrossingItems.GetSize(), 0);
    // The view is set by hand to the list of roads, which is empty here. Confirming in it then
    // means turning back.
    frame.ViewKind = ViewCrossingLinks;
    Key(256);
    EXPECT_EQ(Spoken().back(), "Uターン");
    h.Advance(2000);
    // The halt was at 99 m north and two seconds make about 10 m, so any latitude below that of 99
    // m proves the way back.
    EXPECT_LT(frame.VwDataCopy.Latitude, InTown(1000, 99).latitude) << "walking back south";
}

TEST_F(CrossingTownTest, ARoadThatGoesOnIsWalkedOnWithItsChangeTold)
{
    CMainFrame& frame = Frame();
    SearchRoadsAt(InTown(1500, 50));
    StartOnFirstRoad();
    h.ClearTranscript();
    // 15 s from 50 m north lead to about 125 m, past the change of road at 100 m and short of the
    // end at 200 m. The crossing screen must not show at any step, because a node with a single
    // way on is no choice.
    for (int i = 0; i < 30; ++i) {
        h.Advance(500);
        ASSERT_NE(frame.ScreenId, ScreenVirtualWalking);
    }
    EXPECT_TRUE(SaidText("県道5号です"));
    EXPECT_GT(frame.VwDataCopy.Latitude, InTown(1500, 110).latitude);
}

} // namespace

} // namespace compass::test
