// libFuzzer entry for the ".mrx" reader: any bytes load or fail whole, and every identifier
// read is found again.
#include "MrxRecords.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CMrxRecords records;
    const int loaded = records.LoadBytes(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!loaded && (!records.Nodes().empty() || !records.Links().empty() || !records.Attrs().empty()))
        std::abort();
    for (const MrxNodeRecord& node : records.Nodes())
        if (records.FindNode(node.id) < 0) std::abort();
    for (const MrxLinkRecord& link : records.Links()) {
        if (records.FindLink(link.id) < 0) std::abort();
        records.GetLinkName(link.id);
        if (records.GetAttrDirection(link.id, "bfg@@@@") > 2) std::abort();
    }
    return 0;
}
