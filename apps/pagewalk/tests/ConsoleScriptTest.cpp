// The console key script of Pagewalk, played through the test shell against the sample sites
// in this process: its transcript, in the console's own lines, is the one kept beside it.
#include "PagewalkTestSupport.h"

#include <fstream>

namespace {

using namespace pagewalktest;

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

class ConsoleScript : public PagewalkTest { };

TEST_F(ConsoleScript, TranscriptOfTheSession)
{
    const std::string data = PAGEWALK_TEST_DATA;
    const Lines script = ReadLines(data + "/pagewalk_session.keys");
    const Lines expected = ReadLines(data + "/pagewalk_session.transcript");
    ASSERT_FALSE(script.empty());
    ASSERT_FALSE(expected.empty());

    ASSERT_TRUE(ReplaceDeviceFile(
        u"/temp/samplesites.url", "[InternetShortcut]\r\nURL=" + Url("/pagewalk/") + "\r\n"));
    h.ClearTranscript();
    Start(u"/temp/samplesites.url");
    for (const std::string& line : script) {
        if (line.empty() || line[0] == '#') continue;
        if (line.rfind("wait ", 0) == 0)
            WaitIdle();
        else
            EXPECT_TRUE(h.Keys(line)) << line;
    }
    h.Close();
    EXPECT_FALSE(Running());
    EXPECT_EQ(ConsoleLines(), expected);
}

} // namespace
