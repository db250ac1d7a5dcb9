/*
 * Runs a real engine in the test process against simulated devices and a clock that moves only
 * when a test moves it. SetUp resets clock, simulators and settings file; Start then builds the
 * engine, and RunFor or RunUntil dispatch its messages while time advances. Libraries are taken
 * away by renaming them, and TearDown puts them back after the engine has stopped. The settings
 * file and the list of records are shared by all tests in the process, so tests cannot run side by
 * side in one program folder.
 */
#include "EngineTestSupport.h"

#include "amidev.h"
#include "phonesim.h"
#include "readoption.h"
#include "tivclock.h"
#include "winfile.h"
#include "winuser.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace nve::test {

namespace fs = std::filesystem;

std::vector<NavData> g_records;

// Copies the record, so the list does not depend on how long the caller's data lives.
void RecordNavData(NavData* data)
{
    g_records.push_back(*data);
}

std::string ProgramFolder()
{
    return ResolveDevicePath(u"\\flashdisk\\program");
}

std::string SettingsFilePath()
{
    return ProgramFolder() + "/WKS_DLL.ini";
}

void WriteSettings(const std::string& text)
{
    std::ofstream(SettingsFilePath(), std::ios::binary | std::ios::trunc) << text;
}

std::string ReadSettings()
{
    std::ifstream in(SettingsFilePath(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

namespace {

void DispatchAll()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
}

} // namespace

// Moves the clock from one due timer to the next instead of jumping to the end, so that each timer
// runs at its own time. With a 300 ms timer, RunFor(1000) stops at 300, 600 and 900, then moves
// the last 100 ms. A timer due exactly at the end still runs.
void RunFor(std::uint64_t ms)
{
    const std::uint64_t end = tiv::ClockNowMs() + ms;
    for (;;) {
        DispatchAll();
        const std::uint64_t due = tiv::NextTimerDue();
        const std::uint64_t now = tiv::ClockNowMs();
        if (due > end) break;
        if (due > now) tiv::AdvanceVirtualClock(due - now);
    }
    const std::uint64_t now = tiv::ClockNowMs();
    if (end > now) tiv::AdvanceVirtualClock(end - now);
    DispatchAll();
}

// Sources on their own threads need real time to deliver, hence the sleep of one millisecond in
// each of the 2000 rounds. Messages are dispatched before the condition is tested, so it sees
// their effects.
bool RunUntil(const std::function<bool()>& condition, std::uint64_t stepMs)
{
    for (int i = 0; i < 2000; ++i) {
        DispatchAll();
        if (condition()) return true;
        if (stepMs) tiv::AdvanceVirtualClock(stepMs);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

void EngineTest::SetUp()
{
    tiv::UseVirtualClock(1445383779); // 2015-10-21 08:29:39 in Tokyo
    tiv::UpdateAmiState([](tiv::AmiSimState& s) { s = tiv::AmiSimState {}; });
    tiv::UpdatePhoneState([](tiv::PhoneSimState& s) { s = tiv::PhoneSimState {}; });
    SetGPSInitialMode(1);
    // The simulated chip has no hard-iron offset.
    std::ofstream(ProgramFolder() + "/MagSensor.ini") << "[OFFSET]\nX=0\nY=0\nZ=0\n[LOG]\nMAKE_FLG=0\n";
    fs::remove(SettingsFilePath());
    g_records.clear();
}

void EngineTest::TearDown()
{
    Stop();
    for (const char* name : { "libMagSensor.so", "libSatfix.so" })
        if (fs::exists(ProgramFolder() + "/" + name + ".off"))
            fs::rename(ProgramFolder() + "/" + name + ".off", ProgramFolder() + "/" + name);
    tiv::UseRealClock();
}

// Stops an earlier engine first, which makes references from previous calls invalid. The batch
// limit has to be set before InitInstance, since the batch file runs inside it.
CNavEngineApp& EngineTest::Start(DWORD batchLimitMs)
{
    Stop();
    m_engine = std::make_unique<CNavEngineApp>();
    m_engine->m_batchLimitMs = batchLimitMs;
    m_engine->InitInstance();
    return *m_engine;
}

// Does nothing without an engine, so tests may call it themselves before TearDown does.
void EngineTest::Stop()
{
    if (!m_engine) return;
    // The sensor libraries stay loaded in this process: they must not go on sampling.
    m_engine->EndSensor();
    m_engine->ExitInstance();
    m_engine.reset();
}

// Throws if the library is already gone, so it can be called once for each library until TearDown
// restores the name.
void EngineTest::RemoveLibrary(const char* fileName)
{
    fs::rename(ProgramFolder() + "/" + fileName, ProgramFolder() + "/" + fileName + ".off");
}

} // namespace nve::test
