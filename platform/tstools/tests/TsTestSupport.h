// Streams for the tools' tests: made by ffmpeg (the oracle) in the test's device root, and
// what the demultiplexer makes of them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tsdemux.h"
#include "tsprint.h"

namespace tstools::test {

// Runs ffmpeg with the arguments (quiet, overwriting); its error text when it fails, else "".
std::string Ffmpeg(const std::vector<std::string>& args);

// Host path of a work file in the device's "\temp\tstools" folder, and its device path.
std::string WorkHostPath(const std::string& name);
std::string WorkDevicePath(const std::string& name);

// Runs ts2es with "-audio", the input and the output (device paths) and any extra switches
// before them.
int RunTs2es(
    const std::string& input, const std::string& output, const std::vector<std::string>& switches = {});

// The PES payloads that the demultiplexer hands over, each whole.
struct PesList : PesSink {
    std::vector<std::string> payloads;
    std::string current;
    bool Write(const std::uint8_t* data, std::size_t size) override
    {
        current.append(reinterpret_cast<const char*>(data), size);
        return true;
    }
    void EndPes() override { payloads.push_back(std::move(current)), current.clear(); }
    std::string Joined() const;
};

// The tools' error messages, collected while it lives (the routines in use before come back
// after it).
class CollectedErrors {
public:
    CollectedErrors();
    ~CollectedErrors();
    CollectedErrors(const CollectedErrors&) = delete;
    CollectedErrors& operator=(const CollectedErrors&) = delete;
    const std::string& Text() const;
    void Clear();

private:
    PrintRoutines m_before;
};

DemuxStatus Demux(const std::string& bytes, PesList& out, DemuxReport* report = nullptr);

} // namespace tstools::test
