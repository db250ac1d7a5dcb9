// The console key script of RingPlay, played through the test shell: its
// transcript, in the console's own lines, is the one kept beside the script.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "MainApp.h"
#include "RingTestSupport.h"
#include "tivharness.h"

namespace {

std::vector<std::string> ReadLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Runs one script line as the console does: comments, "route N", "wait N",
// "quit", else key names.
void RunScriptLine(tiv::ShellHarness& h, const std::string& line)
{
    std::string text = line.substr(0, line.find_last_not_of(' ') + 1);
    text.erase(0, std::min(text.size(), text.find_first_not_of(' ')));
    if (text.empty() || text[0] == '#') return;
    if (text.rfind("route ", 0) == 0) {
        h.Route(static_cast<unsigned>(std::stoul(text.substr(6))));
    } else if (text.rfind("wait ", 0) == 0) {
        h.Advance(std::stoul(text.substr(5)));
    } else if (text == "quit") {
        h.Close();
    } else {
        EXPECT_TRUE(h.Keys(text)) << text;
    }
}

// "{ring}" in an expected line stands for the ring: glyphs, then maybe blanks and the
// start glyph, which differ from run to run.
bool Matches(const std::string& expected, const std::string& actual)
{
    const std::string token = "{ring}";
    const auto at = expected.find(token);
    if (at == std::string::npos) return expected == actual;
    if (actual.compare(0, at, expected, 0, at) != 0) return false;
    const std::u16string ring = MbToWide(actual.substr(at), CP_UTF8);
    if (ring.empty()) return false;
    for (char16_t c : ring)
        if (c != RingPuzzle::GlyphU && c != RingPuzzle::GlyphFu && c != RingPuzzle::GlyphMe && c != u' ')
            return false;
    return true;
}

} // namespace

TEST(RingPlayConsoleScript, TranscriptOfTheSession)
{
    const std::string data = RINGPLAY_TEST_DATA;
    const std::vector<std::string> script = ReadLines(data + "/ringplay_session.keys");
    const std::vector<std::string> expected = ReadLines(data + "/ringplay_session.transcript");
    ASSERT_FALSE(script.empty());
    ASSERT_FALSE(expected.empty());

    CMainApp app;
    tiv::ShellHarness h;
    ASSERT_TRUE(h.Start(app, u"RingPlay"));
    for (const std::string& line : script)
        RunScriptLine(h, line);
    EXPECT_EQ(h.Shell().RegisteredFrame(), nullptr) << "the session ends by closing";

    const std::vector<std::string> actual = ringtest::ConsoleLines();
    const size_t n = std::min(actual.size(), expected.size());
    for (size_t i = 0; i < n; ++i)
        EXPECT_TRUE(Matches(expected[i], actual[i])) << "line " << i + 1 << ": " << actual[i];
    EXPECT_EQ(actual.size(), expected.size());
}
