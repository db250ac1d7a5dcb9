// libFuzzer entry for the reply-header readers: the input is a reply head, one line per "\n".
#include "replyheaders.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\n')
            lines.emplace_back();
        else
            lines.back() += static_cast<char>(data[i]);
    }
    tiv::wininet::StatusOf(lines);
    std::string length;
    bool found = tiv::wininet::FindHeader(lines, "Content-Length", length);
    // A sound length is digits only, so it can never be an empty value.
    if (tiv::wininet::ContentLengthIsSound(lines) && found && length.empty()) std::abort();
    return 0;
}
