// Demultiplexing a radiogen transport stream of some hundred megabytes (an AAC tone muxed in
// PES packets of four frames, tables every fourth PES, a PCR on each): the demultiplexer in
// memory, and ts2es reading the file with its output thrown away beside ffmpeg's demux of the
// same file ("-map 0:a:0 -c copy -f null -"), and a memcpy of the bytes as the floor. Before
// timing, each side's output is checked against the frames muxed.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "TsMuxer.h"
#include "tivbench.h"
#include "ts2es.h"
#include "tsdemux.h"

namespace {

const std::size_t kStreamBytes = tiv::bench::Smoke() ? (2u << 20) : (300u << 20);

std::string WorkPath(const char* name)
{
    const char* root = std::getenv("TIV_DEVICE_ROOT");
    const std::filesystem::path folder = root && *root ? root : std::filesystem::temp_directory_path();
    std::filesystem::create_directories(folder);
    return (folder / name).string();
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool HaveFfmpeg()
{
    return std::system("ffmpeg -version > /dev/null 2>&1") == 0;
}

struct BenchStream {
    std::string adts; // the frames muxed, in order
    std::string ts;
    std::string path; // the stream as a file
    std::string error;
};

// Ten seconds of a tone from ffmpeg, repeated until the stream has the size wanted.
const BenchStream& Stream()
{
    static const BenchStream stream = [] {
        BenchStream s;
        if (!HaveFfmpeg()) {
            s.error = "ffmpeg is not installed (scripts/packages-bench.txt)";
            return s;
        }
        const std::string tone = WorkPath("tstools_bench_tone.aac");
        const std::string make
            = "ffmpeg -nostdin -loglevel error -y -f lavfi -i sine=frequency=440:duration=10 "
              "-ac 2 -ar 48000 -b:a 128k -c:a aac -f adts '"
            + tone + "'";
        if (std::system(make.c_str()) != 0) {
            s.error = "ffmpeg could not make the tone";
            return s;
        }
        const std::string once = ReadFile(tone);
        const std::size_t repeats = kStreamBytes / (once.size() + once.size() / 5) + 1;
        s.adts.reserve(repeats * once.size());
        for (std::size_t i = 0; i < repeats; ++i)
            s.adts += once;
        s.ts = radiogen::MuxTs(radiogen::SplitAdtsFrames(s.adts));
        s.path = WorkPath("tstools_bench.ts");
        std::ofstream(s.path, std::ios::binary) << s.ts;
        return s;
    }();
    return stream;
}

class StringSink : public tstools::PesSink {
public:
    explicit StringSink(std::string& out)
        : m_out(out)
    {
    }
    bool Write(const std::uint8_t* data, std::size_t size) override
    {
        m_out.append(reinterpret_cast<const char*>(data), size);
        return true;
    }

private:
    std::string& m_out;
};

void Report(benchmark::State& state, const BenchStream& stream)
{
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(stream.ts.size()));
    state.counters["stream_MB"] = static_cast<double>(stream.ts.size()) / (1 << 20);
}

void BM_TsDemuxerInMemory(benchmark::State& state)
{
    const BenchStream& stream = Stream();
    if (!stream.error.empty()) return state.SkipWithError(stream.error.c_str());
    std::string out;
    out.reserve(stream.ts.size());
    StringSink sink(out);
    tstools::TsDemuxer demuxer;
    const auto* data = reinterpret_cast<const std::uint8_t*>(stream.ts.data());
    if (demuxer.Run(data, stream.ts.size(), sink) != tstools::DemuxStatus::Ok || out != stream.adts)
        return state.SkipWithError("the demultiplexer's output is not the frames muxed");
    for (auto _ : state) {
        out.clear();
        demuxer.Run(data, stream.ts.size(), sink);
        benchmark::DoNotOptimize(out.data());
    }
    Report(state, stream);
}
BENCHMARK(BM_TsDemuxerInMemory)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Ts2esFromFile(benchmark::State& state)
{
    const BenchStream& stream = Stream();
    if (!stream.error.empty()) return state.SkipWithError(stream.error.c_str());
    const std::string check = WorkPath("tstools_bench.es");
    const char* checkArgs[] = { "ts2es", "-audio", stream.path.c_str(), check.c_str() };
    if (ts2es(4, checkArgs) != kTs2esOk || ReadFile(check) != stream.adts)
        return state.SkipWithError("ts2es did not write the frames muxed");
    // The same work as ffmpeg's null output: the stream is written to nowhere.
    const char* argv[] = { "ts2es", "-audio", stream.path.c_str(), "/dev/null" };
    for (auto _ : state)
        benchmark::DoNotOptimize(ts2es(4, argv));
    Report(state, stream);
}
BENCHMARK(BM_Ts2esFromFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FfmpegDemux(benchmark::State& state)
{
    const BenchStream& stream = Stream();
    if (!stream.error.empty()) return state.SkipWithError(stream.error.c_str());
    const std::string check = WorkPath("tstools_bench_ffmpeg.aac");
    const std::string copy = "ffmpeg -nostdin -loglevel error -y -i '" + stream.path
        + "' -map 0:a:0 -c copy -f adts '" + check + "'";
    if (std::system(copy.c_str()) != 0 || ReadFile(check) != stream.adts)
        return state.SkipWithError("ffmpeg's output is not the frames muxed");
    const std::string command = "ffmpeg -nostdin -loglevel error -i '" + stream.path
        + "' -map 0:a:0 -c copy -f null - > /dev/null 2>&1";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("ffmpeg failed");
            break;
        }
    Report(state, stream);
}
BENCHMARK(BM_FfmpegDemux)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MemcpyFloor(benchmark::State& state)
{
    const BenchStream& stream = Stream();
    if (!stream.error.empty()) return state.SkipWithError(stream.error.c_str());
    std::string out(stream.ts.size(), '\0');
    for (auto _ : state) {
        std::memcpy(out.data(), stream.ts.data(), stream.ts.size());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    Report(state, stream);
}
BENCHMARK(BM_MemcpyFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
