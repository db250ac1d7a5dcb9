// The console key script of Transit, played through the test shell against the sample route
// site in this process: its transcript, in the console's own lines, is the one kept beside it.
#include "TransitTestSupport.h"
#include "tivtest.h"

namespace {

using namespace transittest;

class ConsoleScript : public TransitTest { };

TEST_F(ConsoleScript, TranscriptOfTheSession)
{
    const std::string data = TRANSIT_TEST_DATA;
    const Lines script = tiv::test::ReadTextLines(data + "/transit_session.keys");
    const Lines expected = tiv::test::ReadTextLines(data + "/transit_session.transcript");
    ASSERT_FALSE(script.empty());
    ASSERT_FALSE(expected.empty());
    Start("");
    EXPECT_EQ(h.RunScriptLines(script, [this] { WaitIdle(); }), Lines {});
    EXPECT_FALSE(Running());
    EXPECT_EQ(ConsoleLines(), expected);
}

} // namespace
