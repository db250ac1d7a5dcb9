// Every program of the suite, started many times by the console executable with a short key
// run, ends with a clean status: the console stops and joins its reader before the program
// exits, so no thread of it is still ending while the statics go.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <strings.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "tivtest.h"

namespace {

namespace fs = std::filesystem;

// Runs in all, shared out among the programs and the ways of giving keys: the exit race
// this guards against showed in about one run in a hundred. The runs stop early when the
// time budget is spent (a slow build, or few cores), but never before the floor, which still
// finds such a race with a chance of 99 in 100. The race shows in the optimised build; the
// sanitizers check the exit path of fewer, slower runs.
constexpr int kRuns = 1500;
#ifdef __SANITIZE_ADDRESS__
constexpr int kFloorRuns = 100;
#else
constexpr int kFloorRuns = 460;
#endif
constexpr auto kBudget = std::chrono::seconds(60);
constexpr int kWorkers = 4;

// The programs installed beside the console executable.
std::vector<std::string> Programs()
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::path(TIVCONSOLE).parent_path())) {
        std::string name = entry.path().filename().string();
        if (name != "tivconsole" && entry.is_regular_file() && access(entry.path().c_str(), X_OK) == 0)
            names.push_back(name);
    }
    return names;
}

struct Way {
    const char* name;
    std::vector<std::string> extraArguments;
    std::string input;
    bool keepInputOpen;
};

TEST(ConsoleExit, ShortRunsOfEveryProgramEndCleanly)
{
    std::vector<std::string> programs = Programs();
    if (programs.empty()) GTEST_SKIP() << "no program is built yet";
    fs::path work = fs::path(std::getenv("TIV_DEVICE_ROOT")).concat(".exit");
    fs::remove_all(work);
    fs::create_directories(work);
    std::string script = (work / "one.keys").string();
    std::ofstream(script) << "sp\n";
    const Way ways[] = {
        { "a one-key script", { "--script", script }, "", false },
        { "a key piped in", {}, "sp\n", false },
        { "quit typed with the terminal left open", {}, "quit\n", true },
    };
    struct Tally {
        int runs = 0;
        int failures = 0;
        std::string first;
    };
    std::vector<Tally> tallies(programs.size() * std::size(ways));
    std::mutex mu;
    std::atomic<int> started { 0 };
    const auto deadline = std::chrono::steady_clock::now() + kBudget;
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w) {
        workers.emplace_back([&, w] {
            // A device root for each worker: runs side by side must not share files.
            std::vector<std::string> env { "TIV_DEVICE_ROOT=" + (work / std::to_string(w)).string() };
            for (int i = started++; i < kRuns; i = started++) {
                if (i >= kFloorRuns && std::chrono::steady_clock::now() > deadline) break;
                std::size_t slot = static_cast<std::size_t>(i) % tallies.size();
                const Way& way = ways[slot % std::size(ways)];
                std::vector<std::string> argv { TIVCONSOLE, programs[slot / std::size(ways)] };
                argv.insert(argv.end(), way.extraArguments.begin(), way.extraArguments.end());
                tiv::test::ProcessResult run
                    = tiv::test::RunProcess(argv, way.input, env, 20, way.keepInputOpen);
                std::lock_guard lock(mu);
                Tally& tally = tallies[slot];
                ++tally.runs;
                if (run.Clean()) continue;
                if (tally.failures++ == 0) tally.first = run.Describe();
            }
        });
    }
    for (auto& t : workers)
        t.join();
    for (std::size_t slot = 0; slot < tallies.size(); ++slot)
        EXPECT_EQ(tallies[slot].failures, 0)
            << programs[slot / std::size(ways)] << " with " << ways[slot % std::size(ways)].name << " failed "
            << tallies[slot].failures << " of " << tallies[slot].runs << " runs; the first:\n"
            << tallies[slot].first;
}

// The list of programs: sorted, each on a line with what it is; without a name, the same
// under a line saying how to start one; an unknown name is an error that points to the list.
TEST(ConsoleList, ProgramsSortedWithWhatEachIs)
{
    std::vector<std::string> programs = Programs();
    if (programs.empty()) GTEST_SKIP() << "no program is built yet";
    std::sort(programs.begin(), programs.end(),
        [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; });
    const tiv::test::ProcessResult list = tiv::test::RunProcess({ TIVCONSOLE, "--list" });
    ASSERT_TRUE(list.Clean()) << list.Describe();
    std::vector<std::string> names;
    std::istringstream lines(list.output);
    for (std::string line; std::getline(lines, line);) {
        names.push_back(line.substr(0, line.find(' ')));
        if (names.back() == "Pagewalk") {
            EXPECT_NE(line.find("web browser"), std::string::npos) << line;
        }
    }
    EXPECT_EQ(names, programs);

    const tiv::test::ProcessResult bare = tiv::test::RunProcess({ TIVCONSOLE });
    ASSERT_TRUE(bare.Clean()) << bare.Describe();
    EXPECT_EQ(bare.output.substr(bare.output.find('\n') + 1), list.output);

    const tiv::test::ProcessResult unknown = tiv::test::RunProcess({ TIVCONSOLE, "help" });
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_EQ(unknown.errors, "no program help; scripts/run.sh --list lists them\n");
}

} // namespace
