// libFuzzer entry for the ".mrd" reader: any bytes load, and every node read is found again.
#include "MrdRecords.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CMrdRecords records;
    records.LoadBytes(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const MrdNodeRecord& node : records.Nodes()) {
        if (node.linkCount < 0 || node.linkCount > MrdNodeRecord::kMaxLinks) std::abort();
        const int at = records.FindNode(node.node);
        if (at < 0 || records.Nodes()[static_cast<size_t>(at)].node != node.node) std::abort();
    }
    return 0;
}
