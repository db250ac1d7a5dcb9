// What the engine's tests share: a fresh engine on the virtual clock, its settings file and
// program folder, the callback's records, and message loops that run the engine's timers.
#pragma once

#include "NavEngineApp.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace nve::test {

// Every record the engine's callback received, in order.
extern std::vector<NavData> g_records;
void RecordNavData(NavData* data);

std::string ProgramFolder();
std::string SettingsFilePath();
void WriteSettings(const std::string& text);
std::string ReadSettings();

// Runs this thread's messages and timers for ms of the virtual clock, in order.
void RunFor(std::uint64_t ms);
// Runs this thread's messages until the condition holds, at most about two real seconds,
// moving the virtual clock on by stepMs each round (for sources on threads of their own).
bool RunUntil(const std::function<bool()>& condition, std::uint64_t stepMs = 0);

class EngineTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A new engine, started as the library starts it.
    CNavEngineApp& Start(DWORD batchLimitMs = 60000);
    // Shuts the engine down as the library's unload does.
    void Stop();
    // Takes a sensor library ("libMagSensor.so", "libSatfix.so") out of the program folder
    // until the test ends.
    static void RemoveLibrary(const char* fileName);

    std::unique_ptr<CNavEngineApp> m_engine;
};

} // namespace nve::test
