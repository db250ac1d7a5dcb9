// Helpers shared by the benchmarks.
#pragma once

#include <cstdlib>

namespace tiv::bench {

// True when the test command runs a benchmark once to see it still works: benchmarks then
// register only their smallest size.
inline bool Smoke()
{
    const char* env = std::getenv("TIV_BENCH_SMOKE");
    return env && *env && *env != '0';
}

}  // namespace tiv::bench
