// Starting and stopping the heading and GPS sources, their samples reaching the callback,
// and the positioning timer's watch over them: on the virtual clock with the simulated
// compass chip, the GPS library reading a pseudo-terminal and the simulated phone.
#include "EngineTestSupport.h"

#include "amidev.h"
#include "phonesim.h"
#include "readoption.h"
#include "serialdevice.h"
#include "wincomm.h"

#include <cmath>
#include <thread>

namespace nve::test {

namespace {

class SensorSources : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        std::string error;
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
        // without its receiver.
        ASSERT_TRUE(m_receiver.Attach("COM2", error)) << error;
    }
    void TearDown() override
    {
        // The base teardown goes first, so the receiver's end of the line is still attached while
        // it runs.
        EngineTest::TearDown();
        m_receiver.Detach();
    }

    // The receiver's next fix, and a wait until the GPS library has read it.
    void SendFix(CNavEngineApp& engine, const std::string& sentences, double latitude)
    {
        ASSERT_GT(m_receiver.Write(sentences), 0);
        GpsData data {};
        // Asks the GPS library directly until the latitude sent comes back. Each call therefore
        // needs a latitude unlike the one before; with the same one the wait would end at once on
        // the old fix.
        ASSERT_TRUE(RunUntil(
            [&] { return engine.m_gpp.GetData(&data) == 0 && std::abs(data.latitude - latitude) < 1e-9; }));
    }

    static int32_t Flags(CNavEngineApp& engine)
    {
        // Zeroed first, so the flags read 0 if GetData fills nothing in.
        NavData data {};
        engine.GetData(&data);
        return data.SourceFlags;
    }

    static bool PhoneAnswers()
    {
        IPN_SensorData data {};
        return IPN_GetData(&data) == 0;
    }

    tiv::SerialDeviceSide m_receiver;
};

// result and running are separate because a start can report an error and still run: with the GPS
// library missing it answers 81 while the compass goes on. The flags are expected both from
// GetData and in every record.
struct StartCase {
    const char* name;
    const char* settings;
    const char* removed; // a sensor library missing, or null
    bool phone; // the phone answers
    bool gpsSwitchedOff; // in the device options
    int result;
    int32_t flags;
    bool running; // a second start answers -1
    bool gpsPowered;
    bool chipMeasuring;
    bool phoneRunning;
    bool callbacks;
};

// When the compass library is missing nothing runs, even with a GPS library present, but a compass
// whose GPS fails keeps running. With GPS only, a missing Bluetooth choice still counts as a
// successful start, with no source live and no callbacks.
const StartCase kStartCases[] = {
    { "compass and GPS library", "SENSOR_TYPE=2\nGPS_TYPE=2", nullptr, false, false, 0, 1, true, true, true,
        false, true },
    { "GPS library missing: the compass drives", "SENSOR_TYPE=2\nGPS_TYPE=2", "libSatfix.so", false, false,
        81, 0, true, false, true, false, true },
    { "compass library missing: nothing runs", "SENSOR_TYPE=2\nGPS_TYPE=2", "libMagSensor.so", false, false,
        80, 0, false, false, false, false, false },
    { "GPS only, no Bluetooth device chosen", "SENSOR_TYPE=99\nGPS_TYPE=0", nullptr, false, false, 0, 0, true,
        false, false, false, false },
    { "GPS only with the GPS library", "SENSOR_TYPE=99\nGPS_TYPE=2", nullptr, false, false, 0, 1, true, true,
        false, false, true },
    { "GPS only, receiver switched off", "SENSOR_TYPE=99\nGPS_TYPE=2", nullptr, false, true, 82, 0, false,
        false, false, false, false },
    { "external compass", "SENSOR_TYPE=0\nGPS_TYPE=2", nullptr, false, false, 16, 0, false, false, false,
        false, false },
    { "the phone for heading and GPS", "SENSOR_TYPE=1", nullptr, true, false, 0, 1, true, false, false, true,
        true },
    { "the phone not answering", "SENSOR_TYPE=1", nullptr, false, false, 69, 0, false, false, false, false,
        false },
    { "phone heading with the GPS library", "SENSOR_TYPE=1\nGPS_TYPE=2", nullptr, true, false, 0, 3, true,
        true, false, true, true },
    { "compass with a silent phone as GPS", "SENSOR_TYPE=2\nGPS_TYPE=1", nullptr, false, false, 69, 0, true,
        false, true, false, true },
};

TEST_F(SensorSources, StartAndEndByChoice)
{
    for (const StartCase& c : kStartCases) {
        SCOPED_TRACE(c.name);
        // Settings, libraries, phone and the device's GPS option are all in place before Start(),
        // so the engine meets the row's situation from the beginning.
        WriteSettings(std::string("[COMPASS_SETTINGS]\n") + c.settings + "\n");
        if (c.removed) RemoveLibrary(c.removed);
        if (c.phone) tiv::SetPhonePosition(35.6812, 139.7671, 8);
        SetGPSInitialMode(c.gpsSwitchedOff ? 0 : 1);
        CNavEngineApp& engine = Start();

        EXPECT_EQ(engine.StartSensor(&RecordNavData), c.result);
        EXPECT_EQ(Flags(engine), c.flags);
        EXPECT_EQ(GetGpsPowerState() == 1, c.gpsPowered);
        EXPECT_EQ(tiv::GetAmiState().measuring, c.chipMeasuring);
        EXPECT_EQ(PhoneAnswers(), c.phoneRunning);
        // Where nothing runs, this call is a new attempt to start, which is why it comes after the
        // checks of the first start's effects.
        EXPECT_EQ(engine.StartSensor(&RecordNavData) == kAlreadyRunning, c.running);

        RunFor(3000);
        // The outcome of this wait is not checked here; the next line decides whether callbacks
        // came.
        if (c.phoneRunning) RunUntil([] { return g_records.size() >= 2; }, 200);
        EXPECT_EQ(!g_records.empty(), c.callbacks);
        for (const NavData& record : g_records)
            EXPECT_EQ(record.SourceFlags, c.flags);

        // Ending answers kOk for every row, also for those where nothing was started.
        EXPECT_EQ(engine.EndSensor(), kOk);
        EXPECT_EQ(GetGpsPowerState() == 1, false);
        EXPECT_FALSE(tiv::GetAmiState().measuring);
        EXPECT_FALSE(PhoneAnswers());
        EXPECT_EQ(Flags(engine), 0);
        const std::size_t ended = g_records.size();
        RunFor(3000);
        EXPECT_EQ(g_records.size(), ended) << "nothing after the end";
        // A fresh fixture for each row, since removed libraries, settings and records would carry
        // over. The SetUp after the last row is matched by the framework's own TearDown.
        TearDown();
        SetUp();
    }
}

TEST_F(SensorSources, ASecondStartKeepsTheFirstCallback)
{
    // Static because the callback is a plain function pointer: the lambda converts to one only
    // without captures, so it can count only in static storage.
    static int others = 0;
    WriteSettings("[COMPASS_SETTINGS]\nSENSOR_TYPE=2\nGPS_TYPE=0\n");
    CNavEngineApp& engine = Start();
    ASSERT_EQ(engine.StartSensor(&RecordNavData), kOk);
    EXPECT_EQ(engine.StartSensor([](NavData*) { ++others; }), kAlreadyRunning);
    tiv::SetAmiAttitude(90, 0, 0);
    RunFor(500);
    EXPECT_EQ(others, 0);
    ASSERT_GT(g_records.size(), 10u) << "a step for every compass sample";
    // Headings are in hundredths of a degree: 90 degrees is 9000, and 150 allows 1.5 degrees.
    EXPECT_NEAR(g_records.back().MagneticHeading, 9000, 150);
    EXPECT_EQ(g_records.back().TrueHeading, g_records.back().MagneticHeading);
    EXPECT_NEAR(g_records.back().Accelerometer[2], 1000, 30);
}

TEST_F(SensorSources, GpsOnlyPositionsFollowTheReceiver)
{
    WriteSettings("[COMPASS_SETTINGS]\nSENSOR_TYPE=99\nGPS_TYPE=2\n");
    CNavEngineApp& engine = Start();
    ASSERT_EQ(engine.StartSensor(&RecordNavData), kOk);
    // NMEA puts degrees and minutes together: 3540.8720 is 35 + 40.8720 / 60 = 35.6812 and
    // 13946.0260 is 139 + 46.0260 / 60 = 139.7671. The RMC sentence adds the course of 90.0, which
    // becomes the heading 9000 below.
    SendFix(engine,
        "$GPGGA,012001,3540.8720,N,13946.0260,E,1,08,0.9,40.0,M,,M,,*00\r\n"
        "$GPRMC,012001,A,3540.8720,N,13946.0260,E,1.0,90.0,211015,,*00\r\n",
        35.6812);
    RunFor(2000);
    ASSERT_FALSE(g_records.empty());
    // A copy, because g_records is cleared before first.ElapsedMs is used again.
    NavData first = g_records.back();
    EXPECT_NEAR(first.Gps.Latitude, 35.6812, 1e-9);
    EXPECT_NEAR(first.Gps.Longitude, 139.7671, 1e-9);
    EXPECT_EQ(first.Gps.Accuracy, 0);
    EXPECT_EQ(first.Fix.SatellitesUsed, 8);
    EXPECT_EQ(first.Fix.FixQuality, 1);
    EXPECT_EQ(first.TrueHeading, 9000) << "the course over ground";
    EXPECT_EQ(first.MmGps.Latitude, first.Gps.Latitude) << "not snapped without the map";

    // 40.8780 / 60 gives the new latitude 35.6813. It differs from the last one, as SendFix needs.
    SendFix(engine, "$GPGGA,012002,3540.8780,N,13946.0260,E,1,08,0.9,40.0,M,,M,,*00\r\n", 35.6813);
    g_records.clear();
    RunFor(1000);
    // With GPS alone there is one step a second. ElapsedMs just 1000 above the first record also
    // shows that no step was taken while SendFix waited.
    ASSERT_EQ(g_records.size(), 1u);
    EXPECT_NEAR(g_records[0].Gps.Latitude, 35.6813, 1e-9);
    EXPECT_EQ(g_records[0].GpsUpdated, 1);
    EXPECT_EQ(g_records[0].ElapsedMs, first.ElapsedMs + 1000);
    RunFor(1000);
    EXPECT_EQ(g_records.back().GpsUpdated, 0) << "the same fix again";

    // Ended, the receiver is told as after a loss: at its last position, nothing more.
    EXPECT_EQ(engine.EndSensor(), kOk);
    NavData ended {};
    engine.GetData(&ended);
    EXPECT_EQ(ended.SourceFlags, 0);
    EXPECT_EQ(ended.Fix.SatellitesUsed, 0);
    EXPECT_EQ(ended.Fix.FixQuality, 0);
    EXPECT_EQ(ended.Fix.Speed, 0);
    EXPECT_NEAR(ended.Fix.Latitude, 35.6813, 1e-9);
}

// A GPS library whose receiver gives nothing.
int g_endCalls = 0;
int QuietStart()
{
    return 0;
}
int QuietEnd()
{
    ++g_endCalls;
    return 0;
}
// Any answer but 0 means no fix, so to the engine the receiver is started yet silent.
int QuietGetData(GpsData*)
{
    return 1;
}

TEST_F(SensorSources, TheTenthSilentTickDropsTheGps)
{
    WriteSettings("[COMPASS_SETTINGS]\nSENSOR_TYPE=99\nGPS_TYPE=2\n");
    CNavEngineApp& engine = Start();
    engine.m_gpp.StartGPS = &QuietStart;
    engine.m_gpp.EndGPS = &QuietEnd;
    engine.m_gpp.GetData = &QuietGetData;
    // The counter outlives a test, so it is set back before the start.
    g_endCalls = 0;
    ASSERT_EQ(engine.StartSensor(&RecordNavData), kOk);
    RunFor(1000); // the start counts as a fix
    // Nine silent ticks leave the source live and EndGPS uncalled. The tenth, 11 seconds after the
    // start, clears the flag and ends the library exactly once.
    for (int silent = 1; silent < 10; ++silent) {
        RunFor(1000);
        ASSERT_EQ(Flags(engine), 1) << "silent tick " << silent;
    }
    EXPECT_EQ(g_endCalls, 0);
    RunFor(1000);
    EXPECT_EQ(Flags(engine), 0);
    EXPECT_EQ(g_endCalls, 1);
    const std::size_t steps = g_records.size();
    RunFor(5000);
    EXPECT_EQ(g_records.size(), steps) << "nothing live: no more steps";
}

TEST_F(SensorSources, PhoneSamplesRunOnTheEngineThreadUntilThePhoneIsLost)
{
    // Static for the callback, which can capture nothing, and so cleared by hand for a repeated
    // run.
    static std::vector<std::thread::id> threads;
    threads.clear();
    WriteSettings("[COMPASS_SETTINGS]\nSENSOR_TYPE=1\n[IPHONE3GS_SOCKET]\nIP=192.168.0.9\n");
    tiv::SetPhonePosition(35.6812, 139.7671, 12);
    tiv::SetPhoneHeading(45);
    CNavEngineApp& engine = Start();
    ASSERT_EQ(engine.StartSensor([](NavData* data) {
        threads.push_back(std::this_thread::get_id());
        RecordNavData(data);
    }),
        kOk);
    EXPECT_EQ(tiv::GetPhoneState().address, "192.168.0.9");
    EXPECT_EQ(tiv::GetPhoneState().sampleTimeMs, 200);
    ASSERT_TRUE(RunUntil([] { return g_records.size() >= 3; }, 200));
    // The engine runs on the test's own thread, so each callback must carry this thread's id,
    // wherever the phone library takes its samples.
    for (std::thread::id id : threads)
        EXPECT_EQ(id, std::this_thread::get_id());
    const NavData& last = g_records.back();
    // 45 degrees in hundredths; the true heading equals the magnetic one, as with the compass.
    EXPECT_EQ(last.MagneticHeading, 4500);
    EXPECT_EQ(last.TrueHeading, 4500);
    EXPECT_DOUBLE_EQ(last.Gps.Latitude, 35.6812);
    EXPECT_DOUBLE_EQ(last.Gps.Accuracy, 12);
    EXPECT_DOUBLE_EQ(last.Phone.Accuracy, 12);
    EXPECT_EQ(last.SourceFlags, 1);

    tiv::LosePhone();
    // One tick is enough for a phone reported lost, while a silent GPS library is given ten.
    RunFor(1000);
    EXPECT_EQ(Flags(engine), 0) << "the tick drops a lost phone";
    EXPECT_FALSE(PhoneAnswers()) << "and ends it";
}

TEST_F(SensorSources, CalibrationAndHoldingCodesGoToTheCompassLibrary)
{
    static std::vector<int> stages;
    CNavEngineApp& engine = Start();
    // Mode 1 is refused and starts nothing, since the call with 3 after it succeeds. The second 3
    // meets a calibration already under way and passes the library's answer 2 through unchanged.
    EXPECT_EQ(engine.CalibrationStart(1, [](int stage) { stages.push_back(stage); }), kBadArgument);
    EXPECT_EQ(engine.CalibrationStart(3, [](int stage) { stages.push_back(stage); }), kOk);
    EXPECT_EQ(engine.CalibrationStart(3, [](int stage) { stages.push_back(stage); }), 2)
        << "the library's own code";
    EXPECT_EQ(engine.CalibrationCancel(), kBadArgument) << "always 1";
    EXPECT_TRUE(stages.empty());

    struct Case {
        int code, converted;
    };
    // GetAmiDir converts in place, so each code is copied first: 5 comes back as 17. Different
    // codes may share a result, as 3 and 0x7F both give 6.
    for (Case c : { Case { 5, 17 }, { 3, 6 }, { 0, 12 }, { 2, 26 }, { 0x7F, 6 }, { 0x20 | 1, 21 } }) {
        int code = c.code;
        EXPECT_EQ(engine.GetAmiDir(&code), kOk);
        EXPECT_EQ(code, c.converted) << c.code;
    }
    EXPECT_EQ(engine.GetAmiDir(nullptr), kBadArgument);
}

} // namespace

} // namespace nve::test
