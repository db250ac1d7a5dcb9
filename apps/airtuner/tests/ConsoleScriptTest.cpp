// The console key script of Airtuner, played through the test shell against the sample radio
// service in this process: its transcript, in the console's own lines, is the one kept beside
// it (and the console program itself gives the same, airtuner_console_script).
#include "AirtunerTestSupport.h"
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
    const Lines actual = samplesites::PlayConsoleScript(
        h, script, [this] { WaitIdle(); }, "AIRTUNER_WRITE_TRANSCRIPT");
    EXPECT_FALSE(Running());
    EXPECT_EQ(actual, expected);
}

} // namespace
