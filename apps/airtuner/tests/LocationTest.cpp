// The location sources with the simulated devices: the built-in receiver's port and "COM6:"
// fed by the NMEA log player, the paired devices in the registry, the phone stand-in; the GPS
// type screens, the settings and the position rules.
#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

#include "AirtunerTestSupport.h"
#include "BtConsole.h"
#include "PairedDevices.h"
#include "ServiceText.h"
#include "iphonesensor.h"
#include "nmeaplay.h"
#include "phonesim.h"
#include "serialdevice.h"

namespace {

using namespace airtunertest;
namespace fs = std::filesystem;

// Kept apart from airtuner.ini: the tests set the GPS type, the Bluetooth device's name and the
// phone's address here.
const std::u16string kDeviceSettings = u"\\windows\\WKS_DLL.ini";
const std::string kReceiver = "00a1b2c3d4e5";

std::string WalkLog()
{
    return std::string(AIRTUNER_TEST_DATA) + "/tokyo_walk.nmea";
}

// The bytes are written as given, without the code page conversion WriteSettings does, so callers
// supply the \r\n line ends themselves.
void WriteDeviceSettings(const std::string& text)
{
    ReplaceDeviceFile(kDeviceSettings, text);
}

// The paired devices, the phone's state and the log player live outside the program and outlast
// it, so this fixture clears them both before and after each test.
class LocationTest : public AirtunerTest {
protected:
    void SetUp() override
    {
        AirtunerTest::SetUp();
        serialgps::test::ForgetDevices();
        tiv::UpdatePhoneState([](tiv::PhoneSimState& s) { s = tiv::PhoneSimState {}; });
        // With the file gone GPS_TYPE is missing, so a test that writes no device settings gets
        // the program's default source.
        DeleteFileW(kDeviceSettings.c_str());
    }
    void TearDown() override
    {
        // The base class closes the program first, so its devices are taken away only when nothing
        // reads them any more.
        AirtunerTest::TearDown();
        tiv::StopNmeaLog();
        tiv::LosePhone();
        serialgps::test::ForgetDevices();
        const std::string off = Satfix() + ".off";
        // Puts the library back when a test ended without doing so, as GpsTypeScreen does and as a
        // fatal assertion may cause. Otherwise later tests would start without the built-in
        // receiver.
        if (fs::exists(off)) fs::rename(off, Satfix());
    }
    static std::string Satfix() { return ResolveDevicePath(u"\\flashdisk\\program\\libSatfix.so"); }
    // Renamed and not deleted, so that it can be put back. Call it before the program starts,
    // because the choice of the default source depends on the file.
    static void RemoveSatfix() { fs::rename(Satfix(), Satfix() + ".off"); }
    static void PlayLog(const char* port)
    {
        std::string info, error;
        ASSERT_TRUE(tiv::PlayNmeaLog(WalkLog(), port, info, error)) << error;
    }
    // Seconds of the clock in step with the real time the readers of the ports take.
    void Live(int seconds)
    {
        // The condition never holds, so the full number of seconds runs.
        LiveUntil([] { return false; }, seconds);
    }
    // Live seconds until the condition holds, at most the given number: a loaded machine's
    // readers may need more than the log's own pace.
    template <class Condition> void LiveUntil(Condition done, int seconds)
    {
        // The condition is checked before each second, so nothing is waited for if it holds
        // already. The real pause comes before the clock's step, to let the port's reader take in
        // data before the program polls. Live(8) costs 8 x 300 ms = 2.4 real seconds.
        for (int s = 0; s < seconds && !done(); ++s) {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            h.Advance(1000);
            WaitIdle();
        }
    }
    // Eight live seconds, more until the walk's first fix has been announced and taken.
    void LiveUntilFirstFix()
    {
        Live(8);
        // Both parts are needed, as the announcement alone does not show that the position was
        // taken. The stored start latitude, 128483516 / 3600000 = 35.6899, is 0.0087 away from the
        // walk's, so it cannot pass for the fix. With the eight seconds before, the limit is 30 on
        // the clock.
        LiveUntil(
            [this] {
                return CountOf(Spoken(), "GPSデータの受信を開始しました") > 0
                    && std::fabs(Frame().m_dCurLat - 35.6812) < 0.001;
            },
            22);
    }
};

TEST_F(LocationTest, BuiltInReceiver)
{
    PlayLog("COM2");
    // Cleared before the start and not after it, because the receiver's messages checked below are
    // spoken during the start.
    h.ClearTranscript();
    StartInTokyo();
    EXPECT_EQ(Frame().m_nGpsType, CLocationSource::BuiltIn) << "GPS_TYPE missing, Satfix there";
    const Lines started = Spoken();
    EXPECT_TRUE(samplesites::Has(started, "内蔵GPSを起動中"));
    EXPECT_TRUE(samplesites::Has(started, "内蔵GPSを起動しました"));
    LiveUntilFirstFix();
    EXPECT_EQ(CountOf(Spoken(), "GPSデータの受信を開始しました"), 1u);
    EXPECT_NEAR(Frame().m_dCurLat, 35.6812, 0.001);
    EXPECT_NEAR(Frame().m_dCurLon, 139.7671, 0.001);
    // The next second authentication carries the fix.
    const std::string expected
        = Utf8(airtuner::FormatLocation(Frame().m_dCurLat, Frame().m_dCurLon)) + ",gps";
    // Without an area-free member the second sp+4-5 lands on the area update button; ent there
    // authenticates again.
    h.Keys("sp+4-5 sp+4-5");
    ASSERT_EQ(Frame().m_nScreen, CMainFrame::ButtonUpdateArea);
    h.Keys("ent");
    WaitIdle();
    const auto auth2 = RequestsTo("/airtuner/v2/api/auth2");
    // One request from the start and one from the update; back() is the one sent with the fix.
    ASSERT_GE(auth2.size(), 2u);
    EXPECT_EQ(auth2.back().Header("X-Airtuner-Location"), expected);
    // A receiver fallen silent is told lost after ten silent polls, once. The library finds it
    // silent in real seconds of its reader before the virtual clock moves on.
    tiv::StopNmeaLog("COM2");
    // The test asks the receiver's library itself, because nothing read from the frame here shows
    // when the library has run out of data.
    const auto getData
        = reinterpret_cast<GPP_GetDataProc>(GetProcAddress(LoadLibraryW(u"Satfix.dll"), "GPP_GetData"));
    ASSERT_NE(getData, nullptr);
    ASSERT_TRUE(h.WaitUntil(
        [&] {
            GpsData data {};
            return getData(&data) == kSatfixNoNewData;
        },
        10000));
    // Cleared only after the library has gone silent, so the count below covers the loss alone.
    h.ClearTranscript();
    // Ten silent polls, one a second, fit into 15 seconds. The polls left over would bring a
    // second message if the loss were told more than once.
    h.Advance(15000);
    EXPECT_EQ(CountOf(Spoken(), "内蔵GPSとの通信が切断しました"), 1u);
    EXPECT_EQ(Frame().m_lastLocation.running & 1, 0);
}

TEST_F(LocationTest, BluetoothReceiverChosenOnTheDeviceList)
{
    // Marked active although no program uses it, as a run that was killed leaves it. Connecting to
    // the other receiver has to clear this mark.
    serialgps::test::WriteDevice("00000000000a", "trusted=dword:1;name=sz:Old receiver;active=dword:1");
    serialgps::test::WriteDevice(kReceiver, "trusted=dword:1;name=sz:Walk GPS");
    PlayLog("COM6");
    StartInTokyo();
    h.Keys("ent+1-4");
    ASSERT_EQ(Frame().m_nKeyGroup, CMainFrame::GroupGpsType);
    EXPECT_EQ(Frame().m_gpsTypeNames, (std::vector<CString> { u"内蔵GPS", u"Bluetooth", u"iPhone" }));
    EXPECT_EQ(Frame().m_selGpsType.nIndex, 0);
    h.Keys("down ent");
    ASSERT_EQ(Frame().m_nScreen, CMainFrame::ListBtDevices);
    // Moves from the old receiver to Walk GPS, the device whose log is playing on COM6.
    h.Keys("down");
    const Lines said = SpokenAfter("ent");
    EXPECT_EQ(Frame().m_nGpsType, CLocationSource::Bluetooth);
    EXPECT_EQ(Frame().m_strBtDevName, u"Walk GPS");
    EXPECT_EQ(Frame().m_nScreen, CMainFrame::ListStations);
    EXPECT_TRUE(samplesites::Has(said, "設定を変更しました"));
    EXPECT_TRUE(samplesites::Has(said, "Bluetoothデバイスに接続中"));
    EXPECT_TRUE(samplesites::Has(said, "Bluetooth GPS に接続しました")) << testing::PrintToString(said);
    EXPECT_EQ(serialgps::test::Active(kReceiver), 1);
    EXPECT_EQ(serialgps::test::Active("00000000000a"), 0) << "the mark of a killed run";
    h.ClearTranscript();
    LiveUntilFirstFix();
    EXPECT_EQ(CountOf(Spoken(), "GPSデータの受信を開始しました"), 1u);
    EXPECT_NEAR(Frame().m_dCurLat, 35.6812, 0.001);
    tiv::StopNmeaLog("COM6");
    h.ClearTranscript();
    // Three live seconds give the port's reader real time to run dry before the clock jumps on; a
    // jump alone would leave it almost none.
    Live(3);
    h.Advance(12000);
    EXPECT_EQ(CountOf(Spoken(), "BLUETOOTHとの通信が切断しました"), 1u);
    EXPECT_EQ(serialgps::test::Active(kReceiver), 0);
    // Closing writes the type.
    h.Close();
    // SetUp deleted this file, so the line can only come from the program. Bluetooth is stored as
    // 0, the phone as 1.
    EXPECT_NE(DeviceText(kDeviceSettings).find("GPS_TYPE=0"), std::string::npos)
        << DeviceText(kDeviceSettings);
}

TEST_F(LocationTest, BluetoothFallsBackToTheBuiltInReceiverOnce)
{
    // The spoken lines are compared as a whole, so their order counts and a second attempt at
    // either receiver would show as extra lines.
    const struct {
        const char* name;
        bool satfix;
        Lines said;
        int on;
    } cases[] = {
        { "a name not paired", true,
            { "Bluetoothデバイスに接続中", "Bluetoothデバイスに接続できませんでした", "内蔵GPSを起動します",
                "内蔵GPSを起動中", "内蔵GPSを起動しました" },
            1 },
        { "no Satfix", false,
            { "Bluetoothデバイスに接続中", "Bluetoothデバイスに接続できませんでした", "GPS起動エラー" }, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        serialgps::test::WriteDevice(kReceiver, "trusted=dword:1;name=sz:Walk GPS");
        // The paired device is called Walk GPS, so a search for Nobody fails in both cases and the
        // fallback is reached.
        WriteDeviceSettings("[COMPASS_SETTINGS]\r\nGPS_TYPE=0\r\nBT_DEVNAME=Nobody\r\n");
        // Has to come before the start, which looks for the library.
        if (!c.satfix) RemoveSatfix();
        PlayLog("COM2");
        CMainApp program;
        tiv::ShellHarness shell;
        WriteArea(7, 128483516, 502890045);
        ASSERT_TRUE(shell.Start(program, u"Airtuner"));
        Lines said;
        for (const auto& text : shell.Texts(tiv::DeviceEvent::Speech)) {
            const std::string line = WideToMb(text, CP_UTF8);
            // Keeps the lines about the receivers and drops the start's other announcements, so
            // the expected list can be exact.
            if (line.find("GPS") != std::string::npos || line.find("Bluetooth") != std::string::npos)
                said.push_back(line);
        }
        EXPECT_EQ(said, c.said);
        EXPECT_EQ(program.Frame()->m_bLocationOn, c.on);
        shell.Close();
        tiv::StopNmeaLog();
        // The next case may need the library. TearDown does the same if an assertion leaves the
        // loop early.
        if (!c.satfix) fs::rename(Satfix() + ".off", Satfix());
    }
}

TEST_F(LocationTest, Phone)
{
    const struct {
        const char* ip;
        const char* passed;
    } cases[] = { { "0.0.0.0", "" }, { "192.168.10.5", "192.168.10.5" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ip);
        // Clears the address left by the case before, so that the one checked below comes from
        // this start.
        tiv::UpdatePhoneState([](tiv::PhoneSimState& s) { s = tiv::PhoneSimState {}; });
        tiv::SetPhonePosition(35.6895, 139.6917, 8);
        WriteDeviceSettings(
            std::string("[COMPASS_SETTINGS]\r\nGPS_TYPE=1\r\n[IPHONE3GS_SOCKET]\r\nIP=") + c.ip + "\r\n");
        CMainApp program;
        tiv::ShellHarness shell;
        WriteArea(7, 128483516, 502890045);
        ASSERT_TRUE(shell.Start(program, u"Airtuner"));
        EXPECT_EQ(tiv::GetPhoneState().address, c.passed);
        const Lines said = samplesites::Spoken(shell);
        EXPECT_TRUE(samplesites::Has(said, "iPhoneに接続中"));
        EXPECT_TRUE(samplesites::Has(said, "iPhone GPS に接続しました"));
        shell.Advance(3000);
        // The tolerance has to be tight: the stored start latitude is 35.68987, only 0.0004 from
        // the phone's 35.6895, and would pass a check to 0.001.
        EXPECT_NEAR(program.Frame()->m_dCurLat, 35.6895, 1e-9);
        shell.ClearTranscript();
        tiv::LosePhone();
        shell.Advance(2000);
        EXPECT_EQ(CountOf(samplesites::Spoken(shell), "iPhoneとの通信が切断しました"), 1u);
        // The loss of the phone must not appear in braille, so each braille text is compared, not
        // just the last.
        for (const auto& text : shell.Texts(tiv::DeviceEvent::Braille))
            EXPECT_NE(WideToMb(text, CP_UTF8), "iPhoneとの通信が切断しました") << "spoken only";
        shell.Close();
    }
}

TEST_F(LocationTest, GpsTypeScreen)
{
    // Without Satfix: Bluetooth by default, and the built-in receiver is not offered.
    RemoveSatfix();
    serialgps::test::WriteDevice(kReceiver, "trusted=dword:1;name=sz:Walk GPS");
    // A device name but no GPS_TYPE: the type has to come from the program's default, and the name
    // lets that default connect.
    WriteDeviceSettings("[COMPASS_SETTINGS]\r\nBT_DEVNAME=Walk GPS\r\n");
    StartInTokyo();
    EXPECT_EQ(Frame().m_nGpsType, CLocationSource::Bluetooth);
    h.Keys("ent+1-4");
    EXPECT_EQ(Frame().m_gpsTypeNames, (std::vector<CString> { u"Bluetooth", u"iPhone" }));
    // Without the built-in receiver the entries move up: Bluetooth is 0 and the phone 1. An index
    // on this screen therefore says nothing without the list of names beside it.
    EXPECT_EQ(Frame().m_selGpsType.nIndex, 0);
    // Cancel restarts the unchanged source.
    Lines said = SpokenAfter("sp+1-3-5-6");
    EXPECT_TRUE(samplesites::Has(said, "キャンセル"));
    EXPECT_TRUE(samplesites::Has(said, "Bluetoothデバイスに接続中"));
    EXPECT_EQ(Frame().m_nScreen, CMainFrame::ListStations);
    // The phone is applied from the list at once.
    tiv::SetPhonePosition(35.6895, 139.6917, 8);
    h.Keys("ent+1-4 down");
    said = SpokenAfter("ent");
    EXPECT_TRUE(samplesites::Has(said, "設定を変更しました"));
    EXPECT_TRUE(samplesites::Has(said, "iPhone GPS に接続しました"));
    EXPECT_EQ(Frame().m_nGpsType, CLocationSource::Phone);
    // The type is in the file while the program still runs, so applying a choice saves it without
    // waiting for the close.
    EXPECT_NE(DeviceText(kDeviceSettings).find("GPS_TYPE=1"), std::string::npos);
    // Bluetooth opens the device list first; its close key cancels.
    h.Keys("ent+1-4");
    EXPECT_EQ(Frame().m_selGpsType.nIndex, 1);
    h.Keys("up ent");
    EXPECT_EQ(Frame().m_nScreen, CMainFrame::ListBtDevices);
    h.Keys("sp+1-3-5-6");
    // Choosing Bluetooth only opened the device list; until a device is taken there, the phone
    // remains the source.
    EXPECT_EQ(Frame().m_nGpsType, CLocationSource::Phone);
    EXPECT_EQ(Frame().m_nScreen, CMainFrame::ListStations);
}

// The positioning step, driven through the built-in receiver's port sentence by sentence.
TEST_F(LocationTest, PositionRules)
{
    // Plays the receiver's end of COM2. No log runs here, so the library sees just the sentences
    // sent below. It is attached before the program starts and opens the port.
    tiv::SerialDeviceSide receiver;
    std::string error;
    ASSERT_TRUE(receiver.Attach("COM2", error)) << error;
    StartInTokyo();
    CMainFrame& frame = Frame();
    ASSERT_EQ(frame.m_bLocationOn, 1);
    const auto getData
        = reinterpret_cast<GPP_GetDataProc>(GetProcAddress(LoadLibraryW(u"Satfix.dll"), "GPP_GetData"));
    ASSERT_NE(getData, nullptr);
    // Sends a fix and waits until the receiver's library has read it.
    const auto send = [&](const char* latitude, int satellites) {
        // The satellite count is padded to two digits, 2 giving "02". The longitude is fixed, so
        // only the latitude and the count vary between fixes.
        const std::string body = std::string("GPGGA,010000.00,") + latitude + ",N,13946.0275,E,1,"
            + (satellites < 10 ? "0" : "") + std::to_string(satellites) + ",0.9,40.0,M,39.0,M,,";
        // The NMEA checksum is the exclusive or of the characters between $ and *, written as two
        // hex digits. The $ is therefore added only when the sentence is sent.
        unsigned char sum = 0;
        for (char c : body)
            sum ^= static_cast<unsigned char>(c);
        char tail[8];
        std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
        ASSERT_GT(receiver.Write("$" + body + tail), 0);
        // Without this wait the next step of the clock could still see the fix before. "3540.8742"
        // is 35 degrees and 40.8742 minutes, 35 + 40.8742 / 60 = 35.68124. The 35 is fixed here,
        // so send takes only latitudes of that degree.
        ASSERT_TRUE(h.WaitUntil(
            [&] {
                GpsData data {};
                return getData(&data) == 0 && data.satellitesUsed == satellites
                    && std::abs(data.latitude - (35 + std::atof(latitude + 2) / 60)) < 1e-6;
            },
            5000));
    };
    // Taken before any fix is sent: the stored start position, against which the steps below are
    // measured.
    const double home = frame.m_dCurLat;
    send("3540.8742", 2);
    // Each Advance of 1000 ms is one positioning step, so the checks after it see the effect of a
    // single poll.
    h.Advance(1000); // the first step of the start: nothing
    EXPECT_EQ(frame.m_lastLocation.changed, 0);
    EXPECT_DOUBLE_EQ(frame.m_dCurLat, home);
    h.Advance(1000); // the second sets the position (the one it holds)
    EXPECT_EQ(frame.m_lastLocation.changed, 1);
    EXPECT_DOUBLE_EQ(frame.m_lastLocation.setLatitude, home);
    // Same satellite count, new latitude: the step must notice the change and still leave the
    // position alone.
    send("3541.0000", 2);
    h.Advance(1000);
    EXPECT_EQ(frame.m_lastLocation.changed, 1) << "the fix changed";
    EXPECT_DOUBLE_EQ(frame.m_dCurLat, home) << "two satellites do not move it";
    send("3541.2000", 3);
    h.Advance(1000);
    // 41.2 minutes give 35.68667, which is 0.0032 from the start position, so the frame has really
    // moved to the fix.
    EXPECT_NEAR(frame.m_dCurLat, 35 + 41.2 / 60, 1e-9) << "three do";
}

} // namespace
