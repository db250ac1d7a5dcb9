/*
 * Connects the tests to ffmpeg, to the ts2es entry point and to the demultiplexer. Work files have
 * two names for the same place: ts2es gets the device path, while ffmpeg and the tests' own file
 * access use the host path. Error messages are captured by swapping the print routines for a
 * collector that appends to one static string, and restoring the previous routines when the
 * collector is destroyed.
 */
#include "TsTestSupport.h"

#include <cstdio>
#include <filesystem>

#include "codepage.h"
#include "tivtest.h"
#include "ts2es.h"
#include "winfile.h"

namespace tstools::test {

std::string Ffmpeg(const std::vector<std::string>& args)
{
    std::vector<std::string> argv
        = { TSTOOLS_FFMPEG, "-hide_banner", "-nostdin", "-loglevel", "error", "-y" };
    argv.insert(argv.end(), args.begin(), args.end());
    const tiv::test::ProcessResult result = tiv::test::RunProcess(argv, {}, {}, 120);
    return result.Clean() ? std::string() : result.Describe();
}

std::string WorkDevicePath(const std::string& name)
{
    return "\\temp\\tstools\\" + name;
}

std::string WorkHostPath(const std::string& name)
{
    const std::string path = DevicePathToHost(std::u16string(u"\\temp\\tstools\\") + MbToWide(name, CP_UTF8));
    // Creates the folder on the way, so asking for a host path is enough before writing there.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    return path;
}

int RunTs2es(const std::string& input, const std::string& output, const std::vector<std::string>& switches)
{
    // Holds pointers into the caller's strings, which outlive the call.
    std::vector<const char*> argv = { "ts2es", "-audio" };
    for (const std::string& s : switches)
        argv.push_back(s.c_str());
    argv.push_back(input.c_str());
    argv.push_back(output.c_str());
    return ts2es(static_cast<int>(argv.size()), argv.data());
}

std::string PesList::Joined() const
{
    std::string all;
    for (const std::string& p : payloads)
        all += p;
    return all;
}

namespace {

std::string& Collected()
{
    static std::string text;
    return text;
}

int CollectError(const char* format, std::va_list args)
{
    // Longer messages are cut to 511 characters, though the result is still the full length.
    char line[512];
    const int n = std::vsnprintf(line, sizeof line, format, args);
    Collected() += line;
    return n;
}

} // namespace

CollectedErrors::CollectedErrors()
    : m_before(CurrentPrintRoutines())
{
    // The text is shared by all collectors, so creating a second one empties what the first had
    // gathered.
    Collected().clear();
    PrintRoutines collect = DiscardRoutines();
    collect.fprintErr = CollectError;
    SetPrintRoutines(collect);
}

CollectedErrors::~CollectedErrors()
{
    SetPrintRoutines(m_before);
}

const std::string& CollectedErrors::Text() const
{
    return Collected();
}

void CollectedErrors::Clear()
{
    Collected().clear();
}

DemuxStatus Demux(const std::string& bytes, PesList& out, DemuxReport* report)
{
    TsDemuxer demuxer;
    const DemuxStatus status
        = demuxer.Run(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), out, "test");
    if (report) *report = demuxer.Report();
    return status;
}

} // namespace tstools::test
