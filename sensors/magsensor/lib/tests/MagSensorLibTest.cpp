// MagSensor as its host sees it: loaded by file name from the program folder, bound by
// export name, driven on the virtual clock with the simulated "AMI1:" chip.
#include "MagSensor.h"

#include "amidev.h"
#include "codepage.h"
#include "mmsystem.h"
#include "readoption.h"
#include "tivclock.h"
#include "tivdevice.h"
#include "tivtest.h"
#include "winfile.h"
#include "winmodule.h"
#include "winuser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Function pointers filled by Bind from the loaded module. The tests call the library through
// them, so a wrong or missing export name shows up here.
struct Exports {
    MGS_SetSampleTimeProc SetSampleTime;
    MGS_SetRingBuffSizeProc SetRingBuffSize;
    MGS_SetMagDecProc SetMagDec;
    MGS_SetMagDecFromLocationProc SetMagDecFromLocation;
    MGS_GetSampleTimeProc GetSampleTime;
    MGS_GetRingBuffSizeProc GetRingBuffSize;
    MGS_GetMagDecProc GetMagDec;
    MGS_SetDirProc SetDir;
    MGS_GetDirProc GetDir;
    MGS_StartSensorProc StartSensor;
    MGS_StopSensorProc StopSensor;
    MGS_RestartSensorProc RestartSensor;
    MGS_EndSensorProc EndSensor;
    MGS_GetDataNumProc GetDataNum;
    MGS_GetDataProc GetData;
    MGS_CalibrationStartProc CalibrationStart;
    MGS_CalibrationCancelProc CalibrationCancel;
};

HMODULE g_module = nullptr;
// Global because the callbacks and the lambdas in the wrong-state tables become plain function
// pointers, which cannot capture anything.
Exports g;
std::vector<CompassData> g_records;
std::vector<int> g_stages;

void OnRecord(CompassData* data)
{
    // Stores a copy, so that tests can still compare a record after later ticks.
    g_records.push_back(*data);
}

void OnStage(int stage)
{
    g_stages.push_back(stage);
}

template <class T> void Bind(T& slot, const char* name, int& bound)
{
    slot = reinterpret_cast<T>(GetProcAddress(g_module, name));
    // Counts the names that were found; the suite set-up compares the total with the number of
    // Bind calls.
    bound += slot != nullptr;
}

std::string HostPath(const char16_t* devicePath)
{
    return ResolveDevicePath(devicePath);
}

// Reads in binary, so code-page bytes and line ends arrive unchanged. A file that cannot be opened
// gives an empty string.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the thread's timers due within ms of the virtual clock, in order.
void Advance(std::uint64_t ms)
{
    // The end is fixed up front, so time that passes inside a callback does not lengthen the run.
    std::uint64_t end = tiv::ClockNowMs() + ms;
    for (;;) {
        MSG msg;
        // Messages are drained before the next due time is read, because a handler may start, stop
        // or re-arm a timer.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        std::uint64_t due = tiv::NextTimerDue();
        std::uint64_t now = tiv::ClockNowMs();
        // A timer due exactly at the end still runs. With a 20 ms timer just started, Advance(40)
        // gives two ticks, the second at the end itself.
        if (due > end) break;
        // If a timer is already due, the clock stays put and the next pass dispatches it.
        if (due > now) tiv::AdvanceVirtualClock(due - now);
    }
    std::uint64_t now = tiv::ClockNowMs();
    // Covers the rest after the last tick: Advance(50) with a 20 ms timer stops at 20 and 40, then
    // moves on by 10.
    if (end > now) tiv::AdvanceVirtualClock(end - now);
}

// Counts since the transcript was last cleared, which SetUp does before each test.
int CountSounds(const char16_t* name)
{
    int n = 0;
    for (const auto& e : tiv::DeviceTranscript())
        n += e.kind == tiv::DeviceEvent::Sound && e.text == name;
    return n;
}

// Smallest angle between the two directions in hundredths of a degree, from 0 to 18000. Taking the
// shorter way round matters near north: 35950 against 0 differs by 35950 one way, but the result
// is 50.
int HeadingError(int heading, double expectedDegrees)
{
    int expected = static_cast<int>(std::lround(expectedDegrees * 100)) % 36000;
    int d = std::abs(heading % 36000 - expected);
    return std::min(d, 36000 - d);
}

// The library is loaded once and shared by the suite, so its settings and state carry over from
// test to test. SetUp therefore resets the simulated chip, the recordings, the interval and the
// declination, and TearDown brings the library back to idle.
class MagSensorLib : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        tiv::UseVirtualClock(1445383779); // 2015-10-21 08:29:39 in Tokyo
        fs::path program = HostPath(u"\\flashdisk\\program");
        fs::create_directories(program);
        // Must come before LoadLibraryW, which looks for the library under its Windows name while
        // the file on disk carries the .so name.
        fs::copy_file(MAGSENSOR_LIBRARY, program / "libMagSensor.so", fs::copy_options::overwrite_existing);
        // Offsets 0: the simulated chip has no hard-iron offset; the log on.
        std::ofstream(program / "MagSensor.ini") << "[OFFSET]\nX=0\nY=0\nZ=0\n[LOG]\nMAKE_FLG=1\n";
        g_module = LoadLibraryW(u"MagSensor.dll");
        ASSERT_NE(g_module, nullptr);
        int bound = 0;
        Bind(g.SetSampleTime, "MGS_SetSampleTime", bound);
        Bind(g.SetRingBuffSize, "MGS_SetRingBuffSize", bound);
        Bind(g.SetMagDec, "MGS_SetMagDec", bound);
        Bind(g.SetMagDecFromLocation, "MGS_SetMagDecFromLocation", bound);
        Bind(g.GetSampleTime, "MGS_GetSampleTime", bound);
        Bind(g.GetRingBuffSize, "MGS_GetRingBuffSize", bound);
        Bind(g.GetMagDec, "MGS_GetMagDec", bound);
        Bind(g.SetDir, "MGS_SetDir", bound);
        Bind(g.GetDir, "MGS_GetDir", bound);
        Bind(g.StartSensor, "MGS_StartSensor", bound);
        Bind(g.StopSensor, "MGS_StopSensor", bound);
        Bind(g.RestartSensor, "MGS_RestartSensor", bound);
        Bind(g.EndSensor, "MGS_EndSensor", bound);
        Bind(g.GetDataNum, "MGS_GetDataNum", bound);
        Bind(g.GetData, "MGS_GetData", bound);
        Bind(g.CalibrationStart, "MGS_CalibrationStart", bound);
        Bind(g.CalibrationCancel, "MGS_CalibrationCancel", bound);
        // One for each Bind above. A name that was not found would leave a null pointer for a test
        // to call.
        ASSERT_EQ(bound, 17);
        // The mangled name of CMagSensorApp::InitInstance(): a C++ member must stay hidden from
        // hosts.
        EXPECT_EQ(GetProcAddress(g_module, "_ZN13CMagSensorApp11InitInstanceEv"), nullptr)
            << "only MGS_* exported";
    }

    static void TearDownTestSuite()
    {
        // Unloads while the virtual clock still applies, so the library's exit step runs on test
        // time as well.
        if (g_module) FreeLibrary(g_module);
        g_module = nullptr;
        tiv::UseRealClock();
    }

    void SetUp() override
    {
        ASSERT_NE(g_module, nullptr);
        // Default state clears failure flags, offsets and attitudes that an earlier test set on
        // the chip.
        tiv::UpdateAmiState([](tiv::AmiSimState& s) { s = tiv::AmiSimState {}; });
        g_records.clear();
        g_stages.clear();
        tiv::ClearDeviceTranscript();
        // The library keeps its settings between tests; one test leaves 5 ms here and another a
        // declination of 691. Both setters are refused while the sensor runs, so these checks also
        // prove that the library is idle.
        ASSERT_EQ(g.SetSampleTime(20), 0);
        ASSERT_EQ(g.SetMagDec(0), 0);
    }

    // A failed test leaves the library idle for the next one.
    void TearDown() override
    {
        // The results are ignored because calls that do not fit the current state are merely
        // refused with 2. Cancel ends a calibration; stop and end bring a running or paused sensor
        // back to idle.
        g.CalibrationCancel();
        g.StopSensor();
        g.EndSensor();
    }

    static std::string Log() { return ReadText(HostPath(u"\\flashdisk\\PROGRAM\\MGS_Log.txt")); }
    static bool Logged(const char16_t* line)
    {
        // The log is written in the ANSI code page, so the text is converted before the search. A
        // match anywhere in the file counts.
        return Log().find(WideToMb(line, CP_ACP)) != std::string::npos;
    }
};

TEST_F(MagSensorLib, CallbackModeFollowsTheHeadingAndStopsCleanly)
{
    ASSERT_EQ(g.StartSensor(1, &OnRecord), 0);
    // The counter is shared by the programs that use the chip; a start adds one.
    EXPECT_EQ(GetCompassSensorCount(), 1);
    EXPECT_TRUE(tiv::GetAmiState().measuring);
    for (double heading : { 0.0, 45.0, 90.0, 180.0, 271.5, 350.0 }) {
        tiv::SetAmiAttitude(heading, 0, 0);
        // Cleared for each heading so that the count covers just these 400 ms: 400 / 20 = 20
        // records.
        g_records.clear();
        Advance(400);
        ASSERT_EQ(g_records.size(), 20u) << "one record per 20 ms";
        const CompassData& last = g_records.back();
        // The tolerance is 1.5 degrees: for 271.5 the heading may lie from 27000 to 27300.
        EXPECT_LE(HeadingError(last.heading, heading), 150) << heading << " got " << last.heading;
        // SetUp put the declination at 0, so the corrected heading is the plain one reduced to a
        // single turn.
        EXPECT_EQ(last.correctedHeading, last.heading % 36000);
        // At rest, level and face up, the Z axis carries gravity, where 1000 is 1 g.
        EXPECT_NEAR(last.accZ, 1000, 30);
        EXPECT_EQ(last.reserved1[0] | last.reserved2[0] | last.walking, 0);
    }
    // Tilted: the heading stays tilt-compensated.
    tiv::SetAmiAttitude(120, 20, -15);
    Advance(400);
    EXPECT_LE(HeadingError(g_records.back().heading, 120), 200) << g_records.back().heading;

    int count = 0;
    EXPECT_EQ(g.GetDataNum(&count), 0);
    EXPECT_EQ(count, 1) << "callback mode answers 1";
    ASSERT_EQ(g.EndSensor(), 0);
    EXPECT_EQ(GetCompassSensorCount(), 0);
    // The counter fell to 0, so nobody else needs the chip and its power goes off too.
    EXPECT_FALSE(tiv::GetAmiState().powered);
    g_records.clear();
    // Time for ten ticks, had the timer survived.
    Advance(200);
    EXPECT_TRUE(g_records.empty()) << "no ticks after the end";
    EXPECT_TRUE(Logged(u"MGS_StartSensor"));
}

TEST_F(MagSensorLib, DeclinationCorrectsTheHeading)
{
    // The location is turned into a declination in hundredths of a degree, which GetMagDec then
    // returns like one set directly.
    ASSERT_EQ(g.SetMagDecFromLocation(3568, 13976), 0);
    int dec = 0;
    ASSERT_EQ(g.GetMagDec(&dec), 0);
    EXPECT_EQ(dec, 691);
    ASSERT_EQ(g.StartSensor(1, &OnRecord), 0);
    tiv::SetAmiAttitude(90, 0, 0);
    Advance(200);
    const CompassData& r = g_records.back();
    // The declination is subtracted: 9000 becomes 8309. Adding 36000 first keeps the remainder
    // from going negative just past north, where 100 becomes 35409.
    EXPECT_EQ(r.correctedHeading, (r.heading + 36000 - 691) % 36000);
    EXPECT_EQ(g.SetMagDec(500), 2) << "refused while running";
    EXPECT_EQ(g.GetMagDec(&dec), 0);
    // The refused 500 must not have replaced the value in use.
    EXPECT_EQ(dec, 691);
    ASSERT_EQ(g.EndSensor(), 0);
}

TEST_F(MagSensorLib, PausesResumesAndEnds)
{
    ASSERT_EQ(g.StartSensor(1, &OnRecord), 0);
    Advance(100);
    EXPECT_EQ(g_records.size(), 5u);
    ASSERT_EQ(g.StopSensor(), 0);
    // A pause already powers the chip down; it does not wait for the end.
    EXPECT_FALSE(tiv::GetAmiState().powered);
    g_records.clear();
    // Ten intervals pass without a record, so the timer is silent during the pause.
    Advance(200);
    EXPECT_TRUE(g_records.empty());
    EXPECT_EQ(g.SetDir(0x01), 0) << "allowed while paused";
    ASSERT_EQ(g.RestartSensor(), 0);
    EXPECT_EQ(GetCompassSensorCount(), 1);
    Advance(100);
    // Again 100 / 20 = 5: sampling resumes at the same interval without a new StartSensor.
    EXPECT_EQ(g_records.size(), 5u);
    ASSERT_EQ(g.StopSensor(), 0);
    ASSERT_EQ(g.EndSensor(), 0) << "ends from paused";
    EXPECT_EQ(GetCompassSensorCount(), 0);
    // Two stops make two power-offs. Ending from paused adds none, since the chip is already off.
    EXPECT_EQ(tiv::GetAmiState().powerOffCount, 2) << "powered down once per stop";
    EXPECT_EQ(g.EndSensor(), 2);
}

TEST_F(MagSensorLib, RingBufferKeepsTheOldestRecords)
{
    // Less room than the five samples taken below, so the buffer has to overflow.
    ASSERT_EQ(g.SetRingBuffSize(3), 0);
    ASSERT_EQ(g.StartSensor(0, nullptr), 0);
    int headings[5];
    // One sample per pass, at 0, 60, 120, 180 and 240 degrees. With room for three, the first
    // three stay and the later two are dropped.
    for (int i = 0; i < 5; ++i) {
        tiv::SetAmiAttitude(i * 60.0, 0, 0);
        Advance(20);
        headings[i] = i * 6000;
    }
    int count = 0;
    ASSERT_EQ(g.GetDataNum(&count), 0);
    EXPECT_EQ(count, 3);
    CompassData out[10] {};
    // The count works both ways: it goes in as the room in the array and comes back as the number
    // of records copied.
    count = 10;
    ASSERT_EQ(g.GetData(out, &count), 0);
    ASSERT_EQ(count, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_LE(HeadingError(out[i].heading, headings[i] / 100.0), 300) << i;
    // Reading removes the records from the buffer.
    ASSERT_EQ(g.GetDataNum(&count), 0);
    EXPECT_EQ(count, 0);

    // A new orientation while paused empties the buffer, even when it is refused.
    Advance(40);
    ASSERT_EQ(g.StopSensor(), 0);
    ASSERT_EQ(g.GetDataNum(&count), 0);
    // The emptied buffer accepts records again: 40 ms gives two, and they survive the stop.
    EXPECT_EQ(count, 2);
    // The code is refused with 1, yet the two waiting records are gone afterwards.
    EXPECT_EQ(g.SetDir(0x00), 1);
    ASSERT_EQ(g.GetDataNum(&count), 0);
    EXPECT_EQ(count, 0);
    ASSERT_EQ(g.EndSensor(), 0);

    // Sizes that cannot be allocated fail cleanly and leave the state idle.
    for (int size : { -1, 0x7FFFFFFF }) {
        // The setter accepts any size; the failure appears at the start, where the memory is
        // requested.
        ASSERT_EQ(g.SetRingBuffSize(size), 0);
        EXPECT_EQ(g.StartSensor(0, nullptr), 0x20) << size;
        // Refused with 2 because nothing runs after the failed start.
        EXPECT_EQ(g.StopSensor(), 2);
    }
    EXPECT_TRUE(Logged(u"ERROR : リングバッファのメモリ確保に失敗"));
    // The failed starts must not leave a user counted.
    EXPECT_EQ(GetCompassSensorCount(), 0);
    // SetUp does not reset the buffer size, so this test puts it back itself.
    ASSERT_EQ(g.SetRingBuffSize(0), 0);
}

TEST_F(MagSensorLib, OnDemandReadsAFreshSampleAndChecksArguments)
{
    // The setter takes 5 ms without complaint; whether it is too short depends on the mode and is
    // decided by StartSensor.
    ASSERT_EQ(g.SetSampleTime(5), 0);
    EXPECT_EQ(g.StartSensor(1, &OnRecord), 1) << "interval below 8 ms";
    EXPECT_EQ(GetCompassSensorCount(), 0);
    EXPECT_TRUE(Logged(u"\t測定間隔の設定が短すぎます"));
    ASSERT_EQ(g.StartSensor(2, nullptr), 0) << "on demand takes any interval";
    // With 5 ms set, the first tick is still 10 ms away.
    EXPECT_EQ(tiv::NextTimerDue() - tiv::ClockNowMs(), 10u) << "the timer never runs faster than 10 ms";
    // The clock does not move between this and GetData, so no tick can supply the sample: GetData
    // has to read the chip itself.
    tiv::SetAmiAttitude(200, 0, 0);
    CompassData out {};
    int count = 5;
    ASSERT_EQ(g.GetData(&out, &count), 0);
    // Room for five was offered, but this mode delivers a single fresh sample.
    EXPECT_EQ(count, 1);
    EXPECT_NE(out.accZ, 0);
    EXPECT_EQ(g.GetData(nullptr, &count), 1);
    EXPECT_EQ(g.GetData(&out, nullptr), 1);
    EXPECT_EQ(g.GetDataNum(nullptr), 1);
    EXPECT_EQ(g.GetDir(nullptr), 1);
    EXPECT_EQ(g.GetSampleTime(nullptr), 1);
    EXPECT_EQ(g.GetRingBuffSize(nullptr), 1);
    EXPECT_EQ(g.GetMagDec(nullptr), 1);
    EXPECT_TRUE(Logged(u"ERROR : MGS_GetMagDec() : 引数decにNULLを指定"));
    ASSERT_EQ(g.EndSensor(), 0);
    // Callback mode cannot start without a callback.
    EXPECT_EQ(g.StartSensor(1, nullptr), 1);
    EXPECT_EQ(g.StartSensor(3, &OnRecord), 1);
}

// One refused call and the log line it must leave. The call is a plain function pointer, which the
// lambdas below can become because they reach the exports through the global g.
struct WrongStateCase {
    const char* name;
    int (*call)();
    const char16_t* line;
};

TEST_F(MagSensorLib, RefusesCallsInTheWrongStateWithTheirLogLines)
{
    // Calls that need a running, paused or calibrating sensor, tried while idle.
    const WrongStateCase idle[] = {
        { "StopSensor", [] { return g.StopSensor(); },
            u"ERROR : MGS_StopSensor() : センサ起動中以外の呼び出しは禁止" },
        { "RestartSensor", [] { return g.RestartSensor(); },
            u"ERROR : MGS_RestartSensor() : センサ一時停止中以外の呼び出しは禁止" },
        { "EndSensor", [] { return g.EndSensor(); },
            u"ERROR : MGS_EndSensor() : センサ停止中の呼び出しは禁止" },
        { "CalibrationCancel", [] { return g.CalibrationCancel(); },
            u"ERROR : MGS_CalibrationCancel() : センサ校正中以外での呼び出しは禁止" },
    };
    for (const auto& c : idle) {
        EXPECT_EQ(c.call(), 2) << c.name;
        EXPECT_TRUE(Logged(c.line)) << c.name;
    }
    ASSERT_EQ(g.StartSensor(1, &OnRecord), 0);
    // Calls refused while the sensor runs. The log text must match exactly; the line for SetDir
    // speaks of MGS_SetAmiDir.
    const WrongStateCase running[] = {
        { "SetSampleTime", [] { return g.SetSampleTime(50); },
            u"ERROR : MGS_SetSampleTime() : センサ起動中または一時停止中の呼び出しは禁止" },
        { "SetRingBuffSize", [] { return g.SetRingBuffSize(4); },
            u"ERROR : MGS_SetRingBuffSize() : センサ起動中または一時停止中の呼び出しは禁止" },
        { "SetMagDec", [] { return g.SetMagDec(5); },
            u"ERROR : MGS_SetMagDec() : センサ起動中または一時停止中の呼び出しは禁止" },
        { "SetMagDecFromLocation", [] { return g.SetMagDecFromLocation(3700, 13800); },
            u"ERROR : MGS_SetMagDecFromLocation() : センサ起動中または一時停止中の呼び出しは禁止" },
        { "SetDir", [] { return g.SetDir(0x01); },
            u"ERROR : MGS_SetAmiDir() : センサ起動中の呼び出しは禁止" },
        { "StartSensor", [] { return g.StartSensor(1, &OnRecord); },
            u"ERROR : MGS_StartSensor() : センサ起動中または一時停止中の呼び出しは禁止" },
        { "RestartSensor", [] { return g.RestartSensor(); },
            u"ERROR : MGS_RestartSensor() : センサ一時停止中以外の呼び出しは禁止" },
        { "CalibrationStart", [] { return g.CalibrationStart(&OnStage); },
            u"ERROR : MGS_CalibrationStart() : センサ起動中または一時停止中の呼び出しは禁止" },
    };
    for (const auto& c : running) {
        EXPECT_EQ(c.call(), 2) << c.name;
        EXPECT_TRUE(Logged(c.line)) << c.name;
    }
    unsigned int interval = 0;
    EXPECT_EQ(g.GetSampleTime(&interval), 0);
    // The refused SetSampleTime(50) left the interval from SetUp in place.
    EXPECT_EQ(interval, 20u);
    ASSERT_EQ(g.EndSensor(), 0);
    // The library is idle here, so the null callback is refused as a bad argument with 1, not as a
    // wrong state with 2.
    EXPECT_EQ(g.CalibrationStart(nullptr), 1);
}

TEST_F(MagSensorLib, PowerOnGivesUpAfterRefusedStartsAndRestoresTheCounter)
{
    // Far more refusals than the start has attempts, so it has to give up with 3.
    tiv::UpdateAmiState([](tiv::AmiSimState& s) { s.refuseStarts = 100; });
    EXPECT_EQ(g.StartSensor(1, &OnRecord), 3);
    // A failed start must give back its count, or the chip would look in use from then on.
    EXPECT_EQ(GetCompassSensorCount(), 0);
    EXPECT_FALSE(tiv::GetAmiState().powered);
    EXPECT_TRUE(Logged(u"ERROR : センサ起動失敗 G2SPowerOn"));
    EXPECT_EQ(g.EndSensor(), 2) << "still idle";

    // Another program holds the chip: ending leaves it powered.
    tiv::UpdateAmiState([](tiv::AmiSimState& s) { s.refuseStarts = 0; });
    // Stands in for the other program: the start raises the counter to 2 and the end lowers it to
    // 1, so the power must stay on.
    SetCompassSensorCount(1);
    ASSERT_EQ(g.StartSensor(1, &OnRecord), 0);
    EXPECT_EQ(GetCompassSensorCount(), 2);
    ASSERT_EQ(g.EndSensor(), 0);
    EXPECT_EQ(GetCompassSensorCount(), 1);
    EXPECT_TRUE(tiv::GetAmiState().powered);
    // The counter outlives the test, and the others expect to begin at 0.
    SetCompassSensorCount(0);
}

TEST_F(MagSensorLib, FailedSampleReadKeepsThePreviousRecord)
{
    ASSERT_EQ(g.StartSensor(1, &OnRecord), 0);
    tiv::SetAmiAttitude(90, 0, 0);
    Advance(100);
    CompassData before = g_records.back();
    // The heading changes along with the failure, so a read that got through after all would show
    // up as a different record.
    tiv::UpdateAmiState([](tiv::AmiSimState& s) {
        s.failSampleReads = true;
        s.heading = 200;
    });
    g_records.clear();
    Advance(60);
    // Ticks still deliver while reads fail: 60 / 20 = 3 callbacks.
    ASSERT_EQ(g_records.size(), 3u);
    for (const auto& r : g_records)
        EXPECT_EQ(std::memcmp(&r, &before, sizeof r), 0);
    ASSERT_EQ(g.EndSensor(), 0);
}

TEST_F(MagSensorLib, OutOfRangeSampleReadsTheChipDataAgain)
{
    ASSERT_EQ(g.StartSensor(1, &OnRecord), 0);
    tiv::SetAmiAttitude(90, 0, 0);
    Advance(100);
    // Kept because the heading must survive the failed re-read below, although the measured values
    // drop to zero.
    const int heading = g_records.back().heading;
    // A field far off mid-scale makes the algorithm ask for the chip's data block again.
    tiv::UpdateAmiState([](tiv::AmiSimState& s) { s.offset = { 2000, 0, 0 }; });
    g_records.clear();
    Advance(60);
    ASSERT_EQ(g_records.size(), 3u);
    EXPECT_NEAR(g_records.back().accZ, 1000, 30) << "re-initialised and processed";
    // The re-read fails: the sample becomes the zero result, the heading stays.
    tiv::UpdateAmiState([](tiv::AmiSimState& s) { s.failDataReads = true; });
    g_records.clear();
    Advance(60);
    ASSERT_EQ(g_records.size(), 3u);
    for (const auto& r : g_records) {
        // The OR is zero just when all six values are zero.
        EXPECT_EQ(r.accX | r.accY | r.accZ | r.magX | r.magY | r.magZ, 0);
        EXPECT_EQ(r.heading, heading);
    }
    ASSERT_EQ(g.EndSensor(), 0);
}

TEST_F(MagSensorLib, CountsTheStepsOfASimulatedWalk)
{
    ASSERT_EQ(g.StartSensor(1, &OnRecord), 0);
    // Ten samples at rest before the first step.
    Advance(200);
    // Each step: up to 1.3 g, down to 0.8 g, back to 1.05 g, 60 ms each; 400 ms apart.
    const double pattern[] = { -300, -300, -300, 200, 200, 200, -50, -50, -50 };
    // Each pass takes 9 * 20 + 220 = 400 ms.
    const int steps = 7;
    int maxSteps = 0;
    for (int s = 0; s < steps; ++s) {
        for (double motion : pattern) {
            // Upward motion is negative here: -300 raises the reading from 1000 to 1300, and 200
            // lowers it to 800.
            tiv::SetAmiMotion({ 0, 0, motion });
            Advance(20);
        }
        tiv::SetAmiMotion({});
        Advance(220);
        EXPECT_EQ(g_records.back().walking, 1) << s;
        // The highest count is kept because the counter returns to 0 when the walk ends.
        maxSteps = std::max(maxSteps, g_records.back().stepCount);
    }
    EXPECT_EQ(maxSteps, steps);
    // Much longer than the 220 ms of rest between steps, which must not end the walk.
    Advance(1300);
    EXPECT_EQ(g_records.back().walking, 0) << "a pause ends the walk";
    EXPECT_EQ(g_records.back().stepCount, 0);
    ASSERT_EQ(g.EndSensor(), 0);
}

// Level, face up, once round in 5-degree steps (one sample each), then face down.
void TurnOnce()
{
    // Both 0 and 360 are included, so the circle closes: 73 samples in 1460 ms.
    for (int h = 0; h <= 360; h += 5) {
        tiv::SetAmiAttitude(h, 0, 0);
        Advance(20);
    }
}

TEST_F(MagSensorLib, CalibratesByTurningTheDevice)
{
    // A hard-iron offset that the calibration must find and cancel.
    tiv::UpdateAmiState([](tiv::AmiSimState& s) { s.offset = { 80, -50, 40 }; });
    ASSERT_EQ(g.CalibrationStart(&OnStage), 0);
    EXPECT_EQ(GetCompassSensorCount(), 1);
    // A roll of 180 degrees turns the device face down.
    tiv::SetAmiAttitude(0, 0, 180);
    Advance(100); // face down in stage 0: ignored
    EXPECT_TRUE(g_stages.empty());
    TurnOnce();
    // 24 sounds for a full turn, which averages one per 15 degrees.
    EXPECT_EQ(CountSounds(u"copy.wav"), 24);
    // The completed turn moves the calibration on to stage 1, reported through the callback.
    ASSERT_EQ(g_stages, std::vector<int> { 1 });
    TurnOnce(); // stage 1: level face-up samples
    // Turning face down now, in stage 1, finishes the calibration: the callback gets 0 and one
    // more sound plays.
    tiv::SetAmiAttitude(30, 0, 180);
    Advance(20);
    ASSERT_EQ(g_stages, (std::vector<int> { 1, 0 }));
    EXPECT_EQ(CountSounds(u"copy.wav"), 25);
    // The calibration gives up its count by itself; no cancel is needed after success.
    EXPECT_EQ(GetCompassSensorCount(), 0);
    EXPECT_EQ(g.EndSensor(), 2) << "idle again";

    std::string ini = ReadText(HostPath(u"\\flashdisk\\program\\MagSensor.ini"));
    // The start values lie far outside the expected ranges, so a field that was not read cannot
    // pass.
    int x = 99, y = 99, z = 99;
    ASSERT_EQ(std::sscanf(ini.c_str(), "[OFFSET]\nX=%d\nY=%d\nZ=%d", &x, &y, &z), 3) << ini;
    // The file holds the correction, not the disturbance, so each sign is reversed: 80 on the chip
    // is stored as about -80.
    EXPECT_NEAR(x, -80, 6) << ini;
    EXPECT_NEAR(y, 50, 6) << ini;
    EXPECT_NEAR(z, -40, 6) << ini;
    // Saving the offsets must keep the log section of the file.
    EXPECT_NE(ini.find("MAKE_FLG=1"), std::string::npos);

    // With the offsets learnt the heading follows the device.
    ASSERT_EQ(g.StartSensor(1, &OnRecord), 0);
    // The simulated offset is still active, so these headings come out right through the
    // corrections just stored.
    for (double heading : { 10.0, 100.0, 190.0, 280.0 }) {
        tiv::SetAmiAttitude(heading, 0, 0);
        Advance(200);
        EXPECT_LE(HeadingError(g_records.back().heading, heading), 150)
            << heading << " got " << g_records.back().heading;
    }
    ASSERT_EQ(g.EndSensor(), 0);
}

TEST_F(MagSensorLib, CalibrationTimesOutAfterNinetySeconds)
{
    ASSERT_EQ(g.CalibrationStart(&OnStage), 0);
    // Taken for the comparison below: a calibration that times out must leave the stored offsets
    // alone.
    std::string iniBefore = ReadText(HostPath(u"\\flashdisk\\program\\MagSensor.ini"));
    Advance(90000);
    // At exactly 90 seconds it is still waiting; the limit has to be exceeded.
    EXPECT_TRUE(g_stages.empty());
    // Two more intervals of 20 ms bring the tick that reports the time-out as stage 3.
    Advance(40);
    ASSERT_EQ(g_stages, std::vector<int> { 3 });
    EXPECT_EQ(GetCompassSensorCount(), 0);
    // Refused with 2, since the time-out has already returned the library to idle.
    EXPECT_EQ(g.CalibrationCancel(), 2);
    EXPECT_EQ(ReadText(HostPath(u"\\flashdisk\\program\\MagSensor.ini")), iniBefore);

    // The time-out's callback may start a new calibration at once.
    static int restarted = -1;
    ASSERT_EQ(g.CalibrationStart([](int stage) {
        g_stages.push_back(stage);
        // Runs inside the library's callback, so the old calibration must already be closed by
        // then or this start would be refused.
        restarted = g.CalibrationStart(&OnStage);
    }),
        0);
    Advance(90040);
    EXPECT_EQ(restarted, 0);
    // The old calibration released its count and the new one took its own, so the total is 1
    // rather than 0 or 2.
    EXPECT_EQ(GetCompassSensorCount(), 1);
    Advance(100);
    ASSERT_EQ(g.CalibrationCancel(), 0);
    // The two entries are the two time-outs, one from each of the first two calibrations.
    EXPECT_EQ(g_stages.size(), 2u) << "no callback on cancel";
    EXPECT_EQ(GetCompassSensorCount(), 0);
}

} // namespace

// The library's exit step runs from a static destructor when a host ends without unloading
// it: whatever the order of the statics, it still writes its last log line and the host
// ends cleanly.
TEST(MagSensorExit, HostEndingWithTheSensorRunningExitsCleanly)
{
    // This test does not use the fixture, so it prepares the folder, library and settings itself
    // and also works when run alone.
    fs::path program = HostPath(u"\\flashdisk\\program");
    fs::create_directories(program);
    // Never over the copy this process may have loaded.
    fs::copy_file(MAGSENSOR_LIBRARY, program / "libMagSensor.so", fs::copy_options::skip_existing);
    std::ofstream(program / "MagSensor.ini") << "[OFFSET]\nX=0\nY=0\nZ=0\n[LOG]\nMAKE_FLG=1\n";
    // Without old lines, the last line read below must come from the host started here.
    fs::remove(program / "MGS_Log.txt");

    // A separate process is needed, because the behaviour under test happens while a process shuts
    // down.
    tiv::test::ProcessResult run = tiv::test::RunProcess({ MAGSENSOR_EXIT_HOST });
    ASSERT_TRUE(run.Clean()) << run.Describe();
    EXPECT_EQ(run.output, "records: 3\n");
    std::string last = tiv::test::LastLine(ReadText((program / "MGS_Log.txt").string()));
    std::string expected = WideToMb(u"MagSensor.dll 終了", CP_ACP);
    // The line begins with its time stamp, so just its ending is compared.
    EXPECT_TRUE(last.size() >= expected.size() && last.ends_with(expected)) << last;
}
