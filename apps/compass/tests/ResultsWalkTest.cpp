// An address typed on the whole-address screen while a walk of the sample town plays, set as
// the destination, the route searched to it and guided with its cues up to the arrival, with
// the address and facility announcements on the way: the key script on the virtual clock
// against the transcript kept beside it.
#include "CompassTestSupport.h"
#include "PlayedWalk.h"

#include "tivbuildpath.h"

#include <variant>

namespace compass::test {

namespace {

using ResultsWalkTest = SampleWalkTest;

TEST_F(ResultsWalkTest, AnAddressTypedOnTheWayIsGuidedToItsArrival)
{
    const std::string data = tiv_build_path("COMPASS_TEST_DATA");
    const std::vector<std::string> script = tiv::test::ReadTextLines(data + "/address_walk.keys");
    const std::vector<std::string> kept = tiv::test::ReadTextLines(data + "/address_walk.transcript");
    // Each "wait" of the script walks a second a fix; an "until" lets the work under way (the
    // route search) end, then walks until its text is heard.
    std::vector<std::variant<int, std::string>> waits;
    for (const std::string& line : script) {
        if (line.rfind("wait ", 0) == 0) waits.emplace_back(std::stoi(line.substr(5)) / 1000);
        if (line.rfind("until ", 0) == 0) waits.emplace_back(line.substr(6));
    }
    ASSERT_TRUE(h.RunScript("compass 180"));
    PlayedWalk walk;
    walk.Start(h, Frame(), SampleTownWalk(tiv_build_path("COMPASS_SAMPLE_TOWN"), { "c", "s", "sw" }, 10.0));
    h.ClearTranscript();
    std::size_t nextWait = 0;
    std::size_t heardFrom = 0;
    const auto heardSince = [&](const std::string& text) {
        const std::vector<std::string> lines = tiv::ShellHarness::ConsoleLines();
        for (std::size_t i = heardFrom; i < lines.size(); ++i)
            if (lines[i].find(text) != std::string::npos) return true;
        return false;
    };
    EXPECT_EQ(h.RunScriptLines(script,
                  [&] {
                      if (nextWait == waits.size()) return;
                      const auto& wait = waits[nextWait++];
                      if (const int* seconds = std::get_if<int>(&wait))
                          walk.Steps(h, *seconds);
                      else if (const auto heard = [&] { return heardSince(std::get<std::string>(wait)); };
                               !h.WaitUntil(heard, 2000))
                          walk.StepUntil(h, heard);
                      heardFrom = tiv::ShellHarness::ConsoleLines().size();
                  }),
        std::vector<std::string> {});
    EXPECT_EQ(PrintedLines(), kept);
}

} // namespace

} // namespace compass::test
