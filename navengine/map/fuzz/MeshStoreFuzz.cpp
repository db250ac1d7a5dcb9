// libFuzzer entry for the mesh stores over a broken mesh: the bytes become a ".mrd" file
// (when they start with two digits) or a ".mrx" file of the mesh they name, and the
// accessors then walk every link, point and node of it, and one past each end.
#include "DecimalText.h"
#include "FuzzFiles.h"
#include "MapFolders.h"
#include "MeshDatabase.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

const std::u16string kMaps = u"\\flashdisk\\fuzzmaps";

// Calls the accessors on the loaded mesh. The node count is passed in because the caller reads it
// from the record store of the data kind in use.
void Walk(const CMeshDatabase& db, int mesh, int nodes)
{
    // The loops run with <= on purpose, so the last round asks for a link, point or node that does
    // not exist.
    for (int link = 0; link <= db.GetLinkCount(mesh); ++link) {
        for (int k = 0; k <= db.GetLinkPointCount(mesh, link); ++k)
            db.GetLinkPointLatitude(mesh, link, k), db.GetLinkPointLongitude(mesh, link, k);
        db.GetLinkRoadClass(mesh, link), db.GetLinkAttribute(mesh, link), db.GetLinkName(mesh, link);
        if (db.GetLinkTrafficRule(mesh, link) > 3 || db.GetLinkOneWay(mesh, link) > 2) std::abort();
    }
    std::vector<int> codes, numbers;
    for (int node = 0; node <= nodes; ++node) {
        // A base-map node lists at most 8 links; for the other kind the bound is 32767.
        if (db.GetNodeLinkCount(mesh, node) > (db.GetDataKind() == MeshDataKind::BaseMap ? 8 : 32767))
            std::abort();
        // Feeds each listed identifier through FindLink into GetLinkEndNode, so a link that is not
        // found is asked for as well.
        for (int k = 0; k <= db.GetNodeLinkCount(mesh, node); ++k)
            db.GetLinkEndNode(mesh, db.FindLink(mesh, db.GetNodeLink(mesh, node, k)));
        db.GetNodeName(mesh, node);
        codes.push_back(db.GetNodeNeighbourMesh(mesh, node));
        numbers.push_back(db.GetNodeNeighbourNode(mesh, node));
    }
    // Both arrays hold nodes + 1 entries, so they are not empty even for a mesh without nodes.
    db.CheckRouteRegulation(codes.data(), numbers.data(), static_cast<int>(codes.size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const bool baseMap = size >= 2 && data[0] >= '0' && data[0] <= '9' && data[1] >= '0' && data[1] <= '9';
    CMeshDatabase db;
    std::string code = "533945";
    if (baseMap) {
        // Steps through whole 256-byte records; a shorter tail is skipped. The last record
        // starting with "11" wins, and its six characters after that give the code. Without one,
        // 533945 stays.
        for (std::size_t at = 0; at + 256 <= size; at += 256)
            if (bytes.compare(at, 2, "11") == 0)
                code = std::to_string(ParseFixedInt(bytes.data() + at + 2, 6));
        const int number = std::atoi(code.c_str());
        if (!WriteFuzzFile(MrdMeshPath(kMaps, kMrdLayoutNumbered, number), bytes)
            || !WriteFuzzFile(
                MrdRegulationPath(kMaps, kMrdLayoutNumbered, number), "1,2,1,533945,3,0,0,0,0,0,0\r\n"))
            return 0;
        db.Open(kMaps, MeshDataKind::BaseMap);
    } else {
        // The code is taken from bytes 16 to 31 and ends at the first zero byte, or after 16
        // characters when there is none.
        if (size >= 32) code.assign(bytes.data() + 16, strnlen(bytes.data() + 16, 16));
        const auto files = MrxMeshFileVariants(kMaps, 1, code);
        if (files.empty() || !WriteFuzzFile(files[0].mesh, bytes)
            || !WriteFuzzFile(files[0].names, "R1,a,b,c,d,e,f,g,h\r\n"))
            return 0;
        db.SetDataKind(MeshDataKind::Network25000);
    }
    // The file must be loaded under the code it was written for. A negative index means the mesh
    // did not load, and there is nothing to walk.
    const int mesh = db.LoadMeshByText(kMaps, db.GetDataKind(), code.c_str());
    if (mesh < 0) return 0;
    const int nodes = baseMap ? static_cast<int>(db.BaseMapStore().GetMesh(mesh)->records.Nodes().size())
                              : static_cast<int>(db.NetworkStore().GetMesh(mesh)->records.Nodes().size());
    Walk(db, mesh, nodes);
    return 0;
}
