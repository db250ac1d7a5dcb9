// The console key script of RingPlay, played through the test shell: its
// transcript, in the console's own lines, is the one kept beside the script.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "MainApp.h"
#include "RingPuzzle.h"
#include "codepage.h"
#include "tivharness.h"
#include "tivtest.h"

namespace {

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
    std::ifstream script(data + "/ringplay_session.keys");
    const std::string keys((std::istreambuf_iterator<char>(script)), std::istreambuf_iterator<char>());
    const std::vector<std::string> expected = tiv::test::ReadTextLines(data + "/ringplay_session.transcript");
    ASSERT_FALSE(keys.empty());
    ASSERT_FALSE(expected.empty());

    CMainApp app;
    tiv::ShellHarness h;
    ASSERT_TRUE(h.Start(app, u"RingPlay"));
    EXPECT_TRUE(h.RunScript(keys));
    EXPECT_EQ(h.Shell().RegisteredFrame(), nullptr) << "the session ends by closing";

    const std::vector<std::string> actual = h.ConsoleLines();
    const size_t n = std::min(actual.size(), expected.size());
    for (size_t i = 0; i < n; ++i)
        EXPECT_TRUE(Matches(expected[i], actual[i])) << "line " << i + 1 << ": " << actual[i];
    EXPECT_EQ(actual.size(), expected.size());
}
