// HtmlToText on a generated Shift-JIS page with a walk of every element by index, as the
// browser reads a page; w3m -dump on the same page file, timed the same way, for comparison.
#include "BenchText.h"
#include "HtmlText.h"
#include "tivbench.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>

namespace {

const std::size_t kPageBytes = tiv::bench::Smoke() ? 16 << 10 : 1 << 20;

void BM_HtmlToTextAndWalk(benchmark::State& state)
{
    std::string page = MakeShiftJisPage(state.range(0));
    int count = 0;
    for (auto _ : state) {
        HtmlToText(page.c_str());
        count = HtmlGetElementCount();
        std::int64_t length = 0;
        for (int i = 0; i < count; ++i)
            length += HtmlGetElement(i)->textLength;
        benchmark::DoNotOptimize(length);
    }
    HtmlFreeElements();
    state.SetBytesProcessed(state.iterations() * page.size());
    state.counters["elements"] = count;
    state.counters["page_bytes"] = static_cast<double>(page.size());
}
BENCHMARK(BM_HtmlToTextAndWalk)->Arg(kPageBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_W3mDump(benchmark::State& state)
{
    if (std::system("w3m -version > /dev/null 2>&1") != 0) {
        state.SkipWithError("w3m is not installed (scripts/packages-bench.txt)");
        return;
    }
    std::string page = MakeShiftJisPage(state.range(0));
    std::string path = BenchFilePath("web_bench_page.html");
    std::ofstream(path, std::ios::binary) << page;
    std::string command = "w3m -dump -T text/html -I Shift_JIS -O Shift_JIS '" + path + "' > /dev/null";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("w3m failed");
            break;
        }
    state.SetBytesProcessed(state.iterations() * page.size());
}
BENCHMARK(BM_W3mDump)->Arg(kPageBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
