// The navigator's window: its start and close, the device choice at a first start with the
// Bluetooth GPS, the platform's messages, the throttled texts of the navigation callbacks, the
// busy cue's timer and the maps-folder dialog.
#include "CompassTestSupport.h"

#include "PairedDevices.h"

#include "readoption.h"
#include "tivshellmsg.h"
#include "winfile.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

namespace compass::test {

namespace {

using Texts = std::vector<std::string>;

// Drives a live frame from outside: a test sets the engine's options or the frame's fields, sends
// messages or advances the harness clock, then compares the spoken and shown texts. These
// transcripts build up until ClearTranscript, so it stands before each step whose texts are
// compared as a whole. Options read at the start must be set before Start, and settings written at
// the close read after Close.
class MainFrameTest : public CompassTest {
protected:
    // Runs the maps-folder dialog while a user at it presses the keys.
    void ChooseMapsFolderWith(UINT key)
    {
        // The key has to come from a second thread because ChooseMapsFolder keeps this one until
        // the dialog ends.
        std::thread user([this, key] {
            // The wait is bounded at 2000 polls of 5 ms, about ten seconds, so a dialog that does
            // not open cannot keep this thread polling for good. The key is sent in either case.
            for (int i = 0; i < 2000 && !Frame().FileDialog->IsRunning(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            h.Shell().SendBrailleKey(key);
        });
        Frame().ChooseMapsFolder();
        user.join();
    }
};

TEST_F(MainFrameTest, TheBluetoothGpsWithoutAChosenDeviceStartsOnTheDeviceChoice)
{
    // Two devices are stored but none is chosen. The start then lists both, while speaking just
    // the title and the selected first one.
    serialgps::test::WriteDevice("00000000000a", "trusted=dword:1;name=sz:GPS-A");
    serialgps::test::WriteDevice("00000000000b", "trusted=dword:1;name=sz:GPS-B");
    NVE_SetUseGPS(0);
    // A value of 1 tells the three states apart: 1 before the start, 2 while the frame runs, 1
    // again after the close.
    SetOnAlarmStatus(1);
    Start();
    EXPECT_EQ(Spoken(), (Texts { "Bluetooth選択", "デバイスリスト GPS-A" }));
    EXPECT_EQ(Frame().ScreenId, ScreenDeviceChoice);
    EXPECT_EQ(Frame().ViewKind, ViewDeviceList);
    EXPECT_EQ(Frame().ListSelection, 0);
    EXPECT_EQ(Frame().InputLayer, LayerScreen);
    EXPECT_FALSE(Frame().PositioningRunning);
    // An ASSERT, because the next line reads the second element.
    ASSERT_EQ(Frame().BtDevices.Devices.GetSize(), 2);
    EXPECT_EQ(Frame().BtDevices.Devices[1].name, CString(u"GPS-B"));
    EXPECT_EQ(GetOnAlarmStatus(), 2) << "the alarm option while the navigator runs";

    h.ClearTranscript();
    h.Close();
    EXPECT_EQ(GetOnAlarmStatus(), 1) << "restored although positioning never started";
    EXPECT_EQ(Spoken(), Texts { "終了" });
    EXPECT_EQ(Shown(), Texts { "終了" });
}

TEST_F(MainFrameTest, WithoutAPairedDeviceTheBluetoothGpsStartsAtOnce)
{
    // No device is written here, so there is nothing to choose from and the start goes past the
    // device choice to the main screen, even though the connection then fails.
    NVE_SetUseGPS(0);
    Start();
    EXPECT_EQ(Frame().ScreenId, ScreenMain);
    EXPECT_TRUE(Frame().PositioningRunning);
    EXPECT_EQ(Spoken().at(1), "Bluetoothデバイスに接続できませんでした");
}

TEST_F(MainFrameTest, AClosedWindowSavesAndHandsBackTheSensorChoice)
{
    // The fields are changed after the start, so what is read back below can come from the close
    // alone.
    Start();
    Frame().VirtualMode = 1;
    Frame().VwDataCopy.Latitude = 35.5;
    Frame().VwDataCopy.Longitude = 200.0;
    Frame().CompassSource = 99;
    Frame().GpsSource = 0;
    h.Close();
    const std::string settings = ReadSettings();
    // Positions are saved in thousandths of an arc second: 35.5 * 3600000 = 127800000. A longitude
    // above 180 is first brought to its western form: 200 - 360 = -160, and -160 * 3600000 =
    // -576000000. The newline in the pattern makes the whole number match, not just its beginning.
    EXPECT_NE(settings.find("LAST_VIRTUAL_LATITUDE=127800000\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("LAST_VIRTUAL_LONGITUDE=-576000000\n"), std::string::npos) << settings;
    char sensor[10] = {};
    NVE_GetUseSensor(sensor);
    // The source number 99 is handed back as the GPS.
    EXPECT_STREQ(sensor, "GPS_DATA");
    // Starts at -1 so that the expected 0 cannot be the variable's own initial value.
    int gps = -1;
    NVE_GetUseGPS(&gps);
    EXPECT_EQ(gps, 0);
}

TEST_F(MainFrameTest, ThrottledTextsWaitASecondAfterAnAnnouncement)
{
    Start();
    Quiet();
    CMainFrame& frame = Frame();
    struct Step {
        const char* name;
        int view;
        bool announceFirst; // an Announce, then the wait
        int waitMs;
        int passed;
        bool spoken;
        bool shown;
    };
    // The rows build on one another and must keep their order, since the clock and the last
    // announcement carry over. The first row announces and waits 500 ms, which is too early; the
    // second adds 500 ms without a new announcement, and at 1000 ms the text passes.
    const Step steps[] = {
        { "500 ms after an announcement", ViewMainStatus, true, 500, 0, false, false },
        { "1000 ms after it", ViewMainStatus, false, 500, 1, true, true },
        { "100 ms after a throttled text", ViewMainStatus, false, 100, 1, true, true },
        { "on a braille map: spoken only", ViewBrailleMap, true, 1000, 1, true, false },
        { "map view, 100 ms later", ViewBrailleMap, false, 100, 1, true, false },
        { "500 ms after an announcement on a map", ViewBrailleMap, true, 500, 0, false, false },
        { "a settings screen swallows it", 22, false, 500, 1, false, false },
        { "and holds nothing back", ViewMainStatus, false, 0, 1, true, true },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        frame.ViewKind = step.view;
        if (step.announceFirst) frame.Announce(u"前", -1, -1, FALSE);
        h.Advance(step.waitMs);
        // Clears the announcement itself, so that just the throttled text is compared.
        h.ClearTranscript();
        // The result tells whether the throttle let the text through, not whether it was heard:
        // view 22 returns 1 and yet neither speaks nor shows it.
        EXPECT_EQ(frame.AnnounceThrottled(u"後", -1, -1, FALSE), step.passed);
        EXPECT_EQ(Spoken() == Texts { "後" }, step.spoken);
        EXPECT_EQ(Shown() == Texts { "後" }, step.shown);
        if (step.passed) {
            // A text that passes resets the tick to 0 instead of storing its own time. That is why
            // the following throttled text may come 100 ms later, or at once.
            EXPECT_EQ(frame.LastAnnounceTick, 0u);
        }
    }

    // With output off nothing is said, yet an announcement still holds the texts back.
    frame.ViewKind = ViewMainStatus;
    h.ClearTranscript();
    ::SendMessage(frame.m_hWnd, WM_TIV_OUTPUT_OFF, 1, 0);
    frame.Announce(u"前", -1, -1, TRUE);
    // The hold runs as with output on: refused at 500 ms, let through at 1000 ms.
    h.Advance(500);
    EXPECT_EQ(frame.AnnounceThrottled(u"後", -1, -1, FALSE), 0);
    h.Advance(500);
    EXPECT_EQ(frame.AnnounceThrottled(u"後", -1, -1, FALSE), 1);
    EXPECT_TRUE(Spoken().empty());
    EXPECT_TRUE(Shown().empty());
    ::SendMessage(frame.m_hWnd, WM_TIV_OUTPUT_OFF, 0, 0);
    frame.Announce(u"戻り", -1, -1, FALSE);
    EXPECT_EQ(Spoken(), Texts { "戻り" });
}

TEST_F(MainFrameTest, PlatformMessagesReachTheControls)
{
    Start();
    Quiet();
    CMainFrame& frame = Frame();
    ::SendMessage(frame.m_hWnd, WM_TIV_OPTION_CHANGED, 2, 1);
    ::SendMessage(frame.m_hWnd, WM_TIV_OPTION_CHANGED, 35, 1);
    // SendMessage returns after the window has handled the message, so the controls can be checked
    // at once. One reading grade goes to all three text controls.
    EXPECT_EQ(frame.Edit->GetReadingGrade(), 1);
    EXPECT_EQ(frame.Prompt->GetReadingGrade(), 1);
    EXPECT_EQ(frame.Menu->GetReadingGrade(), 1);
    EXPECT_EQ(frame.FileDialog->GetJpnLangMode(), 1);

    // Japanese input reaches an edit field that has the focus, and nothing else: on the main
    // screen, on a list or in the menu it is refused with the beep.
    frame.ScreenId = ScreenLandmarkEdit;
    frame.ViewKind = ViewLandmarkName;
    frame.RefreshScreen();
    h.ClearTranscript();
    h.Text(u"駅前");
    EXPECT_EQ(frame.Edit->GetText(), CString(u"駅前"));
    EXPECT_EQ(Beeps(), 0);
    struct Elsewhere {
        int layer, screen, view;
    } const elsewhere[] = {
        { LayerScreen, ScreenMain, ViewMainStatus },
        { LayerScreen, ScreenKeywordSearchSetup, ViewSearchKinds },
        { LayerMenu, ScreenLandmarkEdit, ViewLandmarkName },
    };
    for (const Elsewhere& e : elsewhere) {
        frame.InputLayer = e.layer;
        frame.ScreenId = e.screen;
        frame.ViewKind = e.view;
        h.ClearTranscript();
        h.Text(u"公園");
        EXPECT_EQ(Beeps(), 1) << e.screen << " " << e.view;
        EXPECT_EQ(frame.Edit->GetText(), CString(u"駅前")) << e.screen << " " << e.view;
    }
    // Back to the state that accepts text, so that the short record is dropped for its length and
    // not for lack of focus.
    frame.InputLayer = LayerScreen;
    frame.ScreenId = ScreenLandmarkEdit;
    frame.ViewKind = ViewLandmarkName;
    // A record too short to hold text is passed over.
    const DWORD shortRecord[2] = { 8, 1 };
    // The record is two DWORDs, 8 bytes in all. The message after it carries no record whatever,
    // and the frame has to survive that as well.
    COPYDATASTRUCT data { TIV_COPYDATA_JPNTEXT, sizeof shortRecord, const_cast<DWORD*>(shortRecord) };
    ::SendMessage(frame.m_hWnd, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
    EXPECT_EQ(frame.Edit->GetText(), CString(u"駅前"));
    ::SendMessage(frame.m_hWnd, WM_COPYDATA, 0, 0);
}

TEST_F(MainFrameTest, TheTimerCueSoundsWhileASearchRuns)
{
    Start();
    Quiet();
    h.Advance(6000);
    EXPECT_EQ(CuesPlayed(u"copy.wav"), 0) << "nothing runs";
    Frame().PendingSearchFlags = 1;
    h.Advance(250);
    EXPECT_EQ(CuesPlayed(u"copy.wav"), 1) << "at the first tick";
    // The cue sounded at 250 ms. At 5250 ms exactly 5000 have passed, which is not yet enough; the
    // tick at 5500 ms plays it again. The counts run on through the test, as nothing clears them.
    h.Advance(5000);
    EXPECT_EQ(CuesPlayed(u"copy.wav"), 1) << "not again within five seconds";
    h.Advance(250);
    EXPECT_EQ(CuesPlayed(u"copy.wav"), 2);
    ::SendMessage(Frame().m_hWnd, WM_TIV_OUTPUT_OFF, 1, 0);
    h.Advance(5250);
    EXPECT_EQ(CuesPlayed(u"copy.wav"), 3) << "output off silences texts, not cues";
    Frame().PendingSearchFlags = 0;
    h.Advance(10000);
    EXPECT_EQ(CuesPlayed(u"copy.wav"), 3);
}

TEST_F(MainFrameTest, TheMapsFolderDialog)
{
    // A second town: a folder of its own with the sample town's maps.
    namespace fs = std::filesystem;
    const fs::path from = DevicePathToHost(u"\\flashdisk\\maps\\routedata");
    const fs::path town = DevicePathToHost(u"\\flashdisk\\towns\\second");
    fs::create_directories(town / "routedata");
    // Overwriting lets the copy succeed when an earlier run has left the folder behind.
    fs::copy(from, town / "routedata", fs::copy_options::recursive | fs::copy_options::overwrite_existing);

    Start();
    Quiet();
    // The dialog starts in the folder above the town, so the town is an entry to choose.
    Frame().MapsFolder = u"\\flashdisk\\towns";
    ChooseMapsFolderWith(tiv::brlkey::Exit);
    Texts spoken = Spoken();
    EXPECT_EQ(spoken.front(), "地図データのフォルダ選択");
    EXPECT_EQ(spoken.back(), "キャンセル");
    EXPECT_EQ(Frame().MapsFolder, CString(u"\\flashdisk\\towns"));
    EXPECT_FALSE(Frame().PositioningRunning) << "positioning was stopped before the test";

    // The dialog lists the folder's one town: enter chooses it.
    h.ClearTranscript();
    ChooseMapsFolderWith(tiv::brlkey::Enter);
    spoken = Spoken();
    EXPECT_EQ(spoken.front(), "地図データのフォルダ選択");
    const auto chosen = std::find(spoken.begin(), spoken.end(), "\\flashdisk\\towns\\second\\");
    ASSERT_NE(chosen, spoken.end());
    // Guards the two reads after the path: the path and two more texts make three.
    ASSERT_GE(spoken.end() - chosen, 3);
    EXPECT_EQ(chosen[1], "再接続します");
    EXPECT_EQ(chosen[2], "センサ起動中");
    EXPECT_EQ(Frame().ActiveMapsFolder, CString(u"\\flashdisk\\towns\\second\\"));
    EXPECT_TRUE(Frame().PositioningRunning);
    int flags = 0;
    NVE_GetMapsOpenFlg(&flags);
    EXPECT_EQ(flags, 3) << "both maps of the town opened";
    // Read while the window is still open, so the choice is saved when it is made and not just at
    // the close. The path keeps its closing backslash.
    EXPECT_NE(ReadSettings().find("MAPS_DIR=\\flashdisk\\towns\\second\\\n"), std::string::npos);
}

TEST_F(MainFrameTest, MeshLoadingIsToldOnTheMainScreenAndTheCurrentMap)
{
    Start();
    Quiet();
    CMainFrame& frame = Frame();
    struct Case {
        int screen;
        int keepPoint;
        std::size_t said;
    };
    // The current map says the text twice while a kept point is loading, the main screen once, the
    // GPS screen not at all.
    for (const Case c :
        { Case { ScreenMain, 0, 1 }, Case { ScreenCurrentMap, 1, 2 }, Case { ScreenGpsInfo, 0, 0 } }) {
        frame.ScreenId = c.screen;
        frame.KeepPointLoading = c.keepPoint;
        h.ClearTranscript();
        frame.OnMeshLoad(1);
        // Parentheses pick the constructor that takes a count: 2 gives the text twice, 0 an empty
        // list.
        EXPECT_EQ(Spoken(), Texts(c.said, "地図を読み込み中")) << c.screen;
    }
    // The main screen's refresh says the status text and empties it.
    frame.ScreenId = ScreenMain;
    frame.KeepPointLoading = 0;
    frame.WalkerMapUse = 2;
    h.ClearTranscript();
    // Stage 1 announced the loading; stage 2 refreshes the screen instead, and the status is made
    // up of the position mode and the map in use.
    frame.OnMeshLoad(2);
    EXPECT_EQ(Spoken(), Texts { "GPSモード, 歩行者歩道ナビモード" });
    EXPECT_TRUE(frame.MainStatusText.IsEmpty());
    frame.VirtualMode = 2;
    frame.WalkerMapUse = 0;
    h.ClearTranscript();
    frame.OnMeshLoad(2);
    EXPECT_EQ(Spoken(), Texts { "仮想モード, 自動車ナビモード" });
    frame.VirtualMode = 0;
    // The main screen spoke at stage 1 in the first row above, so the silence here comes from
    // FrameReady alone.
    frame.FrameReady = 0;
    h.ClearTranscript();
    frame.OnMeshLoad(1);
    EXPECT_TRUE(Spoken().empty()) << "nothing before the frame is ready";
}

} // namespace

} // namespace compass::test
