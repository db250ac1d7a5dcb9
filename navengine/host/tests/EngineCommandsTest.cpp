// NavHost's sensor commands: refusals come back with the engine's codes, bad arguments
// with the usage, and a positioning record reads as one line.
#include "EngineCommands.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

using navhost::RunEngineCommand;

// The rows run in order on one engine and build on each other: "sensor ONHAND" sets GPS type 2, so
// the refused "gpstype 7" after it still shows 2. Moving a row can change the expected answers.
TEST(EngineCommands, AnswersWithTheEnginesCodesOrTheUsage)
{
    // Each row pairs a command and its arguments with the start and the end of the answer; the
    // text between is not checked.
    const std::pair<const char*, const char*> cases[][2] = {
        { { "sensor", "AMI603SD" }, { "sensor: ", ", result 1" } },
        { { "sensor", "GPS_DATA" }, { "sensor: GPS_DATA, GPS type 0", ", result 0" } },
        { { "sensor", "ONHAND" }, { "sensor: ONHAND, GPS type 2", ", result 0" } },
        { { "gpstype", "7" }, { "gpstype: 2", ", result 1" } },
        { { "gpstype", "" }, { "gpstype: 2", "2" } },
        { { "calibrate", "cancel" }, { "calibrate: cancel", ", result 1" } },
        { { "stop", "" }, { "stop: result 0", "0" } },
        { { "sensor", "ONHAND x" }, { "usage: sensor", "]" } },
        { { "gpstype", "two" }, { "usage: gpstype", "]" } },
        { { "start", "now" }, { "usage: start", "start" } },
        { { "stop", "now" }, { "usage: stop", "stop" } },
        { { "calibrate", "now" }, { "usage: calibrate", "]" } },
    };
    for (const auto& [command, answer] : cases) {
        const std::vector<std::string> lines = RunEngineCommand(command.first, command.second);
        ASSERT_EQ(lines.size(), 1u) << command.first << " " << command.second;
        const std::string& line = lines[0];
        // rfind with position 0 matches at the very start of the line or not at all.
        EXPECT_EQ(line.rfind(answer.first, 0), 0u) << line;
        EXPECT_TRUE(line.ends_with(answer.second)) << line;
    }
    EXPECT_TRUE(RunEngineCommand("maps", "").empty()) << "not one of the engine's";
    // The five are sensor, gpstype, calibrate, start and stop, each with a row above.
    EXPECT_EQ(navhost::EngineCommandNames().size(), 5u);
}

TEST(EngineCommands, ARecordReadsAsOneLine)
{
    // Zeroed first, so the values set below are the ones that show. Heading 9050 becomes 90.50,
    // and latitude 35.6898667 rounds to 35.689867.
    NavData data {};
    data.SourceFlags = 1;
    data.TrueHeading = 9050;
    data.Gps = { 35.6898667, 139.6916783, 0, 0 };
    data.Fix.FixQuality = 1;
    data.Fix.SatellitesUsed = 6;
    data.StepCount = 12;
    data.Walking = 1;
    EXPECT_EQ(navhost::NavDataLine(data),
        "navdata: sources 1, heading 90.50, gps 35.689867,139.691678, fix 1 with 6 satellites, steps 12, "
        "walking");
}

} // namespace
