// Walks of the sample town played into the built-in receiver's port on the virtual clock, and
// the speech and sound lines heard meanwhile.
#pragma once

#include "CompassTestSupport.h"

#include "Description.h"
#include "Satfix.h"
#include "WalkLog.h"
#include "amiconsole.h"
#include "gpsconsole.h"
#include "nmeaplay.h"
#include "tivclock.h"
#include "tivtest.h"
#include "winfile.h"
#include "winmodule.h"

#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace compass::test {

// A walk log played into COM2 while the virtual clock moves on. The receiver library drains its
// port once a second of real time, so the clock moves in steps, each ending when the library
// holds the newest fix played. Steps end a quarter second after a fix went out, while the
// engine's positioning reads the library at every compass sample: with steps of a second the
// engine takes every fix, one a step.
class PlayedWalk {
public:
    // Plays the log and starts positioning half a second later, then waits for the second fix
    // (the first goes out before the port is opened).
    void Start(tiv::ShellHarness& h, CMainFrame& frame, const std::string& hostPath)
    {
        tiv::NmeaLog log;
        std::string info, error;
        ASSERT_TRUE(tiv::ReadNmeaLog(hostPath, log, error)) << error;
        for (const std::string& fix : log.fixes)
            m_fixes.push_back(PositionOf(fix));
        m_startMs = tiv::ClockNowMs();
        ASSERT_TRUE(tiv::PlayNmeaLog(hostPath, "COM2", info, error)) << error;
        h.Advance(500);
        ASSERT_EQ(frame.StartPositioning(2, 2), 0);
        Walk(h, 750);
    }

    // Moves the clock on by ms, then waits for the newest fix.
    void Walk(tiv::ShellHarness& h, std::uint64_t ms)
    {
        h.Advance(ms);
        WaitForNewestFix();
    }

    // Steps of a second, the engine taking each fix.
    void Steps(tiv::ShellHarness& h, int count)
    {
        for (int i = 0; i < count; ++i)
            Walk(h, 1000);
    }

    // Steps until the condition holds, at most until the log ends; false when it never held.
    bool StepUntil(tiv::ShellHarness& h, const std::function<bool()>& done)
    {
        while (Fix() < m_fixes.size()) {
            Walk(h, 1000);
            if (done()) return true;
        }
        return false;
    }

    // The fix the engine takes in the next step.
    std::size_t Fix() const { return static_cast<std::size_t>((tiv::ClockNowMs() - m_startMs) / 1000); }

private:
    static std::pair<double, double> PositionOf(const std::string& fix)
    {
        std::vector<std::string> fields;
        const std::string gga = fix.substr(fix.find("GGA,"));
        for (std::size_t at = 0;;) {
            const std::size_t comma = gga.find(',', at);
            fields.push_back(gga.substr(at, comma - at));
            if (comma == std::string::npos) break;
            at = comma + 1;
        }
        const auto degrees = [](const std::string& text) {
            const double value = std::atof(text.c_str());
            const double whole = std::floor(value / 100);
            return whole + (value - whole * 100) / 60;
        };
        return { degrees(fields[2]), degrees(fields[4]) };
    }

    void WaitForNewestFix()
    {
        if (Fix() >= m_fixes.size()) return;
        const std::pair<double, double> newest = m_fixes[Fix()];
        static const auto getData
            = reinterpret_cast<GPP_GetDataProc>(GetProcAddress(LoadLibraryW(u"Satfix.dll"), "GPP_GetData"));
        ASSERT_NE(getData, nullptr);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (;;) {
            GpsData data {};
            getData(&data);
            if (std::fabs(data.latitude - newest.first) < 1e-7
                && std::fabs(data.longitude - newest.second) < 1e-7)
                return;
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the receiver did not take the fix";
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    std::vector<std::pair<double, double>> m_fixes;
    std::uint64_t m_startMs = 0;
};

// The speech and sound lines of the transcript.
inline std::vector<std::string> Heard()
{
    std::vector<std::string> lines;
    for (const std::string& line : tiv::ShellHarness::ConsoleLines())
        if (line.rfind("speech: ", 0) == 0 || line.rfind("sound: ", 0) == 0) lines.push_back(line);
    return lines;
}

// Each line begins with its text, in this order; other lines may come between.
inline testing::AssertionResult HeardInOrder(const std::vector<std::string>& beginnings)
{
    const std::vector<std::string> lines = Heard();
    std::size_t at = 0;
    for (const std::string& beginning : beginnings) {
        while (at < lines.size() && lines[at].rfind(beginning, 0) != 0)
            ++at;
        if (at == lines.size()) {
            std::string all;
            for (const std::string& line : lines)
                all += "\n  " + line;
            return testing::AssertionFailure() << "\"" << beginning << "\" not heard in order in:" << all;
        }
        ++at;
    }
    return testing::AssertionSuccess();
}

// A walk through nodes of the sample town (its description at townPath) at a speed in metres
// a second, as a log in the device root; its host path.
inline std::string SampleTownWalk(
    const std::string& townPath, const std::vector<std::string>& nodes, double speed)
{
    mapgen::MapDescription town;
    std::string text, error;
    EXPECT_TRUE(mapgen::ParseDescription(tiv::test::ReadHostFile(townPath), town, error)) << error;
    EXPECT_TRUE(mapgen::WalkLogText(town, nodes, speed, text, error)) << error;
    const std::string path = GetDeviceRoot() + "/walk.nmea";
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// The window with the console's receiver and compass commands, on the pedestrian maps, with
// only the heading announced and positioning stopped until a walk starts it.
class SampleWalkTest : public CompassTest {
protected:
    void SetUp() override
    {
        CompassTest::SetUp();
        tiv::RegisterGpsConsoleCommands();
        tiv::RegisterAmiConsoleCommands();
        Start();
        Quiet();
        Frame().WalkerMapUse = 1;
        Frame().AutoReadFlags = 1;
    }
    void TearDown() override
    {
        Frame().StopPositioning();
        CompassTest::TearDown();
    }
};

} // namespace compass::test
