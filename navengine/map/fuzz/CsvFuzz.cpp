// libFuzzer entry for the CSV readers of the map data: the whole-table loader, the three
// typed tables, and the management-row readers on every row.
#include "AttrNameTable.h"
#include "CrossingNameTable.h"
#include "CsvTable.h"
#include "MapFolders.h"
#include "NodeRegulationTable.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CCsvTable table;
    table.LoadText(bytes);
    for (const CCsvTable::Row& row : table.Rows()) {
        // A fresh frame for each row, so nothing carries over from the row before.
        MrxMeshFrameRow frame;
        std::u16string_view code, path;
        if (row.size() > CCsvTable::kMaxFields) std::abort();
        // The results of both readers are ignored: rows of any width and content only have to be
        // read without a crash.
        ReadMeshFrameRow(row, frame);
        ReadLinkKindRow(row, code, path);
    }
    CAttrNameTable attrs;
    attrs.LoadText(bytes);
    // Looks up each stored entry by its own key. With equal keys another entry may answer, but the
    // text found must not be empty.
    for (const AttrNameEntry& e : attrs.Entries())
        if (attrs.Find(e.meshCode, e.key1, e.key2).empty()) std::abort();
    CCrossingNameTable crossings;
    crossings.LoadText(bytes);
    for (const CrossingNameEntry& e : crossings.Entries())
        if (crossings.Find(e.meshCode, e.node).empty()) std::abort();
    CNodeRegulationTable regulations;
    regulations.LoadText(bytes, 533945);
    for (const NodeRegulation& r : regulations.Regulations()) {
        // Match takes mesh codes and node numbers as two parallel arrays, so the pairs are split.
        // A regulation must match its own node sequence.
        std::vector<int> meshes, nodes;
        for (const MeshNodePair& p : r) {
            meshes.push_back(p.meshCode);
            nodes.push_back(p.node);
        }
        if (!regulations.Match(meshes.data(), nodes.data(), static_cast<int>(nodes.size()))) std::abort();
    }
    return 0;
}
