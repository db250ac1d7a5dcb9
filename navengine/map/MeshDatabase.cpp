#include "MeshDatabase.h"

#include "MeshCode.h"
#include "RoadClass.h"

#include <string>

namespace {

struct NetworkKind {
    MeshDataKind kind;
    NetworkType type;
};

// The one place that ties a data kind to a network type. A network kind added here is routed to
// the network store by all the functions below, since they ask NetworkTypeOf.
constexpr NetworkKind kNetworkKinds[] = {
    { MeshDataKind::Network10000, NetworkType::Map10000 },
    { MeshDataKind::Network25000, NetworkType::Map25000 },
    { MeshDataKind::Pedestrian, NetworkType::Pedestrian },
};

// The answers while no known data kind is active.
class CNoMeshQueries final : public CMeshQueries {
public:
    int GetMeshCount() const override { return 0; }
    // The outputs are left as they were, so a caller must initialise them or check the result.
    bool GetMeshRect(int, double*, double*, double*, double*) const override { return false; }
    int GetMeshCode(int) const override { return -1; }
    int GetLinkCount(int) const override { return -1; }
    int GetLinkId(int, int) const override { return -1; }
    int FindLink(int, int) const override { return -1; }
    int GetLinkStartNode(int, int) const override { return -1; }
    int GetLinkEndNode(int, int) const override { return -1; }
    int GetLinkPointCount(int, int) const override { return -1; }
    double GetLinkPointLatitude(int, int, int) const override { return 0.0; }
    double GetLinkPointLongitude(int, int, int) const override { return 0.0; }
    int IsLinkMatchExcluded(int, int) const override { return 0; }
    int GetLinkRoadClass(int, int) const override { return roadclass::kNone; }
    int GetLinkOneWay(int, int) const override { return 0; }
    int GetLinkTrafficRule(int, int) const override { return 0; }
    int GetLinkAttribute(int, int) const override { return -1; }
    int HasLinkAttributeKeys(int, int) const override { return 0; }
    int FindNode(int, int) const override { return -1; }
    int GetNodeLinkCount(int, int) const override { return 0; }
    int GetNodeLink(int, int, int) const override { return -1; }
    int GetNodeNeighbourMesh(int, int) const override { return 0; }
    int GetNodeNeighbourNode(int, int) const override { return 0; }
    int GetNodeNameCount(int) const override { return 0; }
    int CheckRouteRegulation(const int*, const int*, int) const override { return 0; }
    bool MayEndRegulation(int, int) const override { return false; }
    std::u16string GetLinkName(int, int) const override { return {}; }
    std::u16string GetNodeName(int, int) const override { return {}; }
};

// It has no data of its own, so all databases can share this one object.
const CNoMeshQueries kNoMeshQueries;

} // namespace

// On false, type is not written. Callers below declare it uninitialised and may read it only after
// a true result.
bool NetworkTypeOf(MeshDataKind kind, NetworkType& type)
{
    for (const NetworkKind& entry : kNetworkKinds)
        if (entry.kind == kind) {
            type = entry.type;
            return true;
        }
    return false;
}

// Kind 0 matches no enumerator. m_active is never null, so the queries in the header can call
// through it without a check, even before a kind is set.
CMeshDatabase::CMeshDatabase()
    : m_dataKind(static_cast<MeshDataKind>(0))
    , m_active(&kNoMeshQueries)
{
}

// Only selects who answers; it opens and loads nothing. m_dataKind keeps even an unknown kind,
// while the queries then give the fixed values.
void CMeshDatabase::SetDataKind(MeshDataKind kind)
{
    m_dataKind = kind;
    NetworkType type;
    // The type itself is not used here: all three network kinds share the one network store.
    if (NetworkTypeOf(kind, type))
        m_active = &m_networks;
    else if (kind == MeshDataKind::BaseMap)
        m_active = &m_baseMap;
    else
        m_active = &kNoMeshQueries;
}

int CMeshDatabase::Open(std::u16string_view folder, MeshDataKind kind)
{
    NetworkType type;
    int opened = 0;
    if (NetworkTypeOf(kind, type))
        opened = m_networks.Open(folder, type);
    else if (kind == MeshDataKind::BaseMap)
        opened = m_baseMap.Open(folder);
    // After a failed open or an unknown kind, the previous kind stays active and goes on answering
    // queries.
    if (opened) SetDataKind(kind);
    return opened;
}

// Failure is -1 rather than 0 because the result is a mesh index, and 0 is a valid one.
int CMeshDatabase::LoadMeshByText(std::u16string_view folder, MeshDataKind kind, const char* codeText)
{
    NetworkType type;
    // A null text becomes an empty one for the network store; the base map store receives the
    // pointer unchanged.
    if (NetworkTypeOf(kind, type)) return m_networks.LoadMesh(folder, type, codeText ? codeText : "");
    if (kind == MeshDataKind::BaseMap) return m_baseMap.LoadMeshByText(folder, codeText);
    return -1;
}

int CMeshDatabase::LoadMesh(std::u16string_view folder, MeshDataKind kind, int code)
{
    // The base map is keyed by number: no text on this path, which every road query takes.
    if (kind == MeshDataKind::BaseMap) return m_baseMap.LoadMesh(folder, code);
    // The temporary string lives until the whole call has returned, so the pointer stays valid
    // throughout the load. An unknown kind also comes this way and gets -1.
    return LoadMeshByText(folder, kind, std::to_string(code).c_str());
}

int CMeshDatabase::LoadMeshesAround(
    std::u16string_view folder, MeshDataKind kind, int lat, int lon, double radius)
{
    NetworkType type;
    if (NetworkTypeOf(kind, type)) return m_networks.LoadMeshesAround(folder, type, lat, lon, radius);
    if (kind == MeshDataKind::BaseMap) return m_baseMap.LoadMeshesAround(folder, lat, lon, radius);
    return 0;
}

// The argument types pick the overload: 35.5 means degrees and becomes 127800000, but an int 35
// would be taken as 35 map units. Mixing an int with a double for the two coordinates is ambiguous
// and does not compile.
int CMeshDatabase::LoadMeshesAround(
    std::u16string_view folder, MeshDataKind kind, double lat, double lon, double radius)
{
    return LoadMeshesAround(folder, kind, DegreesToMapUnits(lat), DegreesToMapUnits(lon), radius);
}

int CMeshDatabase::LoadMeshesInRect(
    std::u16string_view folder, MeshDataKind kind, int north, int south, int east, int west)
{
    NetworkType type;
    if (NetworkTypeOf(kind, type)) return m_networks.LoadMeshesInRect(folder, type, north, south, east, west);
    if (kind == MeshDataKind::BaseMap) return m_baseMap.LoadMeshesInRect(folder, north, south, east, west);
    return 0;
}

// Each bound is converted on its own, so a value beyond the 32-bit range is clamped without
// disturbing the others.
int CMeshDatabase::LoadMeshesInRect(
    std::u16string_view folder, MeshDataKind kind, double north, double south, double east, double west)
{
    return LoadMeshesInRect(folder, kind, DegreesToMapUnits(north), DegreesToMapUnits(south),
        DegreesToMapUnits(east), DegreesToMapUnits(west));
}

void CMeshDatabase::SetMeshLoadCallback(MeshLoadCallback callback)
{
    m_networks.SetMeshLoadCallback(callback);
    m_baseMap.SetMeshLoadCallback(callback);
}

// The active kind is unchanged, so queries still go to the same store afterwards.
void CMeshDatabase::RemoveAllMeshes()
{
    m_networks.RemoveAllMeshes();
    m_baseMap.RemoveAllMeshes();
}

// Both stores get the same points, so meshes of the inactive one are judged by them too.
void CMeshDatabase::KeepMeshesAround(const double* lats, const double* lons, const int* radii, int count)
{
    m_networks.KeepMeshesAround(lats, lons, radii, count);
    m_baseMap.KeepMeshesAround(lats, lons, radii, count);
}
