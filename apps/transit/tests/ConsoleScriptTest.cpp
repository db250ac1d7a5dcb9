// The console key script of Transit, played through the test shell against the sample route
// site in this process: its transcript, in the console's own lines, is the one kept beside it.
#include "TransitTestSupport.h"

#include <fstream>

namespace {

using namespace transittest;

Lines ReadLines(const std::string& path)
{
    Lines lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    while (!lines.empty() && lines.back().empty())
        lines.pop_back();
    return lines;
}

class ConsoleScript : public TransitTest { };

TEST_F(ConsoleScript, TranscriptOfTheSession)
{
    const std::string data = TRANSIT_TEST_DATA;
    const Lines script = ReadLines(data + "/transit_session.keys");
    const Lines expected = ReadLines(data + "/transit_session.transcript");
    ASSERT_FALSE(script.empty());
    ASSERT_FALSE(expected.empty());
    Start("");
    for (const std::string& line : script) {
        if (line.empty() || line[0] == '#') continue;
        if (line.rfind("wait ", 0) == 0)
            WaitIdle();
        else if (line == "quit")
            h.Close();
        else
            EXPECT_TRUE(h.RunLine(line)) << line;
    }
    EXPECT_FALSE(Running());
    EXPECT_EQ(ConsoleLines(), expected);
}

} // namespace
