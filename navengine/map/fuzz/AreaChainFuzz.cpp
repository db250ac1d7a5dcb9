// libFuzzer entry for the area road chain builder over link tables of any shape: the bytes
// become one or two meshes whose nodes list links that need not name them back, whose links
// may end at missing nodes, and one road's link lists over them. Building the chains ends,
// and takes no link into more pieces than there are listed links.
#include "AreaRoad.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// Hands out the input one byte at a time. Past the end it yields 0, so even an empty input builds
// a complete, small set of tables.
class Bytes {
public:
    Bytes(const uint8_t* data, size_t size)
        : m_data(data)
        , m_size(size)
    {
    }
    int Next() { return m_at < m_size ? m_data[m_at++] : 0; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

// Code of mesh 0; mesh 1 has the next code, 533946.
constexpr int kFirstCode = 533945;
constexpr int kIdBase = 1000; // link identifiers differ from link indexes

// start and end are node numbers, counted from 1, and need not exist in the mesh. lats and lons
// grow together, so they have equal length.
struct FuzzLink {
    int start = 0, end = 0;
    std::vector<double> lats, lons;
};

// neighbourMesh is a mesh code, not an index, and 0 when the node has no neighbour.
struct FuzzNode {
    std::vector<int> links; // identifiers
    int neighbourMesh = 0, neighbourNode = 0;
};

struct FuzzMesh {
    std::vector<FuzzLink> links;
    std::vector<FuzzNode> nodes; // node number = index + 1
};

// Answers the builder's questions from the generated tables. The broken tables lead to indexes
// that do not exist, so the lookups go through Mesh, Link and Node, which give null for those, and
// the caller then gets -1, 0 or false.
class FuzzQueries : public CMeshQueries {
public:
    std::vector<FuzzMesh> meshes;

    int GetMeshCount() const override { return static_cast<int>(meshes.size()); }
    // Meshes lie side by side from west to east: mesh 0 spans 139.75 to 139.875 and mesh 1 begins
    // there. For an unknown mesh the outputs stay unset.
    bool GetMeshRect(int mesh, double* west, double* east, double* south, double* north) const override
    {
        if (!Mesh(mesh)) return false;
        *west = 139.75 + 0.125 * mesh, *east = *west + 0.125;
        *south = 35.75, *north = *south + 1.0 / 12;
        return true;
    }
    int GetMeshCode(int mesh) const override { return Mesh(mesh) ? kFirstCode + mesh : -1; }
    int GetLinkCount(int mesh) const override { return Mesh(mesh) ? Size(Mesh(mesh)->links) : -1; }
    int GetLinkId(int mesh, int link) const override { return Link(mesh, link) ? kIdBase + link : -1; }
    // Inverse of GetLinkId: 1003 gives index 3. In a mesh of 10 links, 1010 gives -1.
    int FindLink(int mesh, int linkId) const override
    {
        return Link(mesh, linkId - kIdBase) ? linkId - kIdBase : -1;
    }
    int GetLinkStartNode(int mesh, int link) const override
    {
        return Link(mesh, link) ? Link(mesh, link)->start : -1;
    }
    int GetLinkEndNode(int mesh, int link) const override
    {
        return Link(mesh, link) ? Link(mesh, link)->end : -1;
    }
    int GetLinkPointCount(int mesh, int link) const override
    {
        return Link(mesh, link) ? Size(Link(mesh, link)->lats) : -1;
    }
    double GetLinkPointLatitude(int mesh, int link, int k) const override
    {
        return Point(mesh, link, k, true);
    }
    double GetLinkPointLongitude(int mesh, int link, int k) const override
    {
        return Point(mesh, link, k, false);
    }
    // From here the link answers are constants, so inputs differ only in their links, nodes and
    // points.
    int IsLinkMatchExcluded(int, int) const override { return 0; }
    int GetLinkRoadClass(int, int) const override { return 2; }
    int GetLinkOneWay(int, int) const override { return 0; }
    int GetLinkTrafficRule(int, int) const override { return 0; }
    int GetLinkAttribute(int, int) const override { return -1; }
    int HasLinkAttributeKeys(int, int) const override { return 0; }
    // Node number 5 is index 4; number 0 becomes index -1, which Node refuses.
    int FindNode(int mesh, int nodeId) const override { return Node(mesh, nodeId - 1) ? nodeId - 1 : -1; }
    int GetNodeLinkCount(int mesh, int node) const override
    {
        return Node(mesh, node) ? Size(Node(mesh, node)->links) : 0;
    }
    // Returns an identifier as listed by the node, not checked against the mesh's links; the
    // caller has to pass it through FindLink to get an index.
    int GetNodeLink(int mesh, int node, int k) const override
    {
        const FuzzNode* n = Node(mesh, node);
        return n && k >= 0 && k < Size(n->links) ? n->links[static_cast<std::size_t>(k)] : -1;
    }
    int GetNodeNeighbourMesh(int mesh, int node) const override
    {
        return Node(mesh, node) ? Node(mesh, node)->neighbourMesh : 0;
    }
    int GetNodeNeighbourNode(int mesh, int node) const override
    {
        return Node(mesh, node) ? Node(mesh, node)->neighbourNode : 0;
    }
    int GetNodeNameCount(int) const override { return 0; }
    int CheckRouteRegulation(const int*, const int*, int) const override { return 0; }
    std::u16string GetLinkName(int, int) const override { return {}; }
    std::u16string GetNodeName(int, int) const override { return {}; }

private:
    template <class T> static int Size(const std::vector<T>& v) { return static_cast<int>(v.size()); }
    const FuzzMesh* Mesh(int mesh) const
    {
        return mesh >= 0 && mesh < Size(meshes) ? &meshes[static_cast<std::size_t>(mesh)] : nullptr;
    }
    const FuzzLink* Link(int mesh, int link) const
    {
        const FuzzMesh* m = Mesh(mesh);
        return m && link >= 0 && link < Size(m->links) ? &m->links[static_cast<std::size_t>(link)] : nullptr;
    }
    const FuzzNode* Node(int mesh, int node) const
    {
        const FuzzMesh* m = Mesh(mesh);
        return m && node >= 0 && node < Size(m->nodes) ? &m->nodes[static_cast<std::size_t>(node)] : nullptr;
    }
    // Checking k against lats is enough for both coordinates, because ReadMesh adds to lats and
    // lons in pairs.
    double Point(int mesh, int link, int k, bool lat) const
    {
        const FuzzLink* l = Link(mesh, link);
        if (!l || k < 0 || k >= Size(l->lats)) return 0.0;
        return (lat ? l->lats : l->lons)[static_cast<std::size_t>(k)];
    }
};

// Builds one mesh of 1 to 16 nodes and 1 to 24 links. The order of the Next calls is the input
// format: changing it gives saved inputs another meaning.
void ReadMesh(Bytes& in, int index, int meshCount, FuzzMesh& mesh)
{
    const int nodes = 1 + in.Next() % 16, links = 1 + in.Next() % 24;
    const double south = 35.75, west = 139.75 + 0.125 * index;
    for (int l = 0; l < links; ++l) {
        FuzzLink link;
        // Ends are raw bytes, 0 to 255, while node numbers stop at 16 at most, so 0 and high
        // values end at missing nodes.
        link.start = in.Next();
        link.end = in.Next();
        // One to four points, each at most 0.0255 degrees from the south-west corner, so they stay
        // inside the mesh. A link of a single point is possible.
        for (int k = 0, points = 1 + in.Next() % 4; k < points; ++k) {
            link.lats.push_back(south + 0.0001 * in.Next());
            link.lons.push_back(west + 0.0001 * in.Next());
        }
        mesh.links.push_back(std::move(link));
    }
    for (int n = 0; n < nodes; ++n) {
        FuzzNode node;
        // Zero to four identifiers from 1000 to 1031. A mesh has at most 24 links, so 1024 and
        // above are missing for certain, and the same link may be listed twice.
        for (int k = 0, count = in.Next() % 5; k < count; ++k)
            node.links.push_back(kIdBase + in.Next() % 32);
        const int neighbour = in.Next();
        // With two meshes, byte 1 gives 533945, 2 gives 533946 and 3 gives 533945 again, so a node
        // may name its own mesh as neighbour.
        node.neighbourMesh = neighbour ? kFirstCode + (neighbour - 1) % meshCount : 0;
        node.neighbourNode = neighbour ? in.Next() : 0;
        mesh.nodes.push_back(std::move(node));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Bytes in(data, size);
    FuzzQueries queries;
    const int meshCount = 1 + in.Next() % 2;
    queries.meshes.resize(static_cast<std::size_t>(meshCount));
    // The meshes are read in full before the road, as the road's bytes follow theirs in the input.
    for (int m = 0; m < meshCount; ++m)
        ReadMesh(in, m, meshCount, queries.meshes[static_cast<std::size_t>(m)]);
    AreaRoad road;
    // The box grows from its south-west corner by 0 to 0.0255 degrees each way, so it is never
    // inverted but may have no height or width.
    road.south = 35.75 + 0.0001 * in.Next();
    road.north = road.south + 0.0001 * in.Next();
    road.west = 139.75 + 0.0001 * in.Next();
    road.east = road.west + 0.0001 * in.Next();
    std::size_t listed = 0;
    for (int m = 0; m < meshCount; ++m) {
        MeshLinkList list;
        list.meshCode = kFirstCode + m;
        // Up to 24 numbers from 0 to 31, without kIdBase. They may repeat or lie past the mesh's
        // last link.
        for (int k = 0, count = in.Next() % 25; k < count; ++k)
            list.links.push_back(in.Next() % 32);
        // Counts repeats and missing links too, which makes it an upper bound and not the exact
        // number of pieces.
        listed += list.links.size();
        road.meshes.push_back(std::move(list));
    }
    road.BuildChains(queries);
    // More pieces than listed links means that some link was used more than once; the abort makes
    // libFuzzer report the input.
    if (road.pieces.size() > listed) std::abort();
    return 0;
}
