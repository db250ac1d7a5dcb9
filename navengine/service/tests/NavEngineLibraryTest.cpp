// libNavEngine.so as the navigator links it: every export from C, exactly the 85 exports
// among its dynamic symbols, and the engine's window and timers run by this program's loop.
#include "NavEngine.h"

#include "amidev.h"
#include "phonesim.h"
#include "tivclock.h"
#include "tivsymbols.h"
#include "tivtest.h"
#include "winfile.h"
#include "winuser.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>
#include <vector>

extern "C" {
const char* NavEngineCExportsCheck(void);
extern const char* const kNavEngineExports[];
extern const int kNavEngineExportCount;
}

namespace {

std::vector<NavData> g_records;
std::vector<std::thread::id> g_threads;

void OnNavData(NavData* data)
{
    g_records.push_back(*data);
    g_threads.push_back(std::this_thread::get_id());
}

// Runs this thread's loop, moving the virtual clock on, until count records came.
bool RunUntilRecords(std::size_t count)
{
    for (int i = 0; i < 2000 && g_records.size() < count; ++i) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        tiv::AdvanceVirtualClock(20);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return g_records.size() >= count;
}

TEST(NavEngineLibrary, EveryExportAnswersFromC)
{
    // The simulated chip has no hard-iron offset.
    std::ofstream(ResolveDevicePath(u"\\flashdisk\\program\\MagSensor.ini")) << "[OFFSET]\nX=0\nY=0\nZ=0\n";
    const char* failure = NavEngineCExportsCheck();
    EXPECT_EQ(failure, nullptr) << failure;
}

TEST(NavEngineLibrary, ShowsExactlyItsExports)
{
    ASSERT_EQ(kNavEngineExportCount, 85);
    char failure[256] = "";
    const char* result = TivCheckDynamicSymbols(
        NAVENGINE_LIBRARY, kNavEngineExports, kNavEngineExportCount, failure, sizeof failure);
    EXPECT_EQ(result, nullptr) << result;
}

TEST(NavEngineLibrary, ThisProgramsLoopRunsTheEngine)
{
    tiv::UseVirtualClock(1445383779);
    EXPECT_NE(FindWindowW(nullptr, u"NavEngineIF"), nullptr)
        << "the engine's window is in this program's table";

    // The phone calls back on its own thread; the engine takes the samples on this one.
    tiv::SetPhonePosition(35.6812, 139.7671, 6);
    tiv::SetPhoneHeading(200);
    ASSERT_EQ(NVE_SetUseSensor("IPHONE3GS"), 0);
    ASSERT_EQ(NVE_SetUseGPS(1), 0);
    g_records.clear();
    ASSERT_EQ(NVE_StartSensor(&OnNavData), 0);
    ASSERT_TRUE(RunUntilRecords(3));
    for (std::thread::id id : g_threads)
        EXPECT_EQ(id, std::this_thread::get_id());
    EXPECT_EQ(g_records.back().MagneticHeading, 20000);
    EXPECT_DOUBLE_EQ(g_records.back().Gps.Latitude, 35.6812);
    ASSERT_EQ(NVE_EndSensor(), 0);

    // The compass chip's samples come from the compass library's timer on this loop.
    tiv::SetAmiAttitude(270, 0, 0);
    ASSERT_EQ(NVE_SetUseSensor("ONHAND"), 0);
    ASSERT_EQ(NVE_SetUseGPS(0), 0);
    g_records.clear();
    ASSERT_EQ(NVE_StartSensor(&OnNavData), 0);
    ASSERT_TRUE(RunUntilRecords(20));
    EXPECT_NEAR(g_records.back().MagneticHeading, 27000, 150);
    ASSERT_EQ(NVE_EndSensor(), 0);
    EXPECT_FALSE(tiv::GetAmiState().measuring);
    tiv::UseRealClock();
}

TEST(NavEngineLibrary, AProgramMayEndWithTheSensorsRunning)
{
    tiv::SetPhonePosition(35.6812, 139.7671, 6);
    for (const char* source : { "phone", "compass" }) {
        tiv::test::ProcessResult run = tiv::test::RunProcess({ NAVENGINE_EXIT_HOST, source });
        EXPECT_TRUE(run.Clean()) << source << ": " << run.Describe();
        EXPECT_EQ(run.output, "records: 3\n") << source;
    }
}

} // namespace
