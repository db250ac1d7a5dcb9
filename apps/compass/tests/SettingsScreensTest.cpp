// The settings screens, the extended GPS mode's keys, the calibration and the phone address, on
// the engine library with the simulated devices under the stand-in shell on the virtual clock.
#include "CompassTestSupport.h"
#include "TownMaps.h"

#include "EngineSeam.h"
#include "MapGen.h"
#include "amiconsole.h"
#include "tivtest.h"
#include "winfile.h"

#include <algorithm>
#include <filesystem>

namespace compass::test {

namespace {

using Texts = std::vector<std::string>;

// Keys of the screens.
constexpr UINT kNext = 112;
constexpr UINT kPrevious = 28;
constexpr UINT kToggle = 16;
constexpr UINT kUp = 18;
constexpr UINT kDown = 48;
constexpr UINT kFirst = 30;
constexpr UINT kLast = 240;
constexpr UINT kConfirm = 256;
constexpr UINT kCancel = 218;

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Fixture for the screens: SetUp leaves the program started on its main screen, and each test
// opens its own screen from there with MainKey. Settings are mostly written straight into the
// frame's fields before that key, since a screen fills its form when it opens.
class SettingsScreensTest : public CompassTest {
protected:
    void SetUp() override
    {
        CompassTest::SetUp();
        Start();
        Quiet();
    }


    // Positioning on the internal compass and GPS, as when the user opens a screen.
    void Positioning()
    {
        // A failed ASSERT leaves only this helper, not the test that called it, so a test goes on
        // after the failure reported here. The transcript is cleared last, so the start's own
        // speech does not count in what a test compares later.
        ASSERT_EQ(Frame().StartPositioning(2, 2), 0) << testing::PrintToString(Spoken());
        h.Pump();
        h.ClearTranscript();
    }

    void MainKey(UINT key)
    {
        // The key goes straight to the main screen's handler, whatever screen is shown, so this is
        // for opening a screen from the main one. Keys inside a screen go through Press or Say.
        Frame().OnMainScreenKey(key, 0);
        h.Pump();
    }

    // The list shown selects the item with this text.
    void Choose(const char16_t* text)
    {
        // Works on the list the frame shows at this moment, so the view with the wanted list has
        // to be reached first. The first item whose whole text matches is taken. With no match the
        // failure is recorded, the selection stays as it was and the test goes on.
        CTivListboxCtrl& list = *Frame().List;
        for (int i = 0; i < list.GetCount(); ++i)
            if (list.GetText(i) == text) {
                list.SetCurSel(i);
                return;
            }
        ADD_FAILURE() << "no item " << tiv::test::Utf8(text);
    }

    // The added newline ties the match to the end of the line: WALK_SPEED=900 does not match a
    // stored WALK_SPEED=9000. The text given may span lines, which the phone address test uses to
    // check a key together with its section.
    static bool Stored(const std::string& line) { return Contains(ReadSettings(), line + "\n"); }

    // True when one of the texts spoken equals this one completely; order and repetition are not
    // looked at. Tests that care about these compare the whole list instead.
    static bool Said(const Texts& texts, const std::string& text)
    {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
};

// ---- Sensor settings ----

TEST_F(SettingsScreensTest, SensorSettingsApplyTheSourcesShownAndRestartPositioning)
{
    CMainFrame& frame = Frame();
    // The external compass is not offered: the first item is shown, the smartphone is meant.
    Positioning();
    // Set after the start, so the sensors run on source 2 while the setting says 0. Opening the
    // screen stops them.
    frame.CompassSource = 0;
    MainKey(296);
    EXPECT_EQ(frame.PositioningRunning, 0);
    EXPECT_EQ(frame.ScreenId, ScreenSensorSettings);
    EXPECT_EQ(frame.ViewKind, ViewGpsDevices);
    // Index 0 belongs to the internal compass in the list, yet the text beside it names the
    // smartphone. The confirmation follows the text: the source becomes 1, not the 2 of the
    // internal compass.
    EXPECT_EQ(frame.CompassChoiceIndex, 0);
    EXPECT_EQ(frame.CompassChoiceText, u"スマートフォン");
    // Guards the two reads below. Only the first and the last item are fixed; what lies between
    // them is left open.
    ASSERT_GE(frame.CompassChoiceItems.GetSize(), 2);
    EXPECT_EQ(frame.CompassChoiceItems[0], u"内蔵コンパス");
    EXPECT_EQ(frame.CompassChoiceItems[frame.CompassChoiceItems.GetSize() - 1], u"GPSから方位を取得");

    // The views form a ring, so going back from the first one, the GPS devices, reaches the cancel
    // button and then the set button.
    Press(kPrevious);
    EXPECT_EQ(frame.ViewKind, ViewCancelButton);
    Press(kPrevious);
    EXPECT_EQ(frame.ViewKind, ViewSetButton);
    const Texts said = Say({ kConfirm });
    // Only the first text is compared here; whatever is said after it is left open.
    EXPECT_EQ(said.front(), "設定を変更しました");
    EXPECT_EQ(frame.ScreenId, ScreenMain);
    EXPECT_EQ(frame.CompassSource, 1) << testing::PrintToString(said);
}

// Walks the ring of views in both directions and checks that the views offered depend on the
// compass chosen in the form, then that a confirmation takes over the form's values.
TEST_F(SettingsScreensTest, SensorSettingsRing)
{
    CMainFrame& frame = Frame();
    frame.CompassSource = 2;
    frame.GpsSource = 2;
    frame.SixteenPointReading = 0;
    Positioning();
    MainKey(296);
    struct Step {
        const char16_t* choose; // an item chosen in the list shown first, or null
        UINT key;
        int view;
    };
    // Without Bluetooth the device list is passed over; the GPS course has no calibration.
    for (const Step& s :
        { Step { nullptr, kNext, ViewCompassDevices }, { nullptr, kNext, ViewCalibrateButton },
            { nullptr, kPrevious, ViewCompassDevices }, { u"GPSから方位を取得", kNext, ViewSixteenPoints },
            { nullptr, kPrevious, ViewCompassDevices }, { nullptr, kPrevious, ViewGpsDevices },
            { nullptr, kPrevious, ViewCancelButton }, { nullptr, kNext, ViewGpsDevices } }) {
        // The choice comes before the key because it decides where the key leads: with the
        // internal compass chosen the next view is the calibrate button, with the GPS course it is
        // the sixteen-point check.
        if (s.choose) Choose(s.choose);
        Press(s.key);
        EXPECT_EQ(frame.ViewKind, s.view) << "after " << s.key;
    }
    // From the GPS devices back over the cancel button and the set button to the sixteen-point
    // check.
    Press(kPrevious);
    Press(kPrevious);
    Press(kPrevious);
    ASSERT_EQ(frame.ViewKind, ViewSixteenPoints);
    Press(kToggle);
    // The toggle reaches only the form's copy. The setting itself follows when ENTER confirms the
    // whole form, which works from this view without going to the set button.
    EXPECT_EQ(frame.FormSixteenPoint, 1);
    EXPECT_EQ(frame.SixteenPointReading, 0) << "not before the confirmation";
    Press(kConfirm);
    EXPECT_EQ(frame.SixteenPointReading, 1);
    // 99 is the source behind the GPS course item, chosen in the fourth step above. The choice has
    // survived all the moves between the views since then.
    EXPECT_EQ(frame.CompassSource, 99);
}

// A choice made in the form is dropped by the cancel key, and the sensors, stopped when the screen
// opened, run again on the old sources.
TEST_F(SettingsScreensTest, SensorSettingsCancelRestartsTheUnchangedSources)
{
    CMainFrame& frame = Frame();
    frame.CompassSource = 2;
    frame.GpsSource = 2;
    Positioning();
    MainKey(296);
    Press(kNext);
    Choose(u"GPSから方位を取得");
    const Texts said = Say({ kCancel });
    EXPECT_EQ(said.front(), "キャンセル");
    EXPECT_EQ(frame.ScreenId, ScreenMain);
    EXPECT_EQ(frame.PositioningRunning, 1);
    EXPECT_EQ(frame.CompassSource, 2);
    // The running sources are recorded apart from the settings, so they are checked too: a restart
    // with the choice just dropped would show here and not in CompassSource.
    EXPECT_EQ(frame.RunningCompassSource, 2);
    EXPECT_EQ(frame.RunningGpsSource, 2);
}

TEST_F(SettingsScreensTest, BluetoothWithoutAValidDeviceKeepsTheDeviceName)
{
    CMainFrame& frame = Frame();
    // With the engine answering 1 to each question about a GPS, the Bluetooth item is offered and
    // the list has three items.
    Engine().GetGPSAvailable = [](int) { return 1; };
    frame.BtDeviceName = u"受信機";
    frame.GpsSource = 2;
    MainKey(296);
    ASSERT_EQ(frame.GpsChoiceItems.GetSize(), 3);
    EXPECT_EQ(frame.GpsChoiceText, u"内蔵GPS");
    Choose(u"Bluetooth");
    Press(kConfirm);
    EXPECT_EQ(frame.ViewKind, ViewDeviceList) << "ENTER on Bluetooth goes to the devices";
    EXPECT_EQ(frame.ScreenId, ScreenSensorSettings);
    // The second ENTER comes from the device list, where no valid device is selected. The source
    // still becomes 0, the value for Bluetooth, but the name kept from before is not overwritten.
    Press(kConfirm);
    EXPECT_EQ(frame.GpsSource, 0);
    EXPECT_EQ(frame.BtDeviceName, u"受信機");
}

// ---- Walking, category, route, display and map-matching settings ----

TEST_F(SettingsScreensTest, WalkingSettingsGiveSpeedStrideAndModeKeepingMatching)
{
    CMainFrame& frame = Frame();
    // 0x100 is the map matching, 0x20 GPS with dead reckoning and 1 the speed correction. Below,
    // the chosen item replaces 0x20 by 0x10 and the toggle takes the 1 away, while 0x100 has to
    // survive: 0x110, stored in decimal as 272.
    frame.WalkDrMode = 0x100 | 0x20 | 1;
    frame.WalkSpeed = 1200;
    frame.WalkStride = 800;
    MainKey(360);
    EXPECT_EQ(frame.ViewKind, ViewPositioningModes);
    EXPECT_EQ(frame.FormPositioningMode, 2);
    EXPECT_EQ(frame.FormSpeedIndex, 6);
    EXPECT_EQ(frame.FormStrideIndex, 6);
    Choose(u"デッドレコニングのみ");
    Press(kNext);
    EXPECT_EQ(frame.ViewKind, ViewSpeedCorrection);
    Press(kToggle);
    // Two steps, because one more view lies between the speed correction and the list of speeds.
    Press(kNext);
    Press(kNext);
    ASSERT_EQ(frame.ViewKind, ViewWalkSpeeds);
    Choose(u"0.9 m/s");
    Press(kNext);
    Choose(u"60 cm");
    const Texts said = Say({ kConfirm });
    EXPECT_EQ(said, Texts { "設定を変更しました" });
    // The lists show metres per second and centimetres, the settings hold thousandths of a metre:
    // 0.9 m/s becomes 900 and 60 cm becomes 600.
    EXPECT_EQ(frame.WalkSpeed, 900);
    EXPECT_EQ(frame.WalkStride, 600);
    EXPECT_EQ(frame.WalkDrMode, 0x100 | 0x10);
    EXPECT_EQ(frame.ScreenId, ScreenMain);
    EXPECT_TRUE(Stored("WALK_DR_MODE=272"));
    EXPECT_TRUE(Stored("WALK_SPEED=900"));
    EXPECT_TRUE(Stored("WALK_STRIDE=600"));

    // A cancel changes nothing.
    MainKey(360);
    Press(kNext);
    Press(kNext);
    // Toggles the view after the speed correction, the one passed over above. The change stays in
    // the form and goes with the cancel.
    Press(kToggle);
    EXPECT_EQ(Say({ kCancel }), Texts { "キャンセル" });
    EXPECT_EQ(frame.WalkDrMode, 0x100 | 0x10);
}

TEST_F(SettingsScreensTest, CategorySettingsRowsAndRadarSize)
{
    CMainFrame& frame = Frame();
    frame.AutoSearchCondition.categoryBits = 0;
    const int32_t range = frame.AutoSearchCondition.range;
    for (int i = 0; i < 3; ++i) {
        // Gives the ranges 10, 32, 54 for on and 12, 34, 56 for off. The screen holds no size of
        // its own and has to recognise size 1 from these numbers.
        frame.RadarOnRange[i] = 10 + 22 * i;
        frame.RadarOffRange[i] = 12 + 22 * i;
    }
    // Any position other than zero will do: the confirmation has to clear it, which could not be
    // seen if it were zero already.
    frame.LastAutoSearchPosition = { 35.7, 139.7 };
    MainKey(264);
    EXPECT_EQ(frame.FormRadarSize, 1);
    EXPECT_EQ(frame.FormCategoryCursor, -1);
    struct Step {
        UINT key;
        const char* said; // the start of the first text said; null for nothing
        int32_t mask;
        int row;
        int beeps;
    };
    // Row -1 is the line for all categories, rows 0 to 8 are the categories, and a row's number is
    // its bit in the mask: row 0 gives 1, row 8 adds 256, together 257. The line for all switches
    // between -1, every bit set, and 0. Moving past either end only beeps. ENTER beeps too and
    // confirms nothing while this list has the focus.
    for (const Step& s : { Step { kToggle, "すべてのカテゴリをチェックしました", -1, -1, 0 },
             Step { kToggle, "すべてのカテゴリのチェックをはずしました", 0, -1, 0 },
             Step { kUp, nullptr, 0, -1, 1 }, Step { kDown, "官公庁:", 0, 0, 0 },
             Step { kToggle, "官公庁:", 1, 0, 0 }, Step { kLast, "登録したランドマーク:", 1, 8, 0 },
             Step { kDown, nullptr, 1, 8, 1 }, Step { kToggle, "登録したランドマーク:", 257, 8, 0 },
             Step { kFirst, "すべてのカテゴリのチェックをはずす", 257, -1, 0 },
             Step { kConfirm, nullptr, 257, -1, 1 } }) {
        SCOPED_TRACE(s.key);
        const Texts said = Say({ s.key });
        if (s.said) {
            ASSERT_FALSE(said.empty());
            // A search backwards from position 0 can match only at the start, so this asks whether
            // the text begins with the words given. What follows the colon of a category is not
            // compared.
            EXPECT_EQ(said.front().rfind(s.said, 0), 0u) << said.front();
        } else {
            EXPECT_TRUE(said.empty()) << testing::PrintToString(said);
        }
        EXPECT_EQ(frame.FormCategoryMask, s.mask);
        EXPECT_EQ(frame.FormCategoryCursor, s.row);
        // The count is for this step alone: the down key expects 0 right after the up key's one
        // beep, so Say starts it afresh.
        EXPECT_EQ(Beeps(), s.beeps);
    }
    Press(kNext);
    ASSERT_EQ(frame.ViewKind, ViewRadarRanges);
    Choose(u"小");
    EXPECT_EQ(Say({ kConfirm }), Texts { "設定を変更しました" });
    EXPECT_EQ(frame.ScreenId, ScreenMain);
    for (int i = 0; i < 3; ++i) {
        // The small size keeps the first range and narrows the step from 22 to 12: 10, 22, 34 for
        // on and 12, 24, 36 for off. The stored lines below are two of these, 10 + 2 * 12 = 34 and
        // 12 + 12 = 24.
        EXPECT_EQ(frame.RadarOnRange[i], 10 + 12 * i);
        EXPECT_EQ(frame.RadarOffRange[i], 12 + 12 * i);
    }
    EXPECT_TRUE(Stored("ESTABS_RADER_ON_RANGE_2=34"));
    EXPECT_TRUE(Stored("ESTABS_RADER_OFF_RANGE_1=24"));
    EXPECT_TRUE(Stored("AUTONAV_SEARCH_CATEGORY=257"));
    EXPECT_EQ(frame.AutoSearchCondition.categoryBits, 257);
    EXPECT_EQ(frame.AutoSearchCondition.range, range) << "derived at start-up only";
    EXPECT_EQ(frame.LastAutoSearchPosition.latitude, 0) << "the next position update searches again";
    EXPECT_EQ(frame.LastAutoSearchPosition.longitude, 0);

    // Closing keeps everything.
    MainKey(264);
    Press(kToggle);
    EXPECT_EQ(Say({ kCancel }), Texts { "閉じる" });
    EXPECT_EQ(frame.AutoSearchCondition.categoryBits, 257);
}

TEST_F(SettingsScreensTest, RouteSettingsGroupAndAutomaticReroute)
{
    CMainFrame& frame = Frame();
    frame.AutoRerouteDistance = 0;
    frame.RouteSettings.UseHighway = 0;
    MainKey(334);
    struct Step {
        UINT key;
        int view;
        int beeps;
    };
    // The options are one stop in the ring: up and down move inside the group and beep at its
    // ends, while next and previous leave it for the two buttons. Coming back from either side
    // returns to the option last visited, here the automatic reroute, and not to the first one.
    for (const Step& s : { Step { kUp, ViewUseHighway, 1 }, { kDown, ViewPreferStraight, 0 },
             { kLast, ViewAutoReroute, 0 }, { kDown, ViewAutoReroute, 1 }, { kNext, ViewSetButton, 0 },
             { kNext, ViewCancelButton, 0 }, { kNext, ViewAutoReroute, 0 },
             { kPrevious, ViewCancelButton, 0 }, { kPrevious, ViewSetButton, 0 },
             { kPrevious, ViewAutoReroute, 0 }, { kFirst, ViewUseHighway, 0 } }) {
        SCOPED_TRACE(s.key);
        // Press keeps counting from earlier steps, so each step is measured by the difference.
        const int beeps = Beeps();
        Press(s.key);
        EXPECT_EQ(frame.ViewKind, s.view);
        EXPECT_EQ(Beeps() - beeps, s.beeps);
    }
    Press(kToggle);
    Press(kLast);
    Press(kToggle);
    EXPECT_EQ(frame.RouteSettings.UseHighway, 0) << "not before the confirmation";
    EXPECT_EQ(Say({ kConfirm }), Texts { "設定を変更しました" });
    // The check box stands for a distance: checked gives 20, unchecked gives 0, as the second
    // visit below shows.
    EXPECT_EQ(frame.AutoRerouteDistance, 20);
    EXPECT_EQ(frame.RouteSettings.UseHighway, 1);
    // The confirmation has to reach the engine as well as the frame's own settings, so the engine
    // is asked directly.
    int highway = 0;
    NVE_GetUseHighWay(&highway);
    EXPECT_EQ(highway, 1);
    EXPECT_TRUE(Stored("AUTO_REROUTE=20"));

    MainKey(334);
    Press(kLast);
    Press(kToggle);
    Press(kConfirm);
    EXPECT_TRUE(Stored("AUTO_REROUTE=0"));
    // The setting lives in the engine library, outside the frame, so it is put back for the tests
    // that run later in the same process.
    NVE_SetUseHighWay(0);
}

TEST_F(SettingsScreensTest, DisplayAndMapMatchingSettings)
{
    CMainFrame& frame = Frame();
    frame.AddressDisplayLevel = 0;
    frame.Heading360Display = 0;
    MainKey(356);
    EXPECT_EQ(frame.ViewKind, ViewAddressLevels);
    Choose(u"3");
    Press(kNext);
    Press(kToggle);
    EXPECT_EQ(Say({ kConfirm }), Texts { "設定を変更しました" });
    // The list counts from 1, the frame from 0 and the settings file from 1 again: item 3 is level
    // 2 in memory and DISP_LVL=3 in the file. A change to one of them has to keep this offset.
    EXPECT_EQ(frame.AddressDisplayLevel, 2);
    EXPECT_EQ(frame.Heading360Display, 1);
    EXPECT_TRUE(Stored("DISP_LVL=3"));
    EXPECT_TRUE(Stored("DISP_360=1"));

    frame.MmUseRoadAngle = 0;
    MainKey(298);
    EXPECT_EQ(frame.ViewKind, ViewRoadAngleCheck);
    Press(kToggle);
    Press(kConfirm);
    EXPECT_EQ(frame.MmUseRoadAngle, 1);
    EXPECT_TRUE(Stored("MM_USE_ROAD_ANGLE=1"));
    int on = 0;
    NVE_GetMMUseRoadAngle(&on);
    EXPECT_EQ(on, 1);
    // Put back for the same reason as the highway setting.
    NVE_SetMMUseRoadAngle(0);
}

// ---- The extended GPS mode's keys ----

TEST_F(SettingsScreensTest, ExtendedGpsStepsAndSwitches)
{
    CMainFrame& frame = Frame();
    frame.ExtendedGpsMode = 1;
    frame.WalkDrMode = 0;
    frame.WalkSpeed = 1400;
    frame.AutoReadFlags = 0;
    struct Step {
        UINT key;
        Texts said;
        const char* stored; // a line of the settings file afterwards, or null
    };
    // The steps build on each other. Key 76 goes round from 0 to 32, 16 and back to 0. Key 192
    // raises the speed from 1400 to 1500, and a second press changes and says nothing, as that is
    // the top. Key 32 switches the single bit 8 of the reading flags.
    for (const Step& s :
        { Step { 76, { "測位モード：GPS+デッドレコニング" }, "WALK_DR_MODE=32" },
            Step { 76, { "測位モード：デッドレコニングのみ" }, "WALK_DR_MODE=16" },
            Step { 76, { "測位モード：GPSのみ" }, "WALK_DR_MODE=0" },
            Step { 192, { "歩行速度変更：1.5 m/s" }, "WALK_SPEED=1500" }, Step { 192, {}, "WALK_SPEED=1500" },
            Step { 32, { "マッチング状態自動読み：オン" }, "AUTO_READING=8" },
            Step { 32, { "マッチング状態自動読み：オフ" }, "AUTO_READING=0" } }) {
        SCOPED_TRACE(s.key);
        h.ClearTranscript();
        // 1 means that the key was taken, also where it changes nothing.
        EXPECT_EQ(frame.OnMainSubCommand(s.key, 0), 1);
        EXPECT_EQ(Spoken(), s.said);
        if (s.stored) {
            EXPECT_TRUE(Stored(s.stored)) << ReadSettings();
        }
    }

    frame.WalkDrMode = 1;
    frame.WalkStride = 550;
    h.ClearTranscript();
    // Two presses give one text: the first goes from 550 to 500, the second finds no smaller
    // stride and stays silent.
    frame.OnMainSubCommand(6, 0);
    frame.OnMainSubCommand(6, 0);
    EXPECT_EQ(Spoken(), Texts { "歩幅変更：50 cm" });
    EXPECT_EQ(frame.WalkStride, 500);
    EXPECT_TRUE(Stored("WALK_STRIDE=500"));

    // Another mode's value stays, silently.
    frame.WalkDrMode = 0x130;
    h.ClearTranscript();
    EXPECT_EQ(frame.OnMainSubCommand(76, 0), 1);
    // 0x130 has both 0x10 and 0x20 set, a combination that is none of the three modes in the
    // cycle, so there is no next mode to go to.
    EXPECT_EQ(frame.WalkDrMode, 0x130);
    EXPECT_TRUE(Spoken().empty());

    // 0 tells the caller that the key means nothing in this mode.
    EXPECT_EQ(frame.OnMainSubCommand(3, 0), 0);
    // The main screen hands its unknown keys over, and its key 186 ends the mode.
    EXPECT_EQ(frame.OnMainScreenKey(3, 0), 0);
    h.ClearTranscript();
    EXPECT_EQ(frame.OnMainScreenKey(186, 0), 1);
    EXPECT_EQ(Spoken(), Texts { "拡張GPSモード終了" });
    EXPECT_EQ(frame.ExtendedGpsMode, 0);
}

TEST_F(SettingsScreensTest, MatchingReports)
{
    CMainFrame& frame = Frame();
    // A reference to the frame's own record, so that each assignment in the loop changes what the
    // report keys read.
    NavData& nav = frame.CurrentNavData;
    struct Case {
        int32_t mode;
        UINT key;
        std::function<void(NavData&)> set;
        Texts said;
    };
    // The mode selects the track reported: 0x10 starts at track 0 and 0x20 at track 2, and the
    // speed correction's 1 adds one, so 0x121 reads track 3. With GPS only, 0x100, key 64 reads
    // MmGpsState instead and key 128 has only the unknown text. Without 0x100 both keys are taken
    // but say nothing.
    const Case cases[] = {
        { 0x10, 64, [](NavData&) {}, {} },
        { 0x110, 64, [](NavData& n) { n.MmTrackState[0].Status = 1; }, { "マッチング領域内です" } },
        { 0x111, 64,
            [](NavData& n) {
                // Headings are in hundredths of a degree, so 9000 is 90 degrees and is spoken as
                // east.
                n.MmTrackState[1].Status = 3;
                n.MmRoadHeading[1] = 9000;
            },
            { "東方向へマッチング移動中" } },
        { 0x100, 64, [](NavData& n) { n.MmGpsState = 0; }, { "マッチング領域外へ離脱しています" } },
        { 0x120, 128,
            [](NavData& n) {
                n.MmTrackState[2].Reason = 1;
                // Spoken in whole degrees with the fraction cut off, not rounded: 4599 becomes 45
                // and 9050 becomes 90.
                n.MmTrackState[2].MoveHeading = 4599;
                n.MmTrackState[2].MatchHeading = 9050;
            },
            { "DRとMMの角度差が45度以上です：DR角度=45, MM角度=90" } },
        { 0x121, 128,
            [](NavData& n) {
                n.MmTrackState[3].Reason = 6;
                // The spoken numbering runs opposite to the fields: MatchDistance2 is given as
                // distance 1 and MatchDistance1 as distance 2. The different values 1.5 and 2.25
                // make an exchange visible.
                n.MmTrackState[3].MatchDistance2 = 1.5;
                n.MmTrackState[3].MatchDistance1 = 2.25;
            },
            { "交差点判定中(過去2回のMMで距離が増加していない)：MM距離1=1.500000, MM距離2=2.250000" } },
        { 0x110, 128, [](NavData& n) { n.MmTrackState[0].Reason = 12; }, { "不明" } },
        { 0x100, 128, [](NavData&) {}, { "不明" } },
        { 0x10, 128, [](NavData&) {}, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // A fresh record for each case, so that nothing set for the case before can produce the
        // text.
        nav = NavData {};
        c.set(nav);
        frame.WalkDrMode = c.mode;
        h.ClearTranscript();
        EXPECT_EQ(frame.OnMainSubCommand(c.key, 0), 1);
        EXPECT_EQ(Spoken(), c.said);
    }
}

// Small roads for the manual matching, away from the sample town.
constexpr const char* kMatchingTowns = R"(
origin 35.72 139.78 wgs84
# A road leaving 12.7 m east of the track towards the north-east.
node a0 @12.7,0
node a1 @112.7,100
link a0 a1
# National road 5 with a name, under the second track, and a side road at its crossing.
node b0 @0,300
node b1 @0,400
node b2 @0,500
node b3 @60,400
link b0 b1 kind national route 5 name "桜通り"
link b1 b2 kind national route 5 name "桜通り"
link b1 b3
)";

// Adds a small map of its own to the settings fixture and keeps the map around its origin loaded
// for the length of a test. PutTrack then places the position to be matched.
class ManualMatchingTest : public SettingsScreensTest {
protected:
    void SetUp() override
    {
        SettingsScreensTest::SetUp();
        WriteTownMaps(kMatchingTowns, u"\\flashdisk\\mmtowns");
        Frame().MapsFolder = u"\\flashdisk\\mmtowns";
        ASSERT_EQ(NVE_SetWalkerMode(1), 0);
        // Comes after the maps are written. The engine fills in keep, and TearDown needs that
        // number to release the point while the base fixture is still up.
        ASSERT_EQ(NVE_SetMeshKeepPoint(35.72, 139.78, &keep), 0);
    }

    void TearDown() override
    {
        NVE_RemoveMeshKeepPoint(keep);
        SettingsScreensTest::TearDown();
    }

    int keep = 0;

    // Track 0 of the engine and of the frame's record put at metres east and north of the origin.
    void PutTrack(double east, double north)
    {
        // Turns metres into degrees with factors that fit the latitude of the origin; the one for
        // longitude would change for a town further north or south. 330 m north is 330 / 110946,
        // about 0.00297 degrees.
        const double latitude = 35.72 + north / 110946.0, longitude = 139.78 + east / 90100.0;
        ASSERT_EQ(NVE_ManualMapMatchingRun(0, latitude, longitude), 0);
        Frame().CurrentNavData.MmTrack[0].Latitude = latitude;
        Frame().CurrentNavData.MmTrack[0].Longitude = longitude;
    }
};

TEST_F(ManualMatchingTest, CandidatesAreNamedFromTheNorthernOrWesternEnd)
{
    CMainFrame& frame = Frame();
    frame.ExtendedGpsMode = 1;
    // Matching with dead reckoning only and no speed correction, the mode that works on track 0,
    // which is the one PutTrack sets.
    frame.WalkDrMode = 0x110;

    // The sensors stopped: both texts, the screen stays.
    h.ClearTranscript();
    EXPECT_EQ(frame.OnMainSubCommand(10, 0), 1);
    h.Pump();
    // The warning does not end the command: the search still runs to its end and reports that it
    // found no road.
    EXPECT_EQ(Spoken(),
        (Texts { "検索中", "手動マッチングはセンサ起動中のみ有効です", "周辺に道路が見つかりませんでした" }));
    EXPECT_EQ(frame.ScreenId, ScreenMain);
    EXPECT_EQ(frame.MatchCandidateCount, 0);
    // Even a search without result has to end the busy cue and leave the frame ready for the next
    // key.
    EXPECT_EQ(frame.BusyCue, nullptr);
    EXPECT_EQ(frame.FrameReady, 1);

    ASSERT_EQ(frame.StartPositioning(2, 2), 0);
    h.Advance(1500);
    struct Case {
        double east, north;
        const char* text;
    };
    // At the origin the nearest point of the first road is its end a0, 12.7 m to the east, spoken
    // as 12 with the fraction cut off. At 330 m north the track lies on the link from b0 to b1, so
    // the distance gives way to the words for the present place, and the road's name and number
    // follow.
    for (const Case& c : { Case { 0, 0, "東12m：北東から南西の道" },
             Case { 0, 330, "現在地：北から南の道:桜通り:国道5号" } }) {
        SCOPED_TRACE(c.text);
        PutTrack(c.east, c.north);
        h.ClearTranscript();
        EXPECT_EQ(frame.OnMainSubCommand(10, 0), 1);
        ASSERT_EQ(frame.ScreenId, ScreenManualMatching) << testing::PrintToString(Spoken());
        EXPECT_EQ(frame.ViewKind, ViewRoadChoice);
        // One candidate, so the road's second link and the side road at the crossing, 70 m further
        // north, are not listed beside the link under the track. The assertion also guards the
        // read of the first text.
        ASSERT_EQ(frame.MatchCandidateCount, 1);
        EXPECT_EQ(tiv::test::Utf8(frame.MatchCandidateTexts[0].str()), c.text);
        EXPECT_EQ(Spoken().front(), "検索中");
        // Running the match on the road chosen.
        h.ClearTranscript();
        Press(kConfirm);
        EXPECT_EQ(Spoken(), Texts { std::string(c.text) + "にマッチングしました" });
        EXPECT_EQ(frame.ScreenId, ScreenMain);
    }

    // Without a track in the GPS-only mode or without matching: nothing.
    for (int32_t mode : { 0x100, 0x10 }) {
        // The sensors still run here, so the silence comes from the mode alone. Not even the
        // searching text is spoken, though the key counts as taken.
        frame.WalkDrMode = mode;
        h.ClearTranscript();
        EXPECT_EQ(frame.OnMainSubCommand(10, 0), 1);
        EXPECT_TRUE(Spoken().empty());
    }
}

// ExtendedGpsMode is not set, as the command is called directly instead of through the main
// screen. The ring runs from the road list over the run button to the cancel button, where ENTER
// cancels and does not match.
TEST_F(ManualMatchingTest, ARoadChoiceCanBeCancelled)
{
    CMainFrame& frame = Frame();
    frame.WalkDrMode = 0x110;
    ASSERT_EQ(frame.StartPositioning(2, 2), 0);
    h.Advance(1500);
    PutTrack(0, 330);
    frame.OnMainSubCommand(10, 0);
    ASSERT_EQ(frame.ScreenId, ScreenManualMatching);
    Press(kNext);
    EXPECT_EQ(frame.ViewKind, ViewMatchRunButton);
    Press(kNext);
    EXPECT_EQ(frame.ViewKind, ViewCancelButton);
    EXPECT_EQ(Say({ kConfirm }), Texts { "キャンセル" });
    EXPECT_EQ(frame.ScreenId, ScreenMain);
}

// ---- Calibration ----

// From the sensor settings screen's calibration button to the armed magnetic calibration of the
// internal compass held level.
class CalibrationTest : public SettingsScreensTest {
protected:
    // Leaves the calibration at step 6, where the next ENTER starts the magnetic turn. The tests
    // below rely on that state and on the sensors being stopped.
    void ArmInternalCalibration()
    {
        CMainFrame& frame = Frame();
        frame.CompassSource = 2;
        frame.GpsSource = 2;
        frame.OnHandDirection = 1;
        Positioning();
        MainKey(296);
        // From the GPS devices over the compass devices to the calibrate button, which is offered
        // because the compass is the internal one.
        Press(kNext);
        Press(kNext);
        ASSERT_EQ(frame.ViewKind, ViewCalibrateButton);
        EXPECT_EQ(Say({ kConfirm }).front(), "校正を開始します");
        EXPECT_EQ(frame.ScreenId, ScreenCalibration);
        // Step 5 asks how the device is held and shows the directions as a list. ENTER takes the
        // selected one and arms step 6.
        EXPECT_EQ(frame.CalibrationStep, 5);
        EXPECT_EQ(frame.List->GetText(frame.List->GetCurSel()), u"水平");
        const Texts said = Say({ kConfirm });
        EXPECT_TRUE(Said(said, "水平に設定しました"));
        EXPECT_TRUE(
            Said(said, "磁気校正を行いますENTERを押した後、機器を水平にして時計回りに一周してください"));
        EXPECT_EQ(frame.CalibrationStep, 6);
        EXPECT_EQ(frame.PositioningRunning, 0);
    }
};

TEST_F(CalibrationTest, TheInternalCompassIsCalibratedByTurningTheDevice)
{
    CMainFrame& frame = Frame();
    ArmInternalCalibration();
    EXPECT_EQ(Say({ kConfirm }), Texts { "磁気校正中" });
    EXPECT_EQ(frame.CalibrationStep, 22);
    tiv::RunCompassCommand("turn 20");
    h.ClearTranscript();
    // Gives the turn at most 60 * 500 ms, 30 seconds of virtual time, and stops as soon as the
    // calibration leaves its screen. A calibration that hangs ends the loop as well and fails in
    // the checks below.
    for (int i = 0; i < 60 && frame.ScreenId == ScreenCalibration; ++i)
        h.Advance(500);
    const Texts said = Spoken();
    EXPECT_TRUE(Said(said, "機器を裏返してください"));
    EXPECT_TRUE(Said(said, "校正が完了しました"));
    EXPECT_EQ(frame.ScreenId, ScreenSensorSettings);
    EXPECT_EQ(frame.ViewKind, ViewCalibrateButton);
    // Back to 0, so that the next calibration does not begin in the middle of this one.
    EXPECT_EQ(frame.CalibrationStep, 0);

    Press(kCancel);
    EXPECT_EQ(frame.ScreenId, ScreenMain);
    EXPECT_EQ(frame.PositioningRunning, 1);
}

TEST_F(CalibrationTest, ATurnThatNeverCompletesTimesOutAndEnterRetries)
{
    CMainFrame& frame = Frame();
    ArmInternalCalibration();
    Press(kConfirm);
    h.ClearTranscript();
    Press(kCancel);
    EXPECT_TRUE(Spoken().empty()) << "keys are swallowed while a step runs";
    // 91 seconds on the virtual clock take the running step past its time limit.
    h.Advance(91000);
    h.Pump();
    EXPECT_EQ(Spoken(), (Texts { "磁気校正タイムアウト", "リトライする場合はENTERを押してください" }));
    // A timeout arms the step again instead of leaving the screen, so ENTER alone repeats it and
    // the way of holding the device is not asked again.
    EXPECT_EQ(frame.CalibrationStep, 6);
    EXPECT_EQ(Say({ kConfirm }), Texts { "磁気校正中" });
    EXPECT_EQ(frame.CalibrationStep, 22);
    // The second attempt has to time out too, since the cancel key is ignored while step 22 runs.
    h.Advance(91000);
    h.Pump();
    EXPECT_EQ(Say({ kCancel }), (Texts { "キャンセル", "校正" }))
        << "an armed step goes back to the sensor settings";
    EXPECT_EQ(frame.ScreenId, ScreenSensorSettings);
    EXPECT_EQ(frame.ViewKind, ViewCalibrateButton);
}

TEST_F(CalibrationTest, TheExternalSequenceThroughTheSeam)
{
    CMainFrame& frame = Frame();
    std::vector<int> kinds;
    int answer = 0;
    // Stands in for the engine's start: it notes the kind asked for and returns the answer set by
    // the test. The callback is ignored, as the test makes the progress reports itself.
    Engine().CalibrationStart = [&](int kind, CalibrationCallback) {
        kinds.push_back(kind);
        return answer;
    };
    frame.CalibrationDevice = 0;
    frame.CalibrationStep = 0;
    // The screen is entered by writing the fields, because the sensor settings do not offer the
    // external compass here.
    frame.ScreenId = ScreenCalibration;
    frame.ViewKind = ViewMainStatus;
    frame.AmiDirection = 22;

    // The menu: ENTER does nothing, the step keys arm their steps.
    EXPECT_TRUE(Say({ kConfirm }).empty());
    EXPECT_EQ(frame.CalibrationStep, 0);
    EXPECT_EQ(Say({ 8 }), Texts { "加速度校正を行います機器を水平に持ち、ENTERを押してください" });
    EXPECT_EQ(frame.CalibrationStep, 2);
    // An answer other than 0 means that the start failed. The step stays armed, so a retry needs
    // only ENTER.
    answer = 5;
    EXPECT_EQ(Say({ kConfirm }), (Texts { "加速度校正エラー", "リトライする場合はENTERを押してください" }));
    EXPECT_EQ(frame.CalibrationStep, 2);
    answer = 0;
    Press(kCancel);
    ASSERT_EQ(frame.ScreenId, ScreenSensorSettings);

    frame.ScreenId = ScreenCalibration;
    // Drops the failed start above, so that the list checked at the end holds this sequence only.
    kinds.clear();
    Press(104);
    ASSERT_EQ(frame.CalibrationStep, 5);
    Choose(u"前掛け");
    struct Step {
        UINT key;
        int status; // the engine's report after the key; -1 none
        Texts said;
    };
    // The first ENTER stores the direction. The second adjusts the range and is finished within
    // the key press, without a report. The next ones wait for the engine: status 0 completes a
    // step and goes on, status 3 is a timeout that leaves the step armed, so the last row repeats
    // the one before it.
    for (const Step& s :
        { Step {
              kConfirm, -1, { "前掛けに設定しました", "磁気レンジの調整を行いますENTERを押してください" } },
            Step { kConfirm, -1,
                { "磁気レンジの調整中", "磁気レンジの調整完了",
                    "加速度校正を行います機器を垂直に持ち、ENTERを押してください" } },
            Step { kConfirm, 0,
                { "加速度校正中", "加速度校正完了",
                    "地磁気校正を行いますENTERを押した後、機器を上下左右に回転させてください" } },
            Step { kConfirm, 3,
                { "地磁気校正中", "地磁気校正タイムアウト", "リトライする場合はENTERを押してください" } },
            Step { kConfirm, 0, { "地磁気校正中", "地磁気校正完了", "校正が完了しました", "校正" } } }) {
        SCOPED_TRACE(s.said.front());
        h.ClearTranscript();
        Press(s.key);
        if (s.status >= 0) {
            // Called as the engine would call it, with no frame passed. The pump then lets the
            // frame act on the report before the texts are compared.
            CMainFrame::OnCalibrationProgress(s.status);
            h.Pump();
        }
        EXPECT_EQ(Spoken(), s.said);
    }
    EXPECT_EQ(frame.AmiDirection, 29);
    // One start for the range, one for the acceleration and two for the geomagnetic step because
    // of its retry. Storing the direction starts nothing.
    EXPECT_EQ(kinds, (std::vector<int> { 0, 2, 1, 1 }));
    EXPECT_EQ(frame.ScreenId, ScreenSensorSettings);
    EXPECT_EQ(frame.ViewKind, ViewCalibrateButton);
}

// With step 0, the menu, the cancel key goes to the main screen and starts the sensors, even
// though none ran before. From an armed step it goes back to the sensor settings instead.
TEST_F(CalibrationTest, LeavingTheMenuStartsTheSensors)
{
    CMainFrame& frame = Frame();
    frame.CompassSource = 2;
    frame.GpsSource = 2;
    frame.CalibrationDevice = 2;
    frame.CalibrationStep = 0;
    frame.ScreenId = ScreenCalibration;
    EXPECT_EQ(Say({ 44 }), Texts {}) << "the external compass's key";
    EXPECT_EQ(Say({ kCancel }).front(), "校正モード終了センサを起動します");
    EXPECT_EQ(frame.ScreenId, ScreenMain);
    EXPECT_EQ(frame.PositioningRunning, 1);
}

// ---- Phone address ----

TEST_F(SettingsScreensTest, PhoneAddressIsConfirmedThenSavedByTheEngine)
{
    CMainFrame& frame = Frame();
    frame.CompassSource = 1;
    frame.PhoneAddress = u"10.0.0.1";
    MainKey(9);
    ASSERT_EQ(frame.ScreenId, ScreenPhoneAddress);
    frame.Edit->SetText(u"192.168.10.20", 0);
    EXPECT_EQ(Say({ kConfirm }), Texts { "IPアドレスを 192.168.10.20 に設定しますか？" });
    // This screen uses CalibrationStep for its own question: 4 means that the address was asked
    // about and the next ENTER saves it, 0 that ENTER asks first.
    EXPECT_EQ(frame.CalibrationStep, 4);
    Press(8);
    EXPECT_EQ(frame.CalibrationStep, 0) << "another key drops the question";
    EXPECT_EQ(frame.PhoneAddress, u"10.0.0.1");
    // The address is still in the edit field after the dropped question, but ENTER has to ask
    // again before it may save.
    EXPECT_EQ(Say({ kConfirm }), Texts { "IPアドレスを 192.168.10.20 に設定しますか？" });
    EXPECT_EQ(Say({ kConfirm }).front(), "設定しました");
    EXPECT_EQ(frame.PhoneAddress, u"192.168.10.20");
    // Both lines in one match show that the address stands directly under its section.
    EXPECT_TRUE(Stored("[IPHONE3GS_SOCKET]\nIP=192.168.10.20"));
    EXPECT_EQ(frame.ScreenId, ScreenMain);

    // A long address reaches the engine cut to 128 bytes.
    MainKey(9);
    frame.Edit->SetText(CString(std::u16string(200, u'1')), 0);
    Press(kConfirm);
    Press(kConfirm);
    // The key in front and the newline behind leave room for exactly 128 digits of the 200 typed.
    EXPECT_TRUE(Stored("IP=" + std::string(128, '1')));

    MainKey(9);
    EXPECT_EQ(Say({ kCancel }).front(), "IPアドレス設定キャンセル");
    EXPECT_EQ(frame.ScreenId, ScreenMain);
}

} // namespace

} // namespace compass::test
