// The console key script of LabelVoice, played through the test shell against the sample
// lookup service in this process: its transcript, in the console's own lines, is the one
// kept beside it.
#include "LabelVoiceTestSupport.h"

#include "tivtest.h"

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
    const Lines actual = samplesites::PlayConsoleScript(
        h, script, [this] { WaitIdle(); }, "LABELVOICE_WRITE_TRANSCRIPT");
    EXPECT_FALSE(Running());
    EXPECT_EQ(actual, expected);
}

} // namespace
