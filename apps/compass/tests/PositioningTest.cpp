// Positioning start and stop on the engine library with the simulated devices: the compass
// chip, the built-in receiver fed by the NMEA player, the phone, and the maps of the sample
// town; the external compass, which the simulation lacks, through the engine seam.
#include "CompassTestSupport.h"

#include "EngineSeam.h"

#include "Satfix.h"
#include "nmeaplay.h"
#include "phonesim.h"
#include "winfile.h"
#include "winmodule.h"

#include <filesystem>
#include <functional>
#include <initializer_list>

namespace compass::test {

namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

// 駅前, where the engine's positioning starts from the program's last position.
constexpr GeoPosition kStation { 35.68986564518177, 139.6916793762527 };
constexpr GeoPosition kElsewhere { 35.6, 139.6 };

// A maps folder with only some of the sample town's maps.
CString PartOfTheTown(const char16_t* name, std::initializer_list<const char*> maps)
{
    const fs::path from = DevicePathToHost(u"\\flashdisk\\maps\\routedata");
    const std::u16string folder = std::u16string(u"\\flashdisk\\") + name;
    const fs::path to = fs::path(DevicePathToHost(folder)) / "routedata";
    for (const char* map : maps) {
        fs::create_directories(to / map);
        fs::copy(from / map, to / map, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    return CString(folder);
}

void PlayTheSampleWalk()
{
    std::string info, error;
    ASSERT_TRUE(
        tiv::PlayNmeaLog(DevicePathToHost(u"\\flashdisk\\maps\\sample_walk.nmea"), "COM2", info, error))
        << error;
}

NavData EngineRecord()
{
    NavData data {};
    NVE_GetData(&data);
    return data;
}

class PositioningTest : public CompassTest {
protected:
    void SetUp() override
    {
        CompassTest::SetUp();
        Start();
        Quiet();
    }
    void TearDown() override
    {
        Frame().StopPositioning();
        CompassTest::TearDown();
    }
};

struct StartCase {
    const char* name;
    std::function<void(CMainFrame&)> setUp;
    int source;
    int gpsType;
    Texts spoken;
    int result;
    bool running;
    bool fromLastPosition; // without a GPS, dead reckoning starts at the last position
};

TEST_F(PositioningTest, StartsTellWhatCameUpAndFallBack)
{
    const auto externalCompassAnswers = [](int answer) {
        return [answer](CMainFrame& frame) {
            Engine().StartSensor = [&frame, answer](NavDataCallback callback) {
                return frame.RunningCompassSource == 0 ? answer : NVE_StartSensor(callback);
            };
        };
    };
    // A maps folder with one map of the town, and the walker mode before the start.
    const auto onlyMap = [](const char16_t* folder, const char* map, int8_t mode) {
        return [folder, map, mode](CMainFrame& frame) {
            frame.MapsFolder = PartOfTheTown(folder, { map });
            frame.WalkerMapUse = mode;
        };
    };
    const Texts sidewalksOnly { "センサ起動中", "車道地図がロードできませんでした",
        "歩行者歩道ナビモードで起動します", "内蔵GPSの起動に失敗しました", "内蔵コンパスを起動しました" };
    const StartCase cases[] = {
        { "a log playing before the start", [](CMainFrame&) { PlayTheSampleWalk(); }, 2, 2,
            { "センサ起動中", "内蔵GPSを起動しました", "内蔵コンパスを起動しました" }, 0, true, false },
        { "no log: the compass alone", nullptr, 2, 2,
            { "センサ起動中", "内蔵GPSの起動に失敗しました", "内蔵コンパスを起動しました" }, 0, true, true },
        { "Bluetooth without a device, then the internal GPS", nullptr, 2, 0,
            { "センサ起動中", "Bluetoothデバイスに接続できませんでした", "内蔵GPSを起動します",
                "センサ起動中", "内蔵GPSの起動に失敗しました", "内蔵コンパスを起動しました" },
            0, true, true },
        { "Bluetooth without a device and no internal GPS",
            [](CMainFrame&) { Engine().GetGPSAvailable = [](int type) { return type == 2 ? 0 : 1; }; }, 2, 0,
            { "センサ起動中", "Bluetoothデバイスに接続できませんでした", "内蔵コンパスを起動しました" }, 0,
            true, true },
        { "phone heading and phone GPS not answering", nullptr, 1, 1,
            { "センサ起動中", "スマートフォンに接続できませんでした", "内蔵コンパスと内蔵GPSを起動します",
                "センサ起動中", "内蔵GPSの起動に失敗しました", "内蔵コンパスを起動しました" },
            0, true, true },
        { "the compass with a phone GPS not answering", nullptr, 2, 1,
            { "センサ起動中", "スマートフォンに接続できませんでした", "内蔵GPSを起動します", "センサ起動中",
                "内蔵GPSの起動に失敗しました", "内蔵コンパスを起動しました" },
            0, true, true },
        { "the phone for both",
            [](CMainFrame&) { tiv::SetPhonePosition(kStation.latitude, kStation.longitude, 5); }, 1, 1,
            { "センサ起動中", "スマートフォンのGPSに接続しました", "スマートフォンのコンパスに接続しました" },
            0, true, false },
        { "the GPS course with the internal GPS failing", nullptr, 99, 2,
            { "センサ起動中", "内蔵GPSの起動に失敗しました", "起動エラー" }, -1, false, false },
        { "the GPS course with a log playing", [](CMainFrame&) { PlayTheSampleWalk(); }, 99, 2,
            { "センサ起動中", "内蔵GPSを起動しました", "方位はGPSから取得します" }, 0, true, false },
        { "the external compass", externalCompassAnswers(0), 0, 2,
            { "センサ起動中", "内蔵GPSを起動しました", "外付けコンパスを起動しました" }, 0, true, false },
        { "the external compass failing, then the internal one", externalCompassAnswers(80), 0, 2,
            { "センサ起動中", "AMI603SDの起動に失敗しました", "内蔵コンパスを起動します", "センサ起動中",
                "内蔵GPSの起動に失敗しました", "内蔵コンパスを起動しました" },
            0, true, true },
        { "the external compass failing with no internal one",
            [externalCompassAnswers](CMainFrame& frame) {
                externalCompassAnswers(80)(frame);
                Engine().GetSensorAvailable = [](const char*) { return 0; };
            },
            0, 2, { "センサ起動中", "AMI603SDの起動に失敗しました", "コンパス起動エラー" }, -1, false,
            false },
        { "only the sidewalk map, car navigation", onlyMap(u"sidewalks", "MRX", 0), 2, 2, sidewalksOnly, 0,
            true, true },
        { "only the sidewalk map, pedestrian navigation", onlyMap(u"sidewalks", "MRX", 1), 2, 2,
            sidewalksOnly, 0, true, true },
        { "only the car map, sidewalk navigation", onlyMap(u"roads", "MRD", 2), 2, 2,
            { "センサ起動中", "歩道地図がロードできませんでした", "歩行者ナビモードで起動します",
                "内蔵GPSの起動に失敗しました", "内蔵コンパスを起動しました" },
            0, true, true },
        { "no maps at all", [](CMainFrame& frame) { frame.MapsFolder = u"\\flashdisk\\nothing"; }, 2, 2,
            { "センサ起動中", "地図がロードできませんでした", "内蔵GPSの起動に失敗しました",
                "内蔵コンパスを起動しました" },
            0, true, true },
    };
    CMainFrame& frame = Frame();
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        frame.MapsFolder = u"\\flashdisk\\maps";
        frame.WalkerMapUse = 0;
        frame.LastPosition = kStation;
        frame.CurrentNavData = {}; // no record kept from the case before
        if (c.setUp) c.setUp(frame);
        NVE_InitLocation(kElsewhere.latitude, kElsewhere.longitude, 0);
        h.ClearTranscript();
        EXPECT_EQ(frame.StartPositioning(c.source, c.gpsType), c.result);
        // A start loads the maps around the walker at once (at the last position, where the
        // town is; away from it nothing loads), and the status line tells the mode.
        Texts spoken = c.spoken;
        int open = 0;
        NVE_GetMapsOpenFlg(&open);
        if (c.running && c.fromLastPosition && open != 0)
            spoken.insert(
                spoken.end(), { "地図を読み込み中", tiv::test::Utf8(frame.NavigationModeText().str()) });
        EXPECT_EQ(Spoken(), spoken);
        EXPECT_EQ(frame.PositioningRunning != 0, c.running);
        EXPECT_EQ(frame.ActiveMapsFolder, frame.MapsFolder);
        const PositionRecord start = EngineRecord().InitialPosition;
        const GeoPosition expected = c.fromLastPosition ? kStation : kElsewhere;
        if (c.running) {
            EXPECT_DOUBLE_EQ(start.Latitude, expected.latitude);
            EXPECT_DOUBLE_EQ(start.Longitude, expected.longitude);
        }

        if (c.running) {
            h.ClearTranscript();
            EXPECT_EQ(frame.StartPositioning(c.source, c.gpsType), -1) << "a second start";
            EXPECT_TRUE(Spoken().empty());
        }
        frame.StopPositioning();
        tiv::StopNmeaLog();
        tiv::LosePhone();
        ResetEngineSeam();
    }
    const std::string settings = ReadSettings();
    EXPECT_NE(settings.find("WALKER_MAP_USE=0\n"), std::string::npos) << "saved at each start";
}

TEST_F(PositioningTest, TheWalkerModeFollowsTheMapsThatOpened)
{
    CMainFrame& frame = Frame();
    frame.MapsFolder = PartOfTheTown(u"sidewalks", { "MRX" });
    frame.WalkerMapUse = 1;
    frame.StartPositioning(2, 2);
    EXPECT_EQ(frame.WalkerMapUse, 2);
    char mode = -1;
    NVE_GetWalkerMode(&mode);
    EXPECT_EQ(mode, 2);
    EXPECT_NE(ReadSettings().find("WALKER_MAP_USE=2\n"), std::string::npos);
    frame.StopPositioning();

    frame.MapsFolder = PartOfTheTown(u"roads", { "MRD" });
    frame.StartPositioning(2, 2);
    EXPECT_EQ(frame.WalkerMapUse, 1);
    NVE_GetWalkerMode(&mode);
    EXPECT_EQ(mode, 1);
}

TEST_F(PositioningTest, TheStopKeepsThePositionOfTheWalkersMode)
{
    CMainFrame& frame = Frame();
    // A record whose every position is told apart by its latitude.
    NavData record {};
    auto place = [](PositionRecord& r, double latitude) { r = { latitude, 139.7, 0, 0 }; };
    place(record.Gps, 35.01);
    place(record.SpeedDr, 35.02);
    place(record.StepDr, 35.03);
    place(record.SpeedHybrid, 35.04);
    place(record.StepHybrid, 35.05);
    place(record.MmGps, 35.06);
    for (int k = 0; k < 4; ++k)
        place(record.MmTrack[k], 35.07 + 0.01 * k);
    struct Case {
        const char* name;
        int extended;
        int32_t walkDrMode;
        int routeState;
        double latitude;
    };
    const Case cases[] = {
        { "the GPS position", 0, 0x11, 0, 35.01 },
        { "a guided route: matched", 0, 0x11, 1, 35.06 },
        { "extended, step dead reckoning", 1, 0x11, 1, 35.03 },
        { "extended, speed hybrid", 1, 0x20, 0, 35.04 },
        { "extended, another mode: the GPS", 1, 0x05, 0, 35.01 },
        { "extended and matched: step hybrid", 1, 0x121, 0, 35.10 },
        { "extended and matched, another mode", 1, 0x105, 0, 35.06 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frame.CurrentNavData = record;
        frame.ExtendedGpsMode = c.extended;
        frame.WalkDrMode = c.walkDrMode;
        frame.RouteState = c.routeState;
        frame.LastPosition = kElsewhere;
        frame.StopPositioning();
        EXPECT_DOUBLE_EQ(frame.LastPosition.latitude, c.latitude);
        EXPECT_DOUBLE_EQ(frame.LastPosition.longitude, 139.7);
        EXPECT_EQ(frame.LastDirectionIndex, 255);
    }
    char saved[64];
    std::snprintf(saved, sizeof saved, "LAST_LATITUDE=%ld\n", static_cast<long>(35.06 * 3600000.0));
    EXPECT_NE(ReadSettings().find(saved), std::string::npos) << ReadSettings();

    // Map matching on: the GPS position on the nearest road, 中央通り 5 m to the south.
    frame.ExtendedGpsMode = 0;
    frame.RouteState = 0;
    frame.WalkDrMode = 0x100;
    frame.StartPositioning(2, 2);
    frame.CurrentNavData = NavData {};
    frame.CurrentNavData.Gps = { kStation.latitude + 5 / 111000.0, kStation.longitude + 0.001, 0, 0 };
    frame.CurrentNavData.TrueHeading = 9000;
    frame.StopPositioning();
    EXPECT_NEAR(frame.LastPosition.latitude, kStation.latitude, 1e-5);
    EXPECT_NEAR(frame.LastPosition.longitude, kStation.longitude + 0.001, 1e-5);

    // A stop before any record came keeps the last position.
    frame.CurrentNavData = NavData {};
    frame.WalkDrMode = 0;
    frame.LastPosition = kElsewhere;
    frame.StopPositioning();
    EXPECT_DOUBLE_EQ(frame.LastPosition.latitude, kElsewhere.latitude);
}

TEST_F(PositioningTest, RecordsReachTheFrame)
{
    CMainFrame& frame = Frame();
    PlayTheSampleWalk();
    ASSERT_EQ(frame.StartPositioning(2, 2), 0);
    // The first fix starts the record's clock again at the step that takes it. The player sends
    // a fix a second of the clock, the receiver library reads it in real time: the clock moves
    // on once the library holds one.
    h.Advance(1000);
    const auto getData
        = reinterpret_cast<GPP_GetDataProc>(GetProcAddress(LoadLibraryW(u"Satfix.dll"), "GPP_GetData"));
    ASSERT_NE(getData, nullptr);
    ASSERT_TRUE(h.WaitUntil(
        [&] {
            GpsData data {};
            return getData(&data) == 0 && data.fixQuality != 0;
        },
        30000));
    h.Advance(3000);
    EXPECT_NE(frame.CurrentNavData.ElapsedMs, 0);
    EXPECT_EQ(frame.CurrentNavData.SourceFlags & 1, 1) << "the GPS delivers";
}

// Disconnected, the receiver is told as after a loss: no satellites and nothing moving, at the
// position it last gave.
TEST_F(PositioningTest, ADisconnectedReceiverTellsNoSatellitesAndNoMovement)
{
    CMainFrame& frame = Frame();
    ASSERT_EQ(frame.StartPositioning(2, 2), 0);
    h.Advance(2000);
    frame.CurrentNavData.Fix.SatellitesUsed = 7;
    frame.CurrentNavData.Fix.FixQuality = 1;
    frame.CurrentNavData.Fix.Speed = 5000;
    frame.CurrentNavData.TrueHeading = 9000;
    frame.DirectionText = u"東方向移動中";
    EXPECT_EQ(Say({ 120 }), Texts { "切断します" });
    EXPECT_EQ(Say({ 108 }), Texts { "捕捉衛星数0" });
    EXPECT_EQ(Say({ 16 }), Texts { "東方向停止中" });
    EXPECT_EQ(frame.CurrentNavData.Fix.Speed, 0);
    EXPECT_EQ(frame.CurrentNavData.SourceFlags, 0);
    EXPECT_NEAR(frame.CurrentNavData.Fix.Latitude, EngineRecord().Gps.Latitude, 1e-12);
}

// The keys a walker presses at once after the start, before the first update came: the maps
// around the start were loaded by the start, so the road and the crossings are told, and the
// heading key says that the sensors are starting until the compass gave a heading.
TEST_F(CompassTest, TheFirstKeysAfterTheStartAnswerFromTheMaps)
{
    Start();
    CMainFrame& frame = Frame();
    ASSERT_EQ(frame.PositioningRunning, 1);
    const Texts road = Say({ 170 });
    ASSERT_FALSE(road.empty());
    EXPECT_EQ(road[0], "中央通り");
    for (UINT key : { 100, 202 }) {
        const Texts crossing = Say({ key });
        ASSERT_EQ(crossing.size(), 1u);
        EXPECT_NE(crossing[0], "交差点が取得出来ませんでした");
        EXPECT_NE(crossing[0].find("交差点"), std::string::npos) << crossing[0];
    }
    EXPECT_EQ(Say({ 16 }), Texts { "センサ起動中" });
    h.Advance(2000);
    const Texts heading = Say({ 16 });
    ASSERT_EQ(heading.size(), 1u);
    EXPECT_NE(heading[0].find("方向停止中"), std::string::npos) << heading[0];
    frame.StopPositioning();
}

} // namespace

} // namespace compass::test
