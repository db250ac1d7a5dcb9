// Start-up and shut-down of the engine object: with and without the sensor libraries, the
// start-up batch file, the record before any source, and the engine's hidden window.
#include "EngineTestSupport.h"

#include "winfile.h"
#include "winuser.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

namespace nve::test {

namespace {

namespace fs = std::filesystem;

class EngineStartup : public EngineTest {
protected:
    static std::string Batch() { return ProgramFolder() + "/route2.bat"; }
    static std::string Marker() { return ProgramFolder() + "/route2.ran"; }
    // The permissions are set explicitly so that the result does not depend on the umask of the
    // test run. They matter because start-up refuses a batch file that its group may write to.
    static void WriteBatch(const std::string& script, fs::perms perms = fs::perms(0644))
    {
        std::ofstream(Batch()) << script;
        fs::permissions(Batch(), perms);
    }
    // The base class goes first because it stops the engine before the files disappear. remove_all
    // is needed since one case puts a directory in the place of the batch file; for a symbolic
    // link it removes the link, not its target.
    void TearDown() override
    {
        EngineTest::TearDown();
        fs::remove_all(Batch());
        fs::remove(Marker());
        fs::remove(ProgramFolder() + "/elsewhere.bat");
    }
};

TEST_F(EngineStartup, WithAndWithoutTheSensorLibraries)
{
    CNavEngineApp& both = Start();
    EXPECT_EQ(both.GetSensorAvailable("ONHAND"), 1);
    EXPECT_EQ(both.GetGpsAvailable(kGpsSatfix), 1);
    // Starts from a value other than the simulated 17, so the check proves that the call wrote it.
    // Further down the same 5 has to survive.
    int code = 5;
    EXPECT_EQ(both.GetAmiDir(&code), kOk);
    EXPECT_EQ(code, 17);

    // The first engine is still running here and does not notice; the Start below shuts it down
    // and makes one that finds neither library. The reference both must not be used after that.
    RemoveLibrary("libMagSensor.so");
    RemoveLibrary("libSatfix.so");
    CNavEngineApp& none = Start();
    EXPECT_EQ(none.GetSensorAvailable("ONHAND"), 0);
    EXPECT_EQ(none.GetSensorAvailable("IPHONE3GS"), 1);
    EXPECT_EQ(none.GetSensorAvailable("GPS_DATA"), 1);
    EXPECT_EQ(none.GetSensorAvailable("AMI603SD"), 0);
    EXPECT_EQ(none.GetSensorAvailable(nullptr), 0);
    EXPECT_EQ(none.GetGpsAvailable(kGpsSatfix), 0);
    EXPECT_EQ(none.GetGpsAvailable(kGpsSerial), 1);
    EXPECT_EQ(none.GetGpsAvailable(kGpsPhone), 1);
    EXPECT_EQ(none.GetGpsAvailable(3), 0);
    EXPECT_EQ(none.SetUseSensor("ONHAND"), kNoCompassLibrary);
    EXPECT_EQ(none.SetUseGps(kGpsSatfix), kNoGpsLibrary);
    EXPECT_EQ(none.CalibrationStart(3, [](int) {}), kBadArgument);
    EXPECT_EQ(none.CalibrationCancel(), kBadArgument);
    code = 5;
    EXPECT_EQ(none.GetAmiDir(&code), kOk);
    EXPECT_EQ(code, 5) << "unchanged without the compass library";

    // The answer for GPS_DATA depends on the current GPS source: it was 1 above and turns to 0
    // once the phone supplies the position.
    EXPECT_EQ(none.SetUseGps(kGpsPhone), kOk);
    EXPECT_EQ(none.GetSensorAvailable("GPS_DATA"), 0) << "not with the phone as GPS";
}

TEST_F(EngineStartup, TheRecordBeforeAnySourceIsZero)
{
    CNavEngineApp& engine = Start();
    NavData data;
    // Filled with a pattern first, so that any byte the call leaves alone shows in the memcmp with
    // a zeroed record.
    std::memset(&data, 0x5A, sizeof data);
    EXPECT_EQ(engine.GetData(&data), kNoSource);
    NavData zero {};
    EXPECT_EQ(std::memcmp(&data, &zero, sizeof data), 0);
    EXPECT_EQ(engine.GetData(nullptr), kBadArgument);
}

TEST_F(EngineStartup, AnEligibleBatchRunsOnceAndIsDeleted)
{
    // The script appends, so a second run would add a second line to the marker. Its relative path
    // also checks that the batch runs with the program folder as its working directory.
    WriteBatch("echo ran >> route2.ran\n");
    Start();
    EXPECT_TRUE(fs::exists(Marker()));
    EXPECT_FALSE(fs::exists(Batch()));
    Start();
    std::ifstream ran(Marker());
    std::string first, second;
    std::getline(ran, first);
    EXPECT_FALSE(std::getline(ran, second)) << "the next start finds no batch file";
}

TEST_F(EngineStartup, ABatchThatIsNotSafeIsLeftInPlace)
{
    // Each make puts something at the batch path that start-up must neither run nor delete.
    struct Case {
        const char* name;
        std::function<void()> make;
    } cases[] = {
        { "a symbolic link",
            [] {
                std::ofstream(ProgramFolder() + "/elsewhere.bat") << "echo ran > route2.ran\n";
                fs::create_symlink(ProgramFolder() + "/elsewhere.bat", Batch());
            } },
        { "group-writable", [] { WriteBatch("echo ran > route2.ran\n", fs::perms(0664)); } },
        { "a directory", [] { fs::create_directory(Batch()); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        Start();
        EXPECT_FALSE(fs::exists(Marker())) << "not run";
        // symlink_status looks at the link itself. Plain exists on the path would follow it and
        // report on the target instead.
        EXPECT_TRUE(fs::exists(fs::symlink_status(Batch()))) << "left in place";
        // Clears the batch path for the next case, which could not create its own entry over an
        // old one.
        TearDown();
        SetUp();
    }
}

TEST_F(EngineStartup, ASleepingBatchIsKilledAndStartUpCompletes)
{
    // The script would need 30 seconds, and the limit given to Start is 300 ms. The bound of ten
    // real seconds leaves room for a slow machine, yet is well below the 30 of a start-up that
    // waits for the script to end. The marker stays absent because the script is killed before its
    // second line.
    WriteBatch("sleep 30\necho ran > route2.ran\n");
    auto begin = std::chrono::steady_clock::now();
    CNavEngineApp& engine = Start(300);
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(10));
    EXPECT_FALSE(fs::exists(Batch()));
    EXPECT_FALSE(fs::exists(Marker()));
    int speed = 0;
    EXPECT_EQ(engine.GetWalkSpeed(&speed), kOk);
    // No settings file exists in this test, so 1000 is the default walking speed.
    EXPECT_EQ(speed, 1000) << "the settings were read after it";
}

TEST_F(EngineStartup, TheHiddenWindowLivesWithTheEngine)
{
    Start();
    HWND window = FindWindowW(nullptr, u"NavEngineIF");
    ASSERT_NE(window, nullptr);
    // The window must belong to the thread that started the engine, because a thread's message
    // loop only receives messages for its own windows.
    EXPECT_EQ(GetWindowThreadProcessId(window, nullptr), GetCurrentThreadId());
    Stop();
    EXPECT_FALSE(IsWindow(window));
}

} // namespace

} // namespace nve::test
