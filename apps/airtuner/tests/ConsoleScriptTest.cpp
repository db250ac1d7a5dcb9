// The console key script of Airtuner, played through the test shell against the sample radio
// service in this process: its transcript, in the console's own lines, is the one kept beside
// it (and the console program itself gives the same, airtuner_console_script).
#include <cstdlib>
#include <fstream>

#include "AirtunerTestSupport.h"
#include "tivconsole.h"
#include "tivtest.h"

namespace {

using namespace airtunertest;

TEST_F(AirtunerTest, ConsoleTranscriptOfTheSession)
{
    const std::string data = AIRTUNER_TEST_DATA;
    const Lines script = tiv::test::ReadTextLines(data + "/airtuner_session.keys");
    const Lines expected = tiv::test::ReadTextLines(data + "/airtuner_session.transcript");
    ASSERT_FALSE(script.empty());
    h.ClearTranscript();
    Start();
    EXPECT_EQ(h.RunScriptLines(script, [this] { WaitIdle(); }), Lines {});
    h.Pump();
    EXPECT_FALSE(Running());
    Lines actual;
    for (const auto& e : tiv::DeviceTranscript())
        actual.push_back(tiv::ConsoleLine(e));
    if (const char* out = std::getenv("AIRTUNER_WRITE_TRANSCRIPT")) {
        std::ofstream file(out);
        for (const std::string& line : actual)
            file << line << "\n";
    }
    EXPECT_EQ(actual, expected);
}

} // namespace
