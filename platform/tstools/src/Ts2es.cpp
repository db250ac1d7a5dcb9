/*
 * Extracts the audio elementary stream of a transport stream file into a file or standard output.
 * ts2es reads the arguments, maps the whole input into memory and hands it to TsDemuxer::Run,
 * which calls back FileSink::Write with the payload of the PES packets it completes. The sink
 * opens its output at the first write, and ts2es closes it before judging the run, since buffered
 * data may fail to be written only then. The outcome is returned as a kTs2es result code, and
 * messages go through the tsprint routines that the switches select.
 */
#include "ts2es.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "codepage.h"
#include "tsdemux.h"
#include "tsprint.h"
#include "winfile.h"
#include "winmapping.h"

namespace {

constexpr const char* kName = "ts2es";

// Holds pointers into argv, not copies, so argv must stay valid for the whole run.
struct Arguments {
    bool toStdout = false;
    const char* input = nullptr;
    const char* output = nullptr;
};

// Writes each PES payload as it comes; the output file is made at the first one, so a run
// that finds no audio leaves it alone.
class FileSink : public tstools::PesSink {
public:
    explicit FileSink(const Arguments& args)
        : m_args(args)
    {
    }
    ~FileSink() override { Close(); }

    bool Write(const std::uint8_t* data, std::size_t size) override
    {
        // Because the open is put off until here, a file that cannot be created shows up as a
        // failed write and ends the run as SinkFailed.
        if (!m_file && !Open()) return false;
        return std::fwrite(data, 1, size, m_file) == size;
    }
    // False when what was written could not be flushed.
    bool Close()
    {
        if (!m_file) return true;
        // Standard output is the program's, so it is flushed and left open. m_file is cleared even
        // after a failure, which makes the later call from the destructor do nothing.
        const bool ok = m_args.toStdout ? std::fflush(m_file) == 0 : std::fclose(m_file) == 0;
        m_file = nullptr;
        return ok;
    }

private:
    bool Open()
    {
        m_file = m_args.toStdout ? stdout : DeviceFopen(m_args.output, "wb");
        // setvbuf has to come before the first write to the stream. Standard output keeps the
        // buffering it already has.
        if (m_file && !m_args.toStdout) std::setvbuf(m_file, nullptr, _IOFBF, 1 << 16);
        return m_file != nullptr;
    }

    const Arguments& m_args;
    FILE* m_file = nullptr;
};

// The input file mapped for reading, whole.
class InputFile {
public:
    ~InputFile()
    {
        // Releases in the reverse order of Open. Each handle is tested by itself because Open may
        // have stopped after any step, and a failed file handle is INVALID_HANDLE_VALUE while a
        // failed mapping is null.
        if (m_view) UnmapViewOfFile(m_view);
        if (m_mapping) CloseHandle(m_mapping);
        if (m_file != INVALID_HANDLE_VALUE) CloseHandle(m_file);
    }
    // False when it cannot be read.
    bool Open(const char* path)
    {
        const std::u16string name = MbToWide(path, CP_ACP);
        m_file = CreateFileForMappingW(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
            FILE_ATTRIBUTE_NORMAL, nullptr);
        if (m_file == INVALID_HANDLE_VALUE) return false;
        DWORD high = 0;
        const DWORD low = GetFileSize(m_file, &high);
        // 0xFFFFFFFF can also be the true low half of a size, so the last error decides whether
        // the call failed. A high half of 1 with a low half of 0 gives 4294967296 bytes below.
        if (low == INVALID_FILE_SIZE && GetLastError() != 0) return false;
        m_size = (static_cast<std::size_t>(high) << 32) | low;
        // Data() stays null and Size() is 0 here. Run takes null data as input without packets, so
        // an empty file ends as NoSync and not as an unreadable input.
        if (m_size == 0) return true; // nothing to map
        m_mapping = CreateFileMappingW(m_file, nullptr, PAGE_READONLY, 0, 0, nullptr);
        m_view = m_mapping ? MapViewOfFile(m_mapping, FILE_MAP_READ, 0, 0, 0) : nullptr;
        return m_view != nullptr;
    }
    const std::uint8_t* Data() const { return static_cast<const std::uint8_t*>(m_view); }
    std::size_t Size() const { return m_size; }

private:
    HANDLE m_file = INVALID_HANDLE_VALUE;
    HANDLE m_mapping = nullptr;
    void* m_view = nullptr;
    std::size_t m_size = 0;
};

// Returns the result code so that callers can report and leave in one statement. Usage("unknown
// switch ", "-x") prints "ts2es: unknown switch -x" and then the usage line.
int Usage(const char* problem, const char* detail = "")
{
    tstools::FprintErr("%s: %s%s\n", kName, problem, detail);
    tstools::FprintErr("usage: %s [-audio] [-stdout] [-err stdout|stderr] <input> [<output>]\n", kName);
    return kTs2esBadArguments;
}

// True when both paths name one existing file (writing it would cut the input short).
bool SameFile(const char* a, const char* b)
{
    std::error_code error;
    // The error code overload does not throw: an output that does not exist yet gives false, so
    // the run may go on and create it.
    return std::filesystem::equivalent(
        ResolveDevicePath(MbToWide(a, CP_ACP)), ResolveDevicePath(MbToWide(b, CP_ACP)), error);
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
            // The mode changes during parsing, so a usage error found in a later argument is
            // already printed through the new routines.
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
            // A lone "-" does not come here; it is taken as a path like any other.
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
    if (args.output && SameFile(args.input, args.output)) return Usage("the output file is the input file");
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

} // namespace

int ts2es(int argc, const char* const argv[])
{
    Arguments args;
    if (argc < 1 || !argv) return Usage("no arguments");
    if (const int result = ReadArguments(argc, argv, args); result != kTs2esOk) return result;

    InputFile input;
    if (!input.Open(args.input)) {
        tstools::FprintErr("%s: cannot read the input file %s\n", kName, args.input);
        return kTs2esCannotReadInput;
    }
    // Declared after the input, so the sink and the demuxer are destroyed before the mapping that
    // the demuxer's slices refer to.
    FileSink sink(args);
    tstools::TsDemuxer demuxer;
    const tstools::DemuxStatus status = demuxer.Run(input.Data(), input.Size(), sink, kName);
    // Close comes first in the condition so that it runs whatever the status is. When nothing was
    // written it has no file to close and returns true, leaving the demuxer's own status to
    // decide.
    if (!sink.Close() || status == tstools::DemuxStatus::SinkFailed) {
        tstools::FprintErr(
            "%s: cannot write the output file %s\n", kName, args.toStdout ? "(stdout)" : args.output);
        return kTs2esCannotWriteOutput;
    }
    if (status != tstools::DemuxStatus::Ok) return ResultOf(status);
    const tstools::DemuxReport& report = demuxer.Report();
    tstools::FprintMsg("%s: %zu PES packets (%llu bytes) of PID 0x%04x written, %zu dropped\n", kName,
        report.pesWritten, static_cast<unsigned long long>(report.bytesWritten), report.audioPid,
        report.pesDropped);
    tstools::FlushMsg();
    return kTs2esOk;
}
