// The console key script of Airtuner, played through the test shell against the sample radio
// service in this process: its transcript, in the console's own lines, is the one kept beside
// it (and the console program itself gives the same, airtuner_console_script). A "wait" moves
// the virtual clock on tick by tick, as the console's real one goes on.
#include "AirtunerTestSupport.h"
#include "tivtest.h"

namespace {

using namespace airtunertest;

// The year list names the current year: left out of the comparison.
Lines WithoutYears(Lines lines)
{
    const std::string label = "年 ";
    for (std::string& line : lines)
        for (std::size_t at = line.find(label); at != std::string::npos; at = line.find(label, at + 1))
            if (line.size() >= at + label.size() + 4
                && std::all_of(line.begin() + static_cast<std::ptrdiff_t>(at + label.size()),
                    line.begin() + static_cast<std::ptrdiff_t>(at + label.size() + 4),
                    [](char c) { return c >= '0' && c <= '9'; }))
                line.replace(at + label.size(), 4, "YYYY");
    return lines;
}

TEST_F(AirtunerTest, ConsoleTranscriptOfTheSession)
{
    const std::string data = AIRTUNER_TEST_DATA;
    const Lines script = tiv::test::ReadTextLines(data + "/airtuner_session.keys");
    const Lines expected = tiv::test::ReadTextLines(data + "/airtuner_session.transcript");
    ASSERT_FALSE(script.empty());
    h.ClearTranscript();
    Start();
    Lines lines;
    for (const std::string& line : script) {
        if (line.rfind("wait ", 0) != 0) {
            lines.push_back(line);
            continue;
        }
        EXPECT_EQ(h.RunScriptLines(lines, [this] { WaitIdle(); }), Lines {});
        lines.clear();
        for (int t = 0; t < std::stoi(line.substr(5)); t += static_cast<int>(CMainFrame::kRefreshPeriodMs)) {
            h.Advance(CMainFrame::kRefreshPeriodMs);
            WaitIdle();
        }
    }
    const Lines actual = samplesites::PlayConsoleScript(
        h, lines, [this] { WaitIdle(); }, "AIRTUNER_WRITE_TRANSCRIPT");
    EXPECT_FALSE(Running());
    EXPECT_EQ(WithoutYears(actual), WithoutYears(expected));
}

} // namespace
