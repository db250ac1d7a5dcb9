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
#include "tivnmea.h"
#include "tivtest.h"
#include "winfile.h"
#include "winmodule.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace compass::test {

// A walk log played into COM2 while the virtual clock moves on. The receiver library drains its
// port once a second of real time, so the clock moves in steps, each ending when the library
// holds the newest fix played. Steps end a quarter second after a fix went out, while the
// engine's positioning reads the library at every compass sample: with steps of a second the
// engine takes every fix, one a step. The facility search that a sample starts runs on a
// thread of its own in real time: the clock waits for it at the next sample, so that its answer
// lands at the same moment of the walk on a quiet machine and a busy one.
class PlayedWalk {
public:
    // Plays the log and starts positioning half a second later (the internal compass, or the
    // heading source given), then waits for the second fix (the first goes out before the port
    // is opened).
    void Start(tiv::ShellHarness& h, CMainFrame& frame, const std::string& hostPath, int source = 2)
    {
        tiv::NmeaLog log;
        std::string info, error;
        ASSERT_TRUE(tiv::ReadNmeaLog(hostPath, log, error)) << error;
        for (const std::string& fix : log.fixes)
            m_fixes.push_back(PositionOf(fix));
        m_startMs = tiv::ClockNowMs();
        m_frame = &frame;
        ASSERT_TRUE(tiv::PlayNmeaLog(hostPath, "COM2", info, error)) << error;
        h.Advance(500);
        ASSERT_EQ(frame.StartPositioning(source, 2), 0);
        Walk(h, 750);
    }

    // Moves the clock on by ms, a compass sample at a time, then waits for the newest fix.
    void Walk(tiv::ShellHarness& h, std::uint64_t ms)
    {
        for (std::uint64_t walked = 0; walked < ms; walked += kSampleMs) {
            h.Advance(std::min(kSampleMs, ms - walked));
            ASSERT_TRUE(h.WaitUntil([this] { return m_frame->RunningSearchJob == nullptr; }, 60000))
                << "the facility search did not end";
        }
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

    static constexpr std::uint64_t kSampleMs = 20; // the engine's compass sample time

    std::vector<std::pair<double, double>> m_fixes;
    std::uint64_t m_startMs = 0;
    CMainFrame* m_frame = nullptr;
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

// The log with the fixes of these indexes late: that second the receiver sends the previous
// fix's position again, under its own time, and the late fix never comes.
inline std::string WithLateFixes(const std::string& text, const std::set<std::size_t>& lateFixes)
{
    // A fix is its RMC, GGA and GSA lines; the time is the first field of RMC and GGA.
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size() - 1);
        lines.push_back(text.substr(at, end - at + 1));
        at = end + 1;
    }
    const auto timeOf = [](const std::string& sentence) {
        const std::size_t from = sentence.find(',') + 1;
        return sentence.substr(from, sentence.find(',', from) - from);
    };
    std::string late;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i < 3 || i % 3 == 2 || !lateFixes.count(i / 3)) {
            late += lines[i];
            continue;
        }
        std::string body = lines[i - 3].substr(1, lines[i - 3].find('*') - 1);
        const std::size_t from = body.find(',') + 1;
        body.replace(from, timeOf(lines[i - 3]).size(), timeOf(lines[i]));
        late += tiv::test::NmeaSentence(body);
    }
    return late;
}

// The town's description from its file.
inline mapgen::MapDescription SampleTown(const std::string& townPath)
{
    mapgen::MapDescription town;
    std::string error;
    EXPECT_TRUE(mapgen::ParseDescription(tiv::test::ReadHostFile(townPath), town, error)) << error;
    return town;
}

// A node named id a part of the way from one node of the town to another, for walks.
inline void AddWayPoint(mapgen::MapDescription& town, const std::string& id, const std::string& from,
    const std::string& to, double part)
{
    const auto at = [&town](const std::string& node) {
        for (const mapgen::NodeItem& item : town.nodes)
            if (item.id == node) return item.at;
        ADD_FAILURE() << "no node " << node;
        return mapgen::GeoPoint {};
    };
    const mapgen::GeoPoint a = at(from), b = at(to);
    town.nodes.push_back({ id, { a.lat + (b.lat - a.lat) * part, a.lon + (b.lon - a.lon) * part }, {}, {} });
}

// A walk through nodes of the town at a speed in metres a second, as a log in the device root,
// with the fixes of lateFixes late (see WithLateFixes); its host path.
inline std::string TownWalk(const mapgen::MapDescription& town, const std::vector<std::string>& nodes,
    double speed, const std::set<std::size_t>& lateFixes = {})
{
    std::string text, error;
    EXPECT_TRUE(mapgen::WalkLogText(town, nodes, speed, text, error)) << error;
    const std::string path = GetDeviceRoot() + "/walk.nmea";
    std::ofstream(path, std::ios::binary) << WithLateFixes(text, lateFixes);
    return path;
}

// A walk through nodes of the sample town (its description at townPath); see TownWalk.
inline std::string SampleTownWalk(
    const std::string& townPath, const std::vector<std::string>& nodes, double speed)
{
    return TownWalk(SampleTown(townPath), nodes, speed);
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
