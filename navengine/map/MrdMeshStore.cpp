/*
 * Keeps the loaded meshes in memory and answers road, node, name and turn questions from their
 * sorted records. Open lists a folder's meshes and sets the layout that LoadMesh builds its file
 * paths with, so it comes first. The loaded meshes sit in one vector whose positions are the mesh
 * indexes callers use; a map from code to position and a sorted list of regulation ends are
 * derived from it and must follow each change to it. GetMesh, Link, Node and Point give null for
 * what is not there, and the accessors turn that into a default value.
 */
#include "MrdMeshStore.h"

#include "DecimalText.h"
#include "ItemAt.h"
#include "MapFileIo.h"
#include "MapFolders.h"
#include "RoadClass.h"
#include "SortedTable.h"

#include <algorithm>
#include <cstring>
#include <tuple>

namespace {

constexpr int kPointsPerRecord = MrdLinkRecord::kPointsPerRecord;
// Numbers from this one on have no name records (those hold four digits).
constexpr int kFirstUnnamedNode = 10000;

// The points each link record holds for the link that starts there: records i, i + 1, ...
// of the same two nodes with sequence numbers 1, 2, ..., capped by the link's point count.
std::vector<int> PointCounts(const std::vector<MrdLinkRecord>& links)
{
    std::vector<int> counts(links.size());
    for (std::size_t i = 0; i < links.size(); ++i) {
        const MrdLinkRecord& first = links[i];
        std::size_t records = 0;
        // A continuation record (sequence 2 or more) fails this test against 1 at once, so it gets
        // 0 points and does not pass for a link of its own.
        while (i + records < links.size() && links[i + records].startNode == first.startNode
            && links[i + records].endNode == first.endNode
            && links[i + records].sequence == static_cast<int>(records + 1))
            ++records;
        // A link of 50 points needs three records (63 places) and gets 50; with the third record
        // missing only 42 are present and the count stops there.
        const long present = static_cast<long>(records) * kPointsPerRecord;
        counts[i] = static_cast<int>(std::clamp<long>(first.pointCount, 0, present));
    }
    return counts;
}

// The name in a record: the first 2n bytes of its text (at most 20, up to a NUL).
std::u16string RecordName(const char (&text)[20], int length)
{
    // The length comes from the file and may exceed the field: 12 characters ask for 24 bytes and
    // are cut to 20. The field need not hold a NUL, hence the bounded strnlen.
    if (length <= 0) return {};
    const std::size_t bytes = std::min<std::size_t>(2 * static_cast<std::size_t>(length), sizeof text);
    return navmap::AnsiToWide(std::string_view(text, strnlen(text, bytes)));
}

std::tuple<int, int, int> LinkKey(const MrdLinkRecord& l)
{
    return { l.startNode, l.endNode, l.sequence };
}

// The first record of the table (sorted by key 1, key 2, sub key) with these keys.
template <class Record> const Record* FirstWithKeys(const std::vector<Record>& table, int key1, int key2)
{
    // The sub key is left out of the search, so among records with the same two keys the one with
    // the lowest sub key is found.
    const std::pair<int, int> key { key1, key2 };
    const auto it = std::lower_bound(
        table.begin(), table.end(), key, [](const Record& r, const std::pair<int, int>& k) {
            return std::pair<int, int> { r.key1, r.key2 } < k;
        });
    return it != table.end() && it->key1 == key1 && it->key2 == key2 ? &*it : nullptr;
}

} // namespace

int CMrdMeshStore::Open(std::u16string_view folder)
{
    if (m_open && folder == m_folder) return 1;
    // The old folder is dropped before the new one is listed, so a failed Open leaves the store
    // closed and not on the former folder.
    Clear();
    if (folder.empty()) return 0;
    m_layout = ListMrdMeshes(folder, m_index);
    if (m_layout == 0 || m_index.empty()) return 0;
    // A master that cannot be read stays empty: names then come from the meshes.
    m_attrNames.Load(MrdAttrNameMasterPath(folder, m_layout).c_str());
    m_bridgeNames.Load(MrdBridgeTunnelMasterPath(folder, m_layout).c_str());
    m_crossingNames.Load(MrdCrossingMasterPath(folder, m_layout).c_str());
    m_open = true;
    m_folder = folder;
    return 1;
}

void CMrdMeshStore::Clear()
{
    m_attrNames.RemoveAll();
    m_bridgeNames.RemoveAll();
    m_crossingNames.RemoveAll();
    m_index.clear();
    m_open = false;
    m_folder.clear();
    m_layout = 0;
}

int CMrdMeshStore::FindLoaded(int code) const
{
    const auto it = m_loaded.find(code);
    return it != m_loaded.end() ? it->second : -1;
}

// Positions shift when meshes are erased, so the map is built afresh; an append needs just the one
// emplace in LoadMesh.
void CMrdMeshStore::IndexLoaded()
{
    m_loaded.clear();
    for (std::size_t i = 0; i < m_meshes.size(); ++i)
        m_loaded.emplace(m_meshes[i].code, static_cast<int>(i));
}

// Ends of different meshes interleave and may repeat, so the joined list is sorted as a whole;
// repeats do not disturb the binary search in MayEndRegulation.
void CMrdMeshStore::IndexRegulationEnds()
{
    m_regulationEnds.clear();
    for (const MrdMesh& mesh : m_meshes) {
        const std::vector<std::uint64_t>& ends = mesh.regulations.LastPairKeys();
        m_regulationEnds.insert(m_regulationEnds.end(), ends.begin(), ends.end());
    }
    std::sort(m_regulationEnds.begin(), m_regulationEnds.end());
}

void CMrdMeshStore::RemoveAllMeshes()
{
    m_meshes.clear();
    m_loaded.clear();
    m_regulationEnds.clear();
}

int CMrdMeshStore::LoadMesh(std::u16string_view folder, int code)
{
    // The code alone decides: a mesh already loaded is returned without a look at the folder and
    // without a callback.
    const int loaded = FindLoaded(code);
    if (loaded >= 0) return loaded;
    // Filled as a local and moved into the vector only when both files were read and the code
    // matches, so a failed load adds nothing. Stage 2 is reported after a failed read too.
    MrdMesh mesh;
    if (m_callback) m_callback(1);
    const bool read = mesh.records.Load(MrdMeshPath(folder, m_layout, code).c_str()) == 1
        && mesh.regulations.Load(MrdRegulationPath(folder, m_layout, code).c_str(), code) == 1;
    if (m_callback) m_callback(2);
    // A file that names another mesh would be read again on every later request.
    if (!read || mesh.records.Meshes().empty() || mesh.records.Meshes()[0].meshCode != code) return -1;
    mesh.code = code;
    MeshCodeToRect(code, &mesh.west, nullptr, &mesh.south, nullptr);
    // Needs the records in their sorted order, where those of one link lie next to each other.
    mesh.pointCounts = PointCounts(mesh.records.Links());
    m_meshes.push_back(std::move(mesh));
    m_loaded.emplace(code, static_cast<int>(m_meshes.size() - 1));
    // Without this, MayEndRegulation would deny the new mesh's regulations and
    // CheckRouteRegulation would miss them.
    IndexRegulationEnds();
    return static_cast<int>(m_meshes.size() - 1);
}

int CMrdMeshStore::LoadMeshByText(std::u16string_view folder, const char* codeText)
{
    return LoadMesh(folder, ParseDecimal(codeText));
}

int CMrdMeshStore::LoadMeshesAround(std::u16string_view folder, int lat, int lon, double radius)
{
    LoadIndexed(folder, SelectMeshesAround(lat, lon, radius, m_index));
    return 1;
}

int CMrdMeshStore::LoadMeshesInRect(std::u16string_view folder, int north, int south, int east, int west)
{
    LoadIndexed(folder, SelectMeshesInRect(north, south, east, west, m_index));
    return 1;
}

void CMrdMeshStore::LoadIndexed(std::u16string_view folder, const std::vector<std::size_t>& selected)
{
    // Codes first: a load calls back, and the callback may open another folder.
    std::vector<int> codes;
    codes.reserve(selected.size());
    for (std::size_t i : selected)
        codes.push_back(m_index[i].code);
    // A mesh that fails to load is passed over and the others are still tried.
    for (int code : codes)
        LoadMesh(folder, code);
}

void CMrdMeshStore::KeepMeshesAround(const double* lats, const double* lons, const int* radii, int count)
{
    const auto released = std::erase_if(m_meshes, [&](const MrdMesh& mesh) {
        MeshFrame frame { mesh.code, 0, 0, 0, 0 };
        // A mesh without a frame is never released here.
        if (!MeshCodeToRect(mesh.code, &frame.west, &frame.east, &frame.south, &frame.north)) return false;
        return !KeepMesh(frame, lats, lons, radii, count);
    });
    if (released == 0) return;
    // Meshes behind a released one move up: of 0, 1 and 2 with 1 released, 2 becomes 1. Both
    // derived tables are rebuilt to match.
    IndexLoaded();
    IndexRegulationEnds();
}

int CMrdMeshStore::GetMeshFrameByText(
    std::u16string_view codeText, int* west, int* east, int* south, int* north)
{
    return MeshCodeToRect(ParseDecimal(codeText), west, east, south, north);
}

const MrdMesh* CMrdMeshStore::GetMesh(int mesh) const
{
    return navmap::ItemAt(m_meshes, mesh);
}

const MrdLinkRecord* CMrdMeshStore::Link(int mesh, int link) const
{
    const MrdMesh* m = GetMesh(mesh);
    return m ? navmap::ItemAt(m->records.Links(), link) : nullptr;
}

const MrdNodeRecord* CMrdMeshStore::Node(int mesh, int node) const
{
    const MrdMesh* m = GetMesh(mesh);
    return m ? navmap::ItemAt(m->records.Nodes(), node) : nullptr;
}

const MrdShapePoint* CMrdMeshStore::Point(int mesh, int link, int k) const
{
    const MrdMesh* m = GetMesh(mesh);
    const int* count = m ? navmap::ItemAt(m->pointCounts, link) : nullptr;
    if (!count || k < 0 || k >= *count) return nullptr;
    // Point 25 of link 100 lies in record 101 at place 4 (25 / 21 is 1, remainder 4). That record
    // exists and belongs to the link because pointCounts stops at what the link's records hold.
    const std::size_t record
        = static_cast<std::size_t>(link) + static_cast<std::size_t>(k / kPointsPerRecord);
    return &m->records.Links()[record].points[k % kPointsPerRecord];
}

bool CMrdMeshStore::GetMeshRect(int mesh, double* west, double* east, double* south, double* north) const
{
    const MrdMesh* m = GetMesh(mesh);
    if (!m) return false;
    int w = 0, e = 0, s = 0, n = 0;
    MeshCodeToRect(m->code, &w, &e, &s, &n);
    if (west) *west = MapUnitsToDegrees(w);
    if (east) *east = MapUnitsToDegrees(e);
    if (south) *south = MapUnitsToDegrees(s);
    if (north) *north = MapUnitsToDegrees(n);
    return true;
}

int CMrdMeshStore::GetMeshCode(int mesh) const
{
    const MrdMesh* m = GetMesh(mesh);
    return m ? m->code : -1;
}

int CMrdMeshStore::GetLinkCount(int mesh) const
{
    const MrdMesh* m = GetMesh(mesh);
    return m ? static_cast<int>(m->records.Links().size()) : -1;
}

int CMrdMeshStore::GetLinkId(int mesh, int link) const
{
    return Link(mesh, link) ? link : -1;
}

int CMrdMeshStore::FindLink(int, int linkId) const
{
    // A link is named by the index of its first record.
    return linkId;
}

int CMrdMeshStore::GetLinkStartNode(int mesh, int link) const
{
    const MrdLinkRecord* l = Link(mesh, link);
    return l ? l->startNode : -1;
}

int CMrdMeshStore::GetLinkEndNode(int mesh, int link) const
{
    const MrdLinkRecord* l = Link(mesh, link);
    return l ? l->endNode : -1;
}

int CMrdMeshStore::GetLinkPointCount(int mesh, int link) const
{
    const MrdMesh* m = GetMesh(mesh);
    const int* count = m ? navmap::ItemAt(m->pointCounts, link) : nullptr;
    return count ? *count : -1;
}

double CMrdMeshStore::GetLinkPointLatitude(int mesh, int link, int k) const
{
    const MrdShapePoint* p = Point(mesh, link, k);
    // The offset counts steps of 30 units from the southern edge (45 from the western edge for
    // longitude), so 10000 steps make 300000 units. A point that was found proves the mesh index
    // valid, so m_meshes is read without another check.
    return p ? MapUnitsToDegrees(m_meshes[static_cast<std::size_t>(mesh)].south + 30 * p->north) : 0.0;
}

double CMrdMeshStore::GetLinkPointLongitude(int mesh, int link, int k) const
{
    const MrdShapePoint* p = Point(mesh, link, k);
    return p ? MapUnitsToDegrees(m_meshes[static_cast<std::size_t>(mesh)].west + 45 * p->east) : 0.0;
}

int CMrdMeshStore::GetLinkRoadClass(int mesh, int link) const
{
    const MrdLinkRecord* l = Link(mesh, link);
    return l ? BaseMapRoadClass(l->roadKind) : roadclass::kNone;
}

int CMrdMeshStore::GetLinkTrafficRule(int mesh, int link) const
{
    const MrdLinkRecord* l = Link(mesh, link);
    return l ? BaseMapTrafficRule(l->regulation) : 0;
}

int CMrdMeshStore::GetLinkAttribute(int mesh, int link) const
{
    const MrdLinkRecord* l = Link(mesh, link);
    // Only national, main local and prefectural roads carry a road number.
    if (!l || (l->roadKind != '3' && l->roadKind != '4' && l->roadKind != '6')) return -1;
    // Of several records with these keys the one with the lowest sub key counts; a value of 0 or
    // less means no number.
    const MrdLinkAttrRecord* attr
        = FirstWithKeys(m_meshes[static_cast<std::size_t>(mesh)].records.LinkAttrs(), l->key1, l->key2);
    return attr && attr->value > 0 ? attr->value : -1;
}

int CMrdMeshStore::HasLinkAttributeKeys(int mesh, int link) const
{
    const MrdLinkRecord* l = Link(mesh, link);
    return l && (l->key1 != 0 || l->key2 != 0) ? 1 : 0;
}

int CMrdMeshStore::FindNode(int mesh, int nodeId) const
{
    const MrdMesh* m = GetMesh(mesh);
    return m ? m->records.FindNode(nodeId) : -1;
}

int CMrdMeshStore::GetNodeLinkCount(int mesh, int node) const
{
    const MrdNodeRecord* n = Node(mesh, node);
    return n ? n->linkCount : 0;
}

int CMrdMeshStore::GetNodeLink(int mesh, int node, int k) const
{
    const MrdNodeRecord* n = Node(mesh, node);
    if (!n || k < 0 || k >= n->linkCount) return -1;
    const std::vector<MrdLinkRecord>& links = m_meshes[static_cast<std::size_t>(mesh)].records.Links();
    // The code below reads links[at] before it compares at with the size, so an empty table must
    // leave here.
    if (links.empty()) return -1;
    // The link is sought under its two node numbers in ascending order, whichever end asks: node 7
    // with neighbour 3 and node 3 with neighbour 7 both give the key 3, 7, 1. Sequence 1 picks the
    // first record, whose index names the link.
    const int low = std::min(n->node, n->adjacent[k]), high = std::max(n->node, n->adjacent[k]);
    const std::tuple<int, int, int> key { low, high, 1 };
    // The condition holds for records up to and including the key. Where the search ends on a
    // record below the key the place moves on by one, and only an exact match is accepted.
    std::size_t at = navmap::GallopSearch(links, [&](const MrdLinkRecord& l) { return !(key < LinkKey(l)); });
    if (LinkKey(links[at]) < key) ++at;
    if (at < links.size() && LinkKey(links[at]) == key) return static_cast<int>(at);
    return -1;
}

int CMrdMeshStore::GetNodeNeighbourMesh(int mesh, int node) const
{
    const MrdNodeRecord* n = Node(mesh, node);
    return n ? n->neighbourMesh : 0;
}

int CMrdMeshStore::GetNodeNeighbourNode(int mesh, int node) const
{
    const MrdNodeRecord* n = Node(mesh, node);
    return n ? n->neighbourNode : 0;
}

int CMrdMeshStore::GetNodeNameCount(int mesh) const
{
    const MrdMesh* m = GetMesh(mesh);
    return m ? static_cast<int>(m->records.NodeNames().size()) : 0;
}

std::u16string CMrdMeshStore::GetLinkName(int mesh, int link) const
{
    const MrdLinkRecord* l = Link(mesh, link);
    if (!l) return {};
    const MrdMesh& m = m_meshes[static_cast<std::size_t>(mesh)];
    // The masters go before the mesh's own records, which are read only when both masters give an
    // empty name.
    std::u16string name = m_attrNames.Find(m.code, l->key1, l->key2);
    if (name.empty()) name = m_bridgeNames.Find(m.code, l->key1, l->key2);
    if (!name.empty()) return name;
    const MrdLinkNameRecord* names = FirstWithKeys(m.records.LinkNames(), l->key1, l->key2);
    if (!names) return {};
    // A record has room for three groups, so a claimed count of 5 is read as 3. Groups of length 0
    // are passed over and the first one with a length gives the name.
    const int groups = std::clamp<int>(names->groupCount, 0, 3);
    for (int g = 0; g < groups; ++g)
        if (names->groups[g].nameLength > 0)
            return RecordName(names->groups[g].name, names->groups[g].nameLength);
    return {};
}

std::u16string CMrdMeshStore::GetNodeName(int mesh, int node) const
{
    const MrdNodeRecord* n = Node(mesh, node);
    if (!n || n->node >= kFirstUnnamedNode) return {};
    const MrdMesh& m = m_meshes[static_cast<std::size_t>(mesh)];
    const std::u16string& master = m_crossingNames.Find(m.code, n->node);
    if (!master.empty()) return master;
    const std::vector<MrdNodeNameRecord>& names = m.records.NodeNames();
    // Finds the node's record with the lowest sub number, as the table is sorted by node and then
    // sub number.
    const auto it = std::lower_bound(names.begin(), names.end(), n->node,
        [](const MrdNodeNameRecord& r, int number) { return r.node < number; });
    if (it == names.end() || it->node != n->node) return {};
    return RecordName(it->name, it->nameLength);
}

bool CMrdMeshStore::MayEndRegulation(int meshCode, int nodeNumber) const
{
    return std::binary_search(m_regulationEnds.begin(), m_regulationEnds.end(),
        CNodeRegulationTable::PairKey({ meshCode, nodeNumber }));
}

int CMrdMeshStore::CheckRouteRegulation(const int* meshCodes, const int* nodeNumbers, int count) const
{
    if (!meshCodes || !nodeNumbers || count <= 0) return 0;
    // Most routes end where no regulation does.
    if (!MayEndRegulation(meshCodes[count - 1], nodeNumbers[count - 1])) return 0;
    std::vector<int> codes, nodes;
    codes.reserve(2 * static_cast<std::size_t>(count));
    nodes.reserve(2 * static_cast<std::size_t>(count));
    for (int i = 0; i + 1 < count; ++i) {
        codes.push_back(meshCodes[i]);
        nodes.push_back(nodeNumbers[i]);
        if (meshCodes[i + 1] == meshCodes[i]) continue;
        // A border node is named in both meshes; a mesh not loaded cannot tell its twin.
        const int mesh = FindLoaded(meshCodes[i]);
        const int node = mesh >= 0 ? FindNode(mesh, nodeNumbers[i]) : -1;
        // Suppose a route goes from node 5 of mesh A to node 9 of mesh B, and node 5 continues in
        // B as node 2. The list becomes A 5, B 2, B 9, so the border node is present under both of
        // its numbers.
        if (node >= 0 && GetNodeNeighbourMesh(mesh, node) == meshCodes[i + 1]) {
            codes.push_back(meshCodes[i + 1]);
            nodes.push_back(GetNodeNeighbourNode(mesh, node));
        }
    }
    // The last node goes in as given and without a twin, so the list ends at the very node that
    // MayEndRegulation was asked about.
    codes.push_back(meshCodes[count - 1]);
    nodes.push_back(nodeNumbers[count - 1]);
    for (const MrdMesh& m : m_meshes)
        if (m.regulations.Match(codes.data(), nodes.data(), static_cast<int>(codes.size()))) return 1;
    return 0;
}
