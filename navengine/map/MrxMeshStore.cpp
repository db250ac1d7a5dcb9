/*
 * Keeps loaded road meshes in memory and answers index-based queries about their links, nodes and
 * names. Open reads the management tables, from which come the mesh frames used to choose meshes
 * by place and the table that turns kind codes into road classes. LoadMesh is the way in for a
 * mesh: the area loaders end there too, and it works out the per-link answers before the mesh
 * joins m_meshes. The tables and the meshes live apart, so closing or changing the folder keeps
 * the meshes and only renews their road classes. The accessors go through GetMesh and give a fixed
 * fallback value for an unknown index.
 */
#include "MrxMeshStore.h"

#include "DecimalText.h"
#include "ItemAt.h"
#include "MapFileIo.h"
#include "MapFolders.h"

#include "codepage.h"

#include <algorithm>
#include <cstring>

namespace {

// Codes of the directional attributes: traffic direction and one-way (stairs up or down).
constexpr const char* kTrafficAttr = "bff@@@@";
constexpr const char* kOneWayAttr = "bfg@@@@";
// The header's 16-byte code field holds this many characters and a NUL. Frame codes and requested
// codes are cut to the same length, so that they can equal a code read from a file.
constexpr std::size_t kMaxCodeText = 15;

template <std::size_t N> std::string_view FieldText(const char (&field)[N])
{
    // strnlen stops at N, so a field filled to its last byte without a NUL is not read past its
    // end.
    return std::string_view(field, strnlen(field, N));
}

} // namespace

int CMrxMeshStore::Open(std::u16string_view folder, NetworkType type)
{
    if (m_open && folder == m_folder) return 1;
    // Runs before the arguments are checked, so a failed Open leaves the store closed even if
    // another folder was open before.
    Clear();
    const int t = static_cast<int>(type);
    if (folder.empty() || !IsValidNetworkType(type)) return 0;
    if (!m_meshFrames.Load(MrxMeshFrameTablePath(folder, t).c_str())) return 0;
    if (!m_linkKinds.Load(MrxLinkKindTablePath(folder, t).c_str())
        || !m_attrClasses.Load(MrxAttrClassTablePath(folder, t).c_str())) {
        // Drops the tables that did load, so a failure here does not leave mesh frames behind
        // without their companions.
        Clear();
        return 0;
    }
    for (const CCsvTable::Row& row : m_meshFrames.Rows()) {
        MrxMeshFrameRow frame;
        // A rejected row is left out of both vectors, which keeps m_frames and m_frameCodes
        // parallel: the same index means the same mesh in each. It also means that an index here
        // is not a row number of m_meshFrames.
        if (!ReadMeshFrameRow(row, frame)) continue;
        m_frames.push_back(frame.frame);
        m_frameCodes.push_back(WideToMb(frame.codeText, CP_ACP).substr(0, kMaxCodeText));
    }
    m_classes.Build(m_linkKinds);
    // Meshes outlive Clear, so those loaded earlier must take their classes from the new link-kind
    // table.
    for (MrxMesh& mesh : m_meshes)
        ClassifyLinks(mesh);
    m_open = true;
    m_folder = folder;
    return 1;
}

void CMrxMeshStore::Clear()
{
    m_linkKinds.RemoveAll();
    m_meshFrames.RemoveAll();
    m_attrClasses.RemoveAll();
    m_classes.Clear();
    m_frames.clear();
    m_frameCodes.clear();
    // m_classes is empty by now; looking the links up again keeps classes of the closed table from
    // staying in the meshes.
    for (MrxMesh& mesh : m_meshes)
        ClassifyLinks(mesh);
    m_open = false;
    m_folder.clear();
}

int CMrxMeshStore::FindLoaded(std::string_view codeText) const
{
    for (std::size_t i = 0; i < m_meshes.size(); ++i)
        if (m_meshes[i].codeText == codeText) return static_cast<int>(i);
    return -1;
}

bool CMrxMeshStore::ReadMeshFiles(
    std::u16string_view folder, NetworkType type, std::string_view codeText, MrxMesh& mesh) const
{
    // The first variant whose mesh file reads also gives the names.
    for (const MrxMeshFiles& files : MrxMeshFileVariants(folder, static_cast<int>(type), codeText)) {
        if (mesh.records.Load(files.mesh.c_str()) != 1) continue;
        // Once a mesh file has read, its names decide the result: if neither name file loads, the
        // read fails and later variants are not tried.
        return mesh.names.Load(files.names.c_str()) == 1 || mesh.names.Load(files.fallbackNames.c_str()) == 1;
    }
    return false;
}

// Sets only roadClass, so running it again after a table change keeps the directions and the
// exclusion flag worked out at load time. The resize keeps links index for index with the records.
void CMrxMeshStore::ClassifyLinks(MrxMesh& mesh) const
{
    const std::vector<MrxLinkRecord>& links = mesh.records.Links();
    mesh.links.resize(links.size());
    for (std::size_t i = 0; i < links.size(); ++i)
        mesh.links[i].roadClass = m_classes.Find(navmap::AnsiToWide(FieldText(links[i].kindCode)));
}

int CMrxMeshStore::LoadMesh(std::u16string_view folder, NetworkType type, std::string_view codeText)
{
    // Must come before the search and the comparison with the header: a 20-character request is
    // looked up, read and compared by its first 15 characters.
    codeText = codeText.substr(0, kMaxCodeText);
    const int loaded = FindLoaded(codeText);
    if (loaded >= 0) return loaded;
    if (!IsValidNetworkType(type)) return -1;
    MrxMesh mesh;
    if (m_callback) m_callback(1);
    const bool read = ReadMeshFiles(folder, type, codeText, mesh);
    // Called after a failed read as well, so each call with 1 is paired with a call with 2.
    if (m_callback) m_callback(2);
    mesh.codeText = FieldText(mesh.records.Header().meshCode);
    // A file that names another mesh would be read again on every later request.
    if (!read || mesh.codeText != codeText) return -1;
    // Sizes mesh.links, which the loop below then fills by index.
    ClassifyLinks(mesh);
    for (std::size_t i = 0; i < mesh.links.size(); ++i) {
        const MrxLinkRecord& link = mesh.records.Links()[i];
        MrxLinkInfo& info = mesh.links[i];
        info.oneWay = mesh.records.GetAttrDirection(link.id, kOneWayAttr);
        info.trafficRule = mesh.records.GetAttrDirection(link.id, kTrafficAttr);
        info.matchExcluded = IsMatchExcludedKind(FieldText(link.kindCode));
    }
    // Added only when complete, so a failed load leaves no partial mesh. Growing the vector may
    // move the meshes: a pointer from GetMesh must not be kept across a load.
    m_meshes.push_back(std::move(mesh));
    return static_cast<int>(m_meshes.size() - 1);
}

int CMrxMeshStore::LoadMeshByWideText(
    std::u16string_view folder, NetworkType type, std::u16string_view codeText)
{
    // The same conversion as Open uses for the frame codes, so both give the same text for one
    // code.
    return LoadMesh(folder, type, WideToMb(codeText, CP_ACP));
}

// The rows are indexes into m_frames, and so into m_frameCodes. Results of the single loads are
// ignored: a mesh that fails does not stop the ones after it.
void CMrxMeshStore::LoadRows(
    std::u16string_view folder, NetworkType type, const std::vector<std::size_t>& rows)
{
    // Codes first: a load calls back, and the callback may open another folder.
    std::vector<std::string> codes;
    codes.reserve(rows.size());
    for (std::size_t row : rows)
        codes.push_back(m_frameCodes[row]);
    for (const std::string& code : codes)
        LoadMesh(folder, type, code);
}

int CMrxMeshStore::LoadMeshesAround(
    std::u16string_view folder, NetworkType type, int lat, int lon, double radius)
{
    // The frames searched are those of the last successful Open, while folder and type only say
    // where the mesh files are read. The result is 1 even if no mesh loads.
    LoadRows(folder, type, SelectMeshesAround(lat, lon, radius, m_frames));
    return 1;
}

int CMrxMeshStore::LoadMeshesInRect(
    std::u16string_view folder, NetworkType type, int north, int south, int east, int west)
{
    LoadRows(folder, type, SelectMeshesInRect(north, south, east, west, m_frames));
    return 1;
}

void CMrxMeshStore::KeepMeshesAround(const double* lats, const double* lons, const int* radii, int count)
{
    std::erase_if(m_meshes, [&](const MrxMesh& mesh) {
        const MrxHeader& h = mesh.records.Header();
        // The rectangle comes from the mesh's own header rather than from m_frames, so this also
        // works after Clear.
        return !KeepMesh({ 0, h.west, h.east, h.south, h.north }, lats, lons, radii, count);
    });
}

const MrxMesh* CMrxMeshStore::GetMesh(int mesh) const
{
    return navmap::ItemAt(m_meshes, mesh);
}

const MrxLinkRecord* CMrxMeshStore::Link(int mesh, int link) const
{
    const MrxMesh* m = GetMesh(mesh);
    return m ? navmap::ItemAt(m->records.Links(), link) : nullptr;
}

const MrxLinkInfo* CMrxMeshStore::Info(int mesh, int link) const
{
    const MrxMesh* m = GetMesh(mesh);
    return m ? navmap::ItemAt(m->links, link) : nullptr;
}

const MrxShapePoint* CMrxMeshStore::Point(int mesh, int link, int k) const
{
    const MrxLinkRecord* l = Link(mesh, link);
    return l ? navmap::ItemAt(l->points, k) : nullptr;
}

const MrxNodeRecord* CMrxMeshStore::Node(int mesh, int node) const
{
    const MrxMesh* m = GetMesh(mesh);
    return m ? navmap::ItemAt(m->records.Nodes(), node) : nullptr;
}

bool CMrxMeshStore::GetMeshRect(int mesh, double* west, double* east, double* south, double* north) const
{
    const MrxMesh* m = GetMesh(mesh);
    if (!m) return false;
    const MrxHeader& h = m->records.Header();
    // Each output may be null when the caller does not need it; for an unknown mesh none is
    // written.
    if (west) *west = MapUnitsToDegrees(h.west);
    if (east) *east = MapUnitsToDegrees(h.east);
    if (south) *south = MapUnitsToDegrees(h.south);
    if (north) *north = MapUnitsToDegrees(h.north);
    return true;
}

int CMrxMeshStore::GetMeshCode(int mesh) const
{
    const MrxMesh* m = GetMesh(mesh);
    return m ? ParseDecimal(m->codeText) : -1;
}

int CMrxMeshStore::GetLinkCount(int mesh) const
{
    const MrxMesh* m = GetMesh(mesh);
    return m ? static_cast<int>(m->records.Links().size()) : -1;
}

int CMrxMeshStore::GetLinkId(int mesh, int link) const
{
    const MrxLinkRecord* l = Link(mesh, link);
    return l ? l->id : -1;
}

int CMrxMeshStore::FindLink(int mesh, int linkId) const
{
    const MrxMesh* m = GetMesh(mesh);
    return m ? m->records.FindLink(linkId) : -1;
}

int CMrxMeshStore::GetLinkStartNode(int mesh, int link) const
{
    const MrxLinkRecord* l = Link(mesh, link);
    return l ? l->startNode : -1;
}

int CMrxMeshStore::GetLinkEndNode(int mesh, int link) const
{
    const MrxLinkRecord* l = Link(mesh, link);
    return l ? l->endNode : -1;
}

int CMrxMeshStore::GetLinkPointCount(int mesh, int link) const
{
    const MrxLinkRecord* l = Link(mesh, link);
    return l ? static_cast<int>(l->points.size()) : -1;
}

double CMrxMeshStore::GetLinkPointLatitude(int mesh, int link, int k) const
{
    const MrxShapePoint* p = Point(mesh, link, k);
    // 0.0 is also a real coordinate, so a caller must take the valid range of k from
    // GetLinkPointCount.
    return p ? MapUnitsToDegrees(p->lat) : 0.0;
}

double CMrxMeshStore::GetLinkPointLongitude(int mesh, int link, int k) const
{
    const MrxShapePoint* p = Point(mesh, link, k);
    return p ? MapUnitsToDegrees(p->lon) : 0.0;
}

int CMrxMeshStore::IsLinkMatchExcluded(int mesh, int link) const
{
    const MrxLinkInfo* info = Info(mesh, link);
    return info && info->matchExcluded ? 1 : 0;
}

int CMrxMeshStore::GetLinkRoadClass(int mesh, int link) const
{
    const MrxLinkInfo* info = Info(mesh, link);
    return info ? info->roadClass : roadclass::kNone;
}

int CMrxMeshStore::GetLinkOneWay(int mesh, int link) const
{
    const MrxLinkInfo* info = Info(mesh, link);
    // 0 stands both for an unknown link and for one without a single direction.
    return info ? info->oneWay : 0;
}

int CMrxMeshStore::GetLinkTrafficRule(int mesh, int link) const
{
    const MrxLinkInfo* info = Info(mesh, link);
    return info ? info->trafficRule : 0;
}

int CMrxMeshStore::FindNode(int mesh, int nodeId) const
{
    const MrxMesh* m = GetMesh(mesh);
    return m ? m->records.FindNode(nodeId) : -1;
}

int CMrxMeshStore::GetNodeLinkCount(int mesh, int node) const
{
    const MrxNodeRecord* n = Node(mesh, node);
    // 0 instead of the -1 of the link counts: an unknown node simply has no links to go through.
    return n ? static_cast<int>(n->links.size()) : 0;
}

int CMrxMeshStore::GetNodeLink(int mesh, int node, int k) const
{
    const MrxNodeRecord* n = Node(mesh, node);
    const std::int32_t* link = n ? navmap::ItemAt(n->links, k) : nullptr;
    return link ? *link : -1;
}

int CMrxMeshStore::GetNodeNeighbourMesh(int mesh, int node) const
{
    const MrxNodeRecord* n = Node(mesh, node);
    return n ? ParseDecimal(FieldText(n->neighbourMesh)) : 0;
}

int CMrxMeshStore::GetNodeNeighbourNode(int mesh, int node) const
{
    const MrxNodeRecord* n = Node(mesh, node);
    return n ? n->neighbourNode : 0;
}

std::u16string CMrxMeshStore::GetLinkName(int mesh, int link) const
{
    const MrxLinkRecord* l = Link(mesh, link);
    if (!l || IsUnnamedRoadClass(GetLinkRoadClass(mesh, link))) return {};
    // Indexing without a check is fine here, because Link has already found this mesh.
    const MrxMesh& m = m_meshes[static_cast<std::size_t>(mesh)];
    const std::u16string key = m.records.GetLinkName(l->id);
    if (key.empty()) return {};
    for (const CCsvTable::Row& row : m.names.Rows())
        if (!row.empty() && row[0] == key) return row.size() > 8 ? row[8] : std::u16string();
    return {};
}
