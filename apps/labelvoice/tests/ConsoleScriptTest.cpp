// The console key script of LabelVoice, played through the test shell against the sample
// lookup service in this process: its transcript, in the console's own lines, is the one
// kept beside it.
#include <fstream>

#include "LabelVoiceTestSupport.h"

namespace {

using namespace labelvoicetest;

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

class ConsoleScript : public LabelVoiceTest { };

TEST_F(ConsoleScript, TranscriptOfTheSession)
{
    const std::string data = LABELVOICE_TEST_DATA;
    const Lines script = ReadLines(data + "/labelvoice_session.keys");
    const Lines expected = ReadLines(data + "/labelvoice_session.transcript");
    ASSERT_FALSE(script.empty());
    h.ClearTranscript();
    Start();
    for (const std::string& line : script) {
        if (line.empty() || line[0] == '#') continue;
        if (line.rfind("wait ", 0) == 0)
            WaitIdle();
        else
            EXPECT_TRUE(h.Keys(line)) << line;
    }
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
