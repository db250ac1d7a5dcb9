// The position updates fed records by hand, on a started window whose positioning is stopped:
// heading smoothing and the heading text with its hold at the sector edges, the link texts,
// the quiet screens, the map-matching state of the extended GPS mode and the road-name rule.
#include "CompassTestSupport.h"

#include "tivtest.h"

#include <functional>

namespace compass::test {

namespace {

using Texts = std::vector<std::string>;

// 駅前 of the sample town.
constexpr GeoPosition kStation = kDefaultPosition;

// Fixture that feeds CMainFrame one record at a time through OnSensorUpdate, so a test decides
// what changes between two updates. Tests set the earlier state on the frame, then send a record
// that differs from it and compare the spoken texts and the fields kept. The frame outlives each
// table row, so a loop must put back whatever state its cases depend on.
class PositionUpdatesTest : public CompassTest {
protected:
    // Compass source 0 lets a single heading take effect at once, whereas source 2 goes through
    // the smoothing. GpsReceptionAnnounced at 1 keeps the first-fix text out of the transcripts,
    // and AutoReadFlags 1 is the heading bit, so heading changes are spoken unless a test clears
    // it.
    void SetUp() override
    {
        CompassTest::SetUp();
        Start();
        Quiet();
        CMainFrame& frame = Frame();
        frame.RunningCompassSource = 0;
        frame.RunningGpsSource = 2;
        frame.GpsReceptionAnnounced = 1;
        frame.AutoReadFlags = 1;
        frame.CurrentNavData = NavData {};
    }

    // One update with a record at 駅前 of that heading and walking flag.
    void Update(int32_t heading, int32_t walking = 0, int32_t sourceFlags = 1)
    {
        // The record starts as a copy of the frame's current one. Fields a test wrote there
        // beforehand, such as Fix.Speed or Fix.FixQuality, therefore arrive with the update, while
        // the frame's old SourceFlags stay behind as the state the new flags are compared with.
        NavData record = Frame().CurrentNavData;
        record.Gps = { kStation.latitude, kStation.longitude, 0, 0 };
        record.TrueHeading = heading;
        record.Walking = walking;
        record.SourceFlags = sourceFlags;
        record.ElapsedMs += 200; // a new slot of the data log each time
        // An announcement made a moment before holds back the next text. Clearing the tick rules
        // that out, so silence after Update comes from the rule under test and not from the
        // timing.
        Frame().LastAnnounceTick = 0;
        Frame().OnSensorUpdate(&record);
    }

    // Empties the ring of sixteen readings and starts it at slot 0 again. Both arrays need it: a
    // sector left over from the case before would still count in the vote. The 255 becomes -1 in
    // the signed byte, the same empty mark as for the headings.
    void ResetHeadingHistory()
    {
        for (int i = 0; i < 16; ++i) {
            Frame().HeadingHistory.headings[i] = -1;
            Frame().HeadingHistory.sectors[i] = static_cast<int8_t>(255);
        }
        Frame().HeadingHistory.next = 0;
    }
};

// The smoothed heading is the newest reading of the sector holding most of the last sixteen,
// provided that sector has at least three. With too few readings or a tie, the previous smoothed
// heading stays.
TEST_F(PositionUpdatesTest, TheInternalCompassHeadingIsSmoothedBySector)
{
    struct Case {
        const char* name;
        std::vector<int32_t> headings; // fed in order, the previous smoothed value starting at 0
        int32_t smoothed;
    };
    const std::vector<int32_t> oneSector { 10, 20, 30, 40, 10, 20, 30, 40, 10, 20, 30, 40, 10, 20, 30, 40 };
    // Ends with eight readings of 100 and eight of 2300. Sector 0 leads until the last reading
    // makes it eight against eight, and a tie changes nothing, so 100 stays.
    std::vector<int32_t> tie(8, 100);
    tie.insert(tie.end(), 8, 2300); // sector 1
    // Five readings of 9000 against three near 18000: the result stays 9000 although the three
    // newest readings agree on another direction.
    std::vector<int32_t> majority(5, 9000);
    majority.insert(majority.end(), { 18000, 18100, 18200 });
    // With the thirteen added below, 33 readings go through sixteen slots. What remains is three
    // of 9000 and the thirteen from 100 to 700, so sector 0 wins and its newest reading is 700.
    std::vector<int32_t> wrapped(20, 9000); // slots reused: the four oldest are gone
    for (int32_t heading = 100; heading <= 700; heading += 50)
        wrapped.push_back(heading); // thirteen in sector 0
    const Case cases[] = {
        { "one sector in all sixteen slots: the newest", oneSector, 40 },
        { "eight and eight: the previous smoothed heading", tie, 100 },
        { "fewer than three in any sector: the previous", { 100, 9000 }, 0 },
        { "the sector most fall in, its newest", majority, 9000 },
        { "after the slots come round", wrapped, 700 },
    };
    CMainFrame& frame = Frame();
    frame.RunningCompassSource = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetHeadingHistory();
        // This field is both the previous smoothed heading and the result, so it has to go back to
        // 0 or a case would begin with the answer of the one before.
        frame.CurrentNavData.TrueHeading = 0;
        for (int32_t heading : c.headings)
            Update(heading);
        EXPECT_EQ(frame.CurrentNavData.TrueHeading, c.smoothed);
    }
}

TEST_F(PositionUpdatesTest, TheHeadingTextHoldsAtTheEdgesOfTheLastDirection)
{
    struct Case {
        const char* name;
        int sixteen;
        int source;
        int lastIndex;
        int32_t heading;
        int32_t walking;
        const char* text; // DirectionText
        int index; // LastDirectionIndex after
        Texts spoken;
    };
    const Case cases[] = {
        { "eight points, 6800 next to north-east: held", 0, 0, 2, 6800, 0, "東方向停止中", 2, {} },
        { "sixteen points, 6800: the next point", 1, 0, 2, 6800, 0, "東北東方向停止中", 3,
            { "東北東方向停止中" } },
        { "eight points, well inside east", 0, 0, 2, 9000, 0, "東方向停止中", 4, { "東方向停止中" } },
        { "eight points, 5800 next to east: held", 0, 0, 4, 5800, 0, "北東方向停止中", 4, {} },
        { "the walking state alone", 0, 0, 0, 0, 1, "北方向移動中", 0, { "北方向移動中" } },
        { "the GPS course: no walking word", 0, 99, 255, 9000, 1, "東方向", 4, { "東方向" } },
        { "nothing said before: said", 1, 0, 255, 35990, 0, "北方向停止中", 0, { "北方向停止中" } },
    };
    CMainFrame& frame = Frame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frame.SixteenPointReading = c.sixteen;
        frame.RunningCompassSource = c.source;
        frame.LastDirectionIndex = c.lastIndex;
        // The last state is standing, so a walking flag of 1 is a change in itself and is spoken
        // even when the direction index stays the same.
        frame.LastMovingState = 0;
        h.ClearTranscript();
        Update(c.heading, c.walking);
        EXPECT_EQ(tiv::test::Utf8(frame.DirectionText.str()), c.text);
        EXPECT_EQ(frame.LastDirectionIndex, c.index);
        EXPECT_EQ(Spoken(), c.spoken);
    }

    // The change is kept without its announcement while the heading bit is off.
    frame.AutoReadFlags = 0;
    // North was the last direction, so 18000 is a clear change to index 8. The index must move
    // even in silence, or switching the reading on later would compare with an outdated direction.
    frame.LastDirectionIndex = 0;
    h.ClearTranscript();
    Update(18000);
    EXPECT_EQ(frame.LastDirectionIndex, 8);
    EXPECT_TRUE(Spoken().empty());
}

// The receiver's speed over ground tells a walk that the compass counts no steps of: from
// half a metre a second, with a fix of the device's or a Bluetooth receiver still delivering.
TEST_F(PositionUpdatesTest, TheReceiversSpeedTellsAWalk)
{
    // Heading and walking flag stay 0 in every case, so the moving word can come from the speed
    // alone. The limit is 1800 metres an hour, which is 0.5 metres a second: 1800 counts as
    // walking and 1799 does not. The phone's position, source 1, does not count at any speed given
    // here.
    struct Case {
        const char* name;
        int gpsSource;
        int32_t speed; // metres an hour
        uint8_t quality;
        int32_t sourceFlags;
        const char* text;
    } cases[] = {
        { "walking", 2, 5000, 1, 1, "北方向移動中" },
        { "just walking", 2, 1800, 1, 1, "北方向移動中" },
        { "below half a metre a second", 2, 1799, 1, 1, "北方向停止中" },
        { "no fix", 2, 5000, 0, 1, "北方向停止中" },
        { "the receiver lost", 2, 5000, 1, 0, "北方向停止中" },
        { "a Bluetooth receiver", 0, 5000, 1, 1, "北方向移動中" },
        { "the phone's position, no receiver", 1, 5000, 1, 1, "北方向停止中" },
    };
    CMainFrame& frame = Frame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frame.RunningGpsSource = c.gpsSource;
        frame.CurrentNavData.Fix.Speed = c.speed;
        frame.CurrentNavData.Fix.FixQuality = c.quality;
        Update(0, 0, c.sourceFlags);
        EXPECT_EQ(tiv::test::Utf8(frame.DirectionText.str()), c.text);
    }
}

// Bit 1 of SourceFlags stands for the GPS and bit 2 for the phone's compass. A bit going from set
// to clear is told by the name of the running source, so 3 to 0 with the phone as both sources
// says the same text twice. Bit 2 means nothing while another compass runs. The phone's GPS counts
// as seen without a fix quality; the internal one needs it.
TEST_F(PositionUpdatesTest, LinkTextsTellTheSourceThatWasLost)
{
    struct Case {
        const char* name;
        int compassSource;
        int gpsSource;
        int32_t before;
        int32_t after;
        uint8_t fixQuality;
        Texts said; // spoken and shown
        int gpsDataSeen;
    };
    const Case cases[] = {
        { "the internal GPS lost", 2, 2, 1, 0, 1, { "内蔵GPSとの通信が切断しました" }, 0 },
        { "the Bluetooth GPS lost", 2, 0, 1, 0, 1, { "BLUETOOTHとの通信が切断しました" }, 0 },
        { "the phone's GPS lost", 2, 1, 1, 0, 0, { "スマートフォンとの通信が切断しました" }, 0 },
        { "the phone's GPS delivering", 2, 1, 0, 1, 0, {}, 1 },
        { "the phone's compass lost", 1, 2, 3, 1, 0, { "スマートフォンとの通信が切断しました" }, 0 },
        { "both of the phone lost", 1, 1, 3, 0, 0,
            { "スマートフォンとの通信が切断しました", "スマートフォンとの通信が切断しました" }, 0 },
        { "the phone's compass bit with another compass", 2, 2, 3, 1, 0, {}, 0 },
        { "a fix without quality", 2, 2, 0, 1, 0, {}, 0 },
        { "the first fix", 2, 0, 0, 1, 1, { "GPSデータの受信を開始しました" }, 1 },
    };
    CMainFrame& frame = Frame();
    frame.AutoReadFlags = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frame.RunningCompassSource = c.compassSource;
        frame.RunningGpsSource = c.gpsSource;
        frame.GpsDataSeen = 0;
        // Undoes what the fixture set, so the first-fix case can speak. The other cases then also
        // show that no reception text comes without a fix of good quality.
        frame.GpsReceptionAnnounced = 0;
        frame.CurrentNavData.SourceFlags = c.before;
        frame.CurrentNavData.Fix.FixQuality = c.fixQuality;
        h.ClearTranscript();
        Update(0, 0, c.after);
        EXPECT_EQ(Spoken(), c.said);
        EXPECT_EQ(Shown(), c.said);
        EXPECT_EQ(frame.GpsDataSeen, c.gpsDataSeen);
    }
}

// Held back by an announcement a moment before, the first fix's text comes at a later update.
TEST_F(PositionUpdatesTest, TheFirstFixIsToldOnceAfterAnAnnouncementHeldItBack)
{
    CMainFrame& frame = Frame();
    frame.AutoReadFlags = 0;
    frame.GpsReceptionAnnounced = 0;
    frame.GpsDataSeen = 0;
    frame.CurrentNavData.Fix.FixQuality = 1;
    NavData record = frame.CurrentNavData;
    record.SourceFlags = 1;
    frame.Announce(u"地図を読み込み中", -1, -1, FALSE);
    h.ClearTranscript();
    // Called directly because Update would clear LastAnnounceTick and with it the hold that the
    // announcement above has just set.
    frame.OnSensorUpdate(&record);
    EXPECT_TRUE(Spoken().empty());
    EXPECT_EQ(frame.GpsDataSeen, 1) << "map matching may start all the same";
    EXPECT_EQ(frame.MapMatchingOn, 1);
    h.Advance(1000);
    // After the simulated second the hold is over. The first of these two updates speaks the text
    // and the second must not repeat it.
    frame.OnSensorUpdate(&record);
    frame.OnSensorUpdate(&record);
    EXPECT_EQ(Spoken(), Texts { "GPSデータの受信を開始しました" });
    EXPECT_EQ(frame.GpsReceptionAnnounced, 1);
}

TEST_F(PositionUpdatesTest, BehindAMenuOrAnotherScreenOnlyTheStateFollows)
{
    struct Case {
        const char* name;
        std::function<void(CMainFrame&)> show;
        int mapMatching; // switched on only on the main screen
    };
    const Case cases[] = {
        { "the menu", [](CMainFrame& f) { f.InputLayer = LayerMenu; }, 1 },
        { "a yes/no prompt", [](CMainFrame& f) { f.InputLayer = LayerPrompt; }, 1 },
        { "a settings screen", [](CMainFrame& f) { f.ScreenId = ScreenSensorSettings; }, 0 },
        { "the point map",
            [](CMainFrame& f) {
                f.ScreenId = ScreenPointMap;
                f.ViewKind = ViewBrailleMap;
            },
            0 },
        { "a search the user asked for", [](CMainFrame& f) { f.PendingSearchFlags = 1; }, 1 },
    };
    CMainFrame& frame = Frame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frame.InputLayer = LayerScreen;
        frame.ScreenId = ScreenMain;
        frame.ViewKind = ViewMainStatus;
        frame.PendingSearchFlags = 0;
        // Every condition for a change is prepared here: no direction said yet, GPS data seen with
        // map matching still off, and the link up. The update below then turns east and loses the
        // link, so what does not happen is due to the screen or layer that the case shows.
        frame.LastDirectionIndex = 255;
        frame.GpsDataSeen = 1;
        frame.MapMatchingOn = 0;
        frame.DataLogOn = 1;
        frame.LogCount = 0;
        frame.CurrentNavData.SourceFlags = 1;
        c.show(frame);
        h.ClearTranscript();
        Update(9000, 0, 0);
        EXPECT_EQ(Spoken(), Texts { "内蔵GPSとの通信が切断しました" }) << "link texts are always told";
        EXPECT_EQ(frame.CurrentNavData.TrueHeading, 9000);
        EXPECT_EQ(frame.LastDirectionIndex, 255) << "no heading text";
        EXPECT_EQ(frame.MapMatchingOn, c.mapMatching);
        EXPECT_EQ(frame.LogCount, 1);
    }
    frame.DataLogOn = 0;
}

// The heading bit is on and the heading is new, so outside virtual mode this update would speak.
// The index must still be 255, meaning that the direction was not even recorded as said.
TEST_F(PositionUpdatesTest, VirtualModeSwitchesMapMatchingOffAndSaysNothing)
{
    CMainFrame& frame = Frame();
    frame.VirtualMode = 1;
    frame.MapMatchingOn = 1;
    frame.GpsDataSeen = 1;
    Update(9000);
    EXPECT_EQ(frame.MapMatchingOn, 0);
    EXPECT_TRUE(Spoken().empty());
    EXPECT_EQ(frame.LastDirectionIndex, 255);
    frame.VirtualMode = 0;
}

// The extended GPS mode with map matching: the method's heading, and its matching state told.
TEST_F(PositionUpdatesTest, TheExtendedModeTellsTheMatchingStateOfItsMethod)
{
    struct Case {
        const char* name;
        int32_t previousState;
        int32_t state;
        int32_t roadHeading;
        int lastMatchIndex;
        int32_t readFlags;
        Texts spoken;
        int matchIndex; // after
    };
    const Case cases[] = {
        { "left the matching area", 2, 0, 0, 0, 8, { "マッチング領域外へ離脱しました" }, 0 },
        { "matched, not applied", 0, 1, 0, 0, 8, { "マッチング領域内です" }, 0 },
        { "snapped", 1, 2, 4500, 0, 8, { "マッチング発生" }, 2 },
        { "moving along the road", 2, 3, 9000, 0, 8, { "東方向へマッチング移動中" }, 4 },
        { "near a crossing", 3, 4, 9000, 4, 8, { "交差点付近です" }, 4 },
        { "still moving, another direction", 3, 3, 18000, 4, 8, { "南方向へマッチング移動中" }, 8 },
        { "still moving, at the edge next to the last", 3, 3, 6800, 2, 8, {}, 2 },
        { "still moving, the same direction", 3, 3, 9100, 4, 8, {}, 4 },
        { "unchanged, not moving", 2, 2, 27000, 0, 8, {}, 12 },
        { "the bit off", 0, 3, 27000, 0, 0, {}, 12 },
    };
    CMainFrame& frame = Frame();
    frame.ExtendedGpsMode = 1;
    frame.WalkDrMode = 0x111; // the step dead reckoning, matched
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Bit 8 is the matching announcements. The heading bit is off in all cases, so the spoken
        // texts are those of the matching state alone.
        frame.AutoReadFlags = c.readFlags;
        frame.LastDirectionIndex = 255;
        frame.LastMovingState = 255;
        frame.LastMatchDirectionIndex = c.lastMatchIndex;
        // The earlier state goes on the frame before the copy and the new one on the copy, so that
        // the update sees a transition. Slot 1 belongs to the step dead reckoning chosen by
        // WalkDrMode.
        frame.CurrentNavData.MmTrackState[1].Status = c.previousState;
        NavData record = frame.CurrentNavData;
        record.MmTrackState[1].Status = c.state;
        record.MmRoadHeading[1] = c.roadHeading;
        // The track points west in every case, unlike most of the road headings, which shows the
        // source of each value. When snapped, the match index becomes 2 from the road's 4500 while
        // TrueHeading takes the track's 27000.
        record.MmTrackHeading[1] = 27000;
        record.Walking = 1;
        h.ClearTranscript();
        frame.LastAnnounceTick = 0;
        frame.OnSensorUpdate(&record);
        EXPECT_EQ(Spoken(), c.spoken);
        EXPECT_EQ(frame.LastMatchDirectionIndex, c.matchIndex);
        EXPECT_EQ(frame.CurrentNavData.TrueHeading, c.state == 3 ? c.roadHeading : 27000)
            << "the road's heading while moving along it, else the track's";
    }
    frame.ExtendedGpsMode = 0;
}

// The steps form one walk and their order matters, since each is judged by the name and kind text
// the earlier ones left. After a named road, an unnamed one waits for a second update: 国道412号
// comes on the second of its three. From there 主要県道 comes at once, because the road before had no
// name either.
TEST_F(PositionUpdatesTest, RoadNamesAndKindsAsTheWalkerComesToThem)
{
    struct Step {
        const char16_t* name;
        int kind;
        int routeNumber;
        Texts spoken;
    };
    const Step steps[] = {
        { u"中央通り", 4, 11, { "中央通り" } }, { u"中央通り", 4, 11, {} },
        { u"", 10002, 0, {} }, // a crossing's links keep the road's name
        { u"横断歩道", 10004, 0, {} }, { u"歩道", 30002, 0, {} },
        { u"", 2, 412, {} }, // a road without a name: its kind at the next update
        { u"", 2, 412, { "国道412号" } }, { u"", 2, 412, {} }, { u"", 3, 0, { "主要県道" } },
        { u"", 10001, 0, {} }, { u"駅前大通り", 2, 412, { "駅前大通り" } }, { u"", 7, 0, {} },
        { u"", 7, 0, {} }, // no kind text for other kinds
    };
    CMainFrame& frame = Frame();
    frame.LastRoadName.Empty();
    frame.LastRoadKindText.Empty();
    int i = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(i++);
        h.ClearTranscript();
        // With the hold cleared, a silent step means that the rule found nothing new to say.
        frame.LastAnnounceTick = 0;
        frame.AnnounceRoadName(step.name, step.kind, step.routeNumber);
        EXPECT_EQ(Spoken(), step.spoken);
    }
}

} // namespace

} // namespace compass::test
