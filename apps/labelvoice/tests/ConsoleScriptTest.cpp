// The console key script of LabelVoice, played through the test shell against the sample
// lookup service in this process: its transcript, in the console's own lines, is the one
// kept beside it.
#include "LabelVoiceTestSupport.h"

#include "tivtest.h"
#include <fstream>

namespace {

using namespace labelvoicetest;

class ConsoleScript : public LabelVoiceTest { };

TEST_F(ConsoleScript, TranscriptOfTheSession)
{
    const std::string data = LABELVOICE_TEST_DATA;
    const Lines script = tiv::test::ReadTextLines(data + "/labelvoice_session.keys");
    const Lines expected = tiv::test::ReadTextLines(data + "/labelvoice_session.transcript");
    ASSERT_FALSE(script.empty());
    h.ClearTranscript();
    Start();
    EXPECT_EQ(h.RunScriptLines(script, [this] { WaitIdle(); }), Lines {});
    h.Pump();
    EXPECT_FALSE(Running());
    Lines actual;
    for (const auto& e : tiv::DeviceTranscript())
        actual.push_back(tiv::ConsoleLine(e));
    if (const char* out = std::getenv("LABELVOICE_WRITE_TRANSCRIPT")) {
        std::ofstream file(out);
        for (const std::string& line : actual)
            file << line << "\n";
    }
    EXPECT_EQ(actual, expected);
}

} // namespace
