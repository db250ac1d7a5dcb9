// Map-feature answers of 10,000 and 50,000 nodes with a tenth as many closed ways, decoded
// and parsed as the navigator reads them; xmllint --noout on the same bytes for comparison.
// Before timing, the places found are checked against xmllint's count of the name tags.
#include <benchmark/benchmark.h>

#include "WebAnswers.h"
#include "tivbench.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace {

// Nodes on a grid near the sample town, every fifth named; each way closes a square of four
// of them. Ids run above 2^32 as real answers' do.
std::string MakeAnswer(int nodes)
{
    const long long base = 11000000000LL;
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<osm version=\"0.6\" generator=\"bench\">\n";
    // The longest record, a way with its five references, comes to about 200 bytes; snprintf would
    // cut a longer one and leave the XML broken.
    char line[256];
    for (int i = 0; i < nodes; ++i) {
        // Rows hold 200 nodes, so node i + 200 lies one step north of node i. The corners of the
        // ways below rely on this width.
        const double lat = 35.68 + (i / 200) * 0.0001;
        const double lon = 139.69 + (i % 200) * 0.0001;
        if (i % 5 == 0) {
            std::snprintf(line, sizeof line,
                "  <node id=\"%lld\" lat=\"%.7f\" lon=\"%.7f\">\n    <tag k=\"amenity\" v=\"bench\"/>\n"
                "    <tag k=\"name\" v=\"施設 %d\"/>\n  </node>\n",
                base + i, lat, lon, i);
        } else {
            std::snprintf(line, sizeof line, "  <node id=\"%lld\" lat=\"%.7f\" lon=\"%.7f\"/>\n", base + i, lat, lon);
        }
        text += line;
    }
    for (int w = 0; w < nodes / 10; ++w) {
        // The modulus keeps the farthest corner, a + 201, inside the grid: with 1000 nodes the
        // highest possible start is 798 and its corner is node 999, the last. The node count must
        // therefore be above 201.
        const long long a = base + (w * 7) % (nodes - 201);
        std::snprintf(line, sizeof line,
            "  <way id=\"%d\">\n    <nd ref=\"%lld\"/>\n    <nd ref=\"%lld\"/>\n    <nd ref=\"%lld\"/>\n"
            "    <nd ref=\"%lld\"/>\n    <nd ref=\"%lld\"/>\n    <tag k=\"name\" v=\"区画 %d\"/>\n  </way>\n",
            w + 1, a, a + 1, a + 201, a + 200, a, w);
        text += line;
    }
    text += "</osm>\n";
    return text;
}

// Writes the answer to a file for xmllint and returns its path. The folder comes from
// TIV_DEVICE_ROOT, or is the temporary one when that is unset or empty. The file is rewritten on
// each call and stays on disk afterwards.
std::string BenchFile(const std::string& text, int nodes)
{
    const char* root = std::getenv("TIV_DEVICE_ROOT");
    std::filesystem::path folder = root && *root ? std::filesystem::path(root) : std::filesystem::temp_directory_path();
    std::filesystem::create_directories(folder);
    const std::string path = (folder / ("compass_web_bench_" + std::to_string(nodes) + ".xml")).string();
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // command reads it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    return path;
}

bool HaveXmllint()
{
    return std::system("xmllint --version > /dev/null 2>&1") == 0;
}

// The name tags xmllint counts in the file; -1 when it cannot.
long XmllintNameCount(const std::string& path)
{
    const std::string command = "xmllint --xpath \"count(//tag[@k='name'])\" '" + path + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    char buffer[64] = {};
    // When xmllint fails it prints no count, its messages being discarded, so nothing is read and
    // the result is -1.
    const bool read = std::fgets(buffer, sizeof buffer, pipe) != nullptr;
    pclose(pipe);
    return read ? std::strtol(buffer, nullptr, 10) : -1;
}

// Builds the answer of each size once and shares it between the benchmarks and their repeated
// calls. References into a std::map stay valid when other sizes are added.
const std::string& Answer(int nodes)
{
    static std::map<int, std::string> answers;
    std::string& text = answers[nodes];
    if (text.empty()) text = MakeAnswer(nodes);
    return text;
}

void BM_DecodeAndParse(benchmark::State& state)
{
    const int nodes = static_cast<int>(state.range(0));
    const std::string& answer = Answer(nodes);
    const SearchCondition all;
    // One place for each named node and each way: 10000 nodes give 2000 + 1000 = 3000. The sum is
    // exact for node counts that are multiples of 10.
    const size_t expected = static_cast<size_t>(nodes / 5 + nodes / 10);
    if (ParseWebPlaces(DecodeWebBody(answer, "application/osm3s+xml", kWebMapFeatures), kWebMapFeatures, all).size()
        != expected) {
        state.SkipWithError("the parse found another number of places");
        return;
    }
    // Without xmllint this check is passed over and the timing still runs; a count of -1 from a
    // failed run stops the benchmark.
    if (HaveXmllint() && XmllintNameCount(BenchFile(answer, nodes)) != static_cast<long>(expected)) {
        state.SkipWithError("xmllint counts another number of names");
        return;
    }
    for (auto _ : state) {
        const std::u16string text = DecodeWebBody(answer, "application/osm3s+xml", kWebMapFeatures);
        benchmark::DoNotOptimize(ParseWebPlaces(text, kWebMapFeatures, all));
    }
    // Both benchmarks count the encoded bytes of the answer, so their rates compare directly.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(answer.size()));
    state.counters["answer_bytes"] = static_cast<double>(answer.size());
}

void BM_XmllintNoout(benchmark::State& state)
{
    if (!HaveXmllint()) {
        state.SkipWithError("xmllint is not installed (scripts/packages-bench.txt)");
        return;
    }
    const int nodes = static_cast<int>(state.range(0));
    const std::string& answer = Answer(nodes);
    const std::string command = "xmllint --noout '" + BenchFile(answer, nodes) + "' > /dev/null 2>&1";
    // Each pass starts a shell and an xmllint process, so their start-up is part of the time;
    // writing the file is not.
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("xmllint failed");
            // SkipWithError does not leave a range-for loop by itself.
            break;
        }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(answer.size()));
    state.counters["answer_bytes"] = static_cast<double>(answer.size());
}

void Sizes(benchmark::internal::Benchmark* b)
{
    b->ArgName("nodes")->Arg(tiv::bench::Smoke() ? 1000 : 10000);
    if (!tiv::bench::Smoke()) b->Arg(50000);
    // Real time is needed because xmllint works in a child process, whose CPU time is not counted
    // as the benchmark's own.
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_DecodeAndParse)->Apply(Sizes);
BENCHMARK(BM_XmllintNoout)->Apply(Sizes);

} // namespace
