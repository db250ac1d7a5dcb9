// Every program of the suite, started many times by the console executable with a short key
// run, ends with a clean status: the console stops and joins its reader before the program
// exits, so no thread of it is still ending while the statics go.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "tivtest.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRunsPerWay = 160;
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
    for (const std::string& program : programs) {
        for (const Way& way : ways) {
            std::atomic<int> failures { 0 };
            std::mutex mu;
            std::string first;
            std::vector<std::thread> workers;
            for (int w = 0; w < kWorkers; ++w) {
                workers.emplace_back([&, w] {
                    // A device root for each worker: runs side by side must not share files.
                    std::vector<std::string> env { "TIV_DEVICE_ROOT=" + (work / std::to_string(w)).string() };
                    std::vector<std::string> argv { TIVCONSOLE, program };
                    argv.insert(argv.end(), way.extraArguments.begin(), way.extraArguments.end());
                    for (int i = w; i < kRunsPerWay; i += kWorkers) {
                        tiv::test::ProcessResult run
                            = tiv::test::RunProcess(argv, way.input, env, 60, way.keepInputOpen);
                        if (run.Clean()) continue;
                        ++failures;
                        std::lock_guard lock(mu);
                        if (first.empty()) first = run.Describe();
                    }
                });
            }
            for (auto& t : workers)
                t.join();
            EXPECT_EQ(failures, 0) << program << " with " << way.name << " failed " << failures << " of "
                                   << kRunsPerWay << " runs; the first:\n"
                                   << first;
        }
    }
}

} // namespace
