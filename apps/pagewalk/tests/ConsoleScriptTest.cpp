// The console key script of Pagewalk, played through the test shell against the sample sites
// in this process: its transcript, in the console's own lines, is the one kept beside it.
#include "PagewalkTestSupport.h"
#include "tivtest.h"

namespace {

using namespace pagewalktest;

class ConsoleScript : public PagewalkTest { };

TEST_F(ConsoleScript, TranscriptOfTheSession)
{
    const std::string data = PAGEWALK_TEST_DATA;
    const Lines script = tiv::test::ReadTextLines(data + "/pagewalk_session.keys");
    const Lines expected = tiv::test::ReadTextLines(data + "/pagewalk_session.transcript");
    ASSERT_FALSE(script.empty());
    ASSERT_FALSE(expected.empty());

    ASSERT_TRUE(ReplaceDeviceFile(
        u"/temp/samplesites.url", "[InternetShortcut]\r\nURL=" + Url("/pagewalk/") + "\r\n"));
    h.ClearTranscript();
    Start(u"/temp/samplesites.url");
    EXPECT_EQ(h.RunScriptLines(script, [this] { WaitIdle(); }), Lines {});
    h.Close();
    EXPECT_FALSE(Running());
    EXPECT_EQ(ConsoleLines(), expected);
}

} // namespace
