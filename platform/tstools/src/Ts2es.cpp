#include "ts2es.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "codepage.h"
#include "tsdemux.h"
#include "tsprint.h"
#include "winfile.h"

namespace {

constexpr const char* kName = "ts2es";

struct Arguments {
    bool toStdout = false;
    const char* input = nullptr;
    const char* output = nullptr;
};

class BufferSink : public tstools::PesSink {
public:
    explicit BufferSink(std::string& out) : m_out(out) { }
    bool Write(const std::uint8_t* data, std::size_t size) override
    {
        m_out.append(reinterpret_cast<const char*>(data), size);
        return true;
    }

private:
    std::string& m_out;
};

int Usage(const char* problem, const char* detail = "")
{
    tstools::FprintErr("%s: %s%s\n", kName, problem, detail);
    tstools::FprintErr("usage: %s [-audio] [-stdout] [-err stdout|stderr] <input> [<output>]\n", kName);
    return kTs2esBadArguments;
}

// Reads the switches (choosing the message output as they ask) and the paths.
int ReadArguments(int argc, const char* const argv[], Arguments& args)
{
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (!arg) return Usage("missing argument");
        if (std::strcmp(arg, "-audio") == 0) continue;
        if (std::strcmp(arg, "-stdout") == 0) {
            args.toStdout = true;
            tstools::SelectOutputMode(tstools::OutputMode::Stdout);
        } else if (std::strcmp(arg, "-err") == 0) {
            const char* where = i + 1 < argc ? argv[++i] : nullptr;
            if (where && std::strcmp(where, "stderr") == 0)
                tstools::SelectOutputMode(tstools::OutputMode::ErrorsToStderr);
            else if (where && std::strcmp(where, "stdout") == 0)
                tstools::SelectOutputMode(tstools::OutputMode::ErrorsToStdout);
            else
                return Usage("-err wants stdout or stderr");
        } else if (arg[0] == '-' && arg[1] != '\0') {
            return Usage("unknown switch ", arg);
        } else if (!args.input) {
            args.input = arg;
        } else if (!args.output && !args.toStdout) {
            args.output = arg;
        } else {
            return Usage("unexpected argument ", arg);
        }
    }
    if (!args.input) return Usage("no input file");
    if (!args.output && !args.toStdout) return Usage("no output file");
    return kTs2esOk;
}

int ResultOf(tstools::DemuxStatus status)
{
    switch (status) {
    case tstools::DemuxStatus::Ok:
        return kTs2esOk;
    case tstools::DemuxStatus::NoSync:
        return kTs2esNoSync;
    case tstools::DemuxStatus::NoProgram:
        return kTs2esNoProgram;
    case tstools::DemuxStatus::NoAudioStream:
        return kTs2esNoAudioStream;
    case tstools::DemuxStatus::NoAudioData:
        return kTs2esNoAudioData;
    case tstools::DemuxStatus::SinkFailed:
        break;
    }
    return kTs2esCannotWriteOutput;
}

bool WriteOutput(const Arguments& args, const std::string& audio)
{
    if (args.toStdout) {
        const bool ok = std::fwrite(audio.data(), 1, audio.size(), stdout) == audio.size();
        return std::fflush(stdout) == 0 && ok;
    }
    FILE* file = DeviceFopen(args.output, "wb");
    if (!file) return false;
    const bool written = std::fwrite(audio.data(), 1, audio.size(), file) == audio.size();
    return std::fclose(file) == 0 && written;
}

} // namespace

int ts2es(int argc, const char* const argv[])
{
    Arguments args;
    if (argc < 1 || !argv) return Usage("no arguments");
    if (const int result = ReadArguments(argc, argv, args); result != kTs2esOk) return result;

    std::string input;
    if (!ReadDeviceFile(MbToWide(args.input, CP_ACP), input)) {
        tstools::FprintErr("%s: cannot read the input file %s\n", kName, args.input);
        return kTs2esCannotReadInput;
    }
    std::string audio;
    audio.reserve(input.size());
    BufferSink sink(audio);
    tstools::TsDemuxer demuxer;
    const tstools::DemuxStatus status
        = demuxer.Run(reinterpret_cast<const std::uint8_t*>(input.data()), input.size(), sink, kName);
    if (status != tstools::DemuxStatus::Ok) return ResultOf(status);
    if (!WriteOutput(args, audio)) {
        tstools::FprintErr("%s: cannot write the output file %s\n", kName, args.toStdout ? "(stdout)" : args.output);
        return kTs2esCannotWriteOutput;
    }
    const tstools::DemuxReport& report = demuxer.Report();
    tstools::FprintMsg("%s: %zu PES packets (%llu bytes) of PID 0x%04x written, %zu dropped\n", kName,
        report.pesWritten, static_cast<unsigned long long>(report.bytesWritten), report.audioPid,
        report.pesDropped);
    tstools::FlushMsg();
    return kTs2esOk;
}
