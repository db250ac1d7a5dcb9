// The road network object: its two data sources, which one answers, and the settings.
#include "RoadNetwork.h"

namespace {

struct KindNumber {
    int kind;
    MeshDataKind dataKind;
};

// The kind numbers the engine gives with a folder; its 18 is the walker network.
constexpr KindNumber kKindNumbers[] = {
    { 17, MeshDataKind::Network10000 },
    { 18, MeshDataKind::Pedestrian },
    { 33, MeshDataKind::BaseMap },
    { 34, MeshDataKind::BaseMap },
};

// dataKind is written only when the kind is listed; on false the caller's variable stays as it
// was.
bool DataKindOf(int kind, MeshDataKind& dataKind)
{
    for (const KindNumber& k : kKindNumbers)
        if (k.kind == kind) {
            dataKind = k.dataKind;
            return true;
        }
    return false;
}

int Flag(VariantBool value)
{
    // Only the exact true value counts: any other non-zero number gives 0.
    return value == kVariantTrue ? 1 : 0;
}

} // namespace

CRoadNetwork::CRoadNetwork()
{
    // The database starts with the same kind as m_activeKind, whose initializer has run by the
    // time this body does.
    m_database.SetDataKind(m_activeKind);
}

int CRoadNetwork::OpenMrdData(const CString& path, int kind)
{
    // Stored before the attempt, so that UseBaseNetwork can later reopen this source even if
    // opening fails now.
    m_basePath = path;
    m_baseKind = kind;
    return OpenSource(true);
}

int CRoadNetwork::OpenMrxData(const CString& path, int kind)
{
    m_walkPath = path;
    m_walkKind = kind;
    return OpenSource(false);
}

int CRoadNetwork::OpenSource(bool base)
{
    const CString& path = base ? m_basePath : m_walkPath;
    const int kind = base ? m_baseKind : m_walkKind;
    MeshDataKind dataKind;
    // An unlisted kind leaves before the generation, the grids or the database are touched.
    if (!DataKindOf(kind, dataKind)) return 1;
    // Counted before the attempt, so a failed opening also marks earlier reads as stale.
    ++m_dataGeneration;
    // The grids are keyed by mesh code alone, which does not tell one source from the other.
    m_linkGrids.clear();
    const bool opened = m_database.Open(path.str(), dataKind) != 0;
    // True when the source just opened is the answering one. With m_useBaseNetwork at 1, opening
    // the walker folder goes to the other branch and leaves meshes and match slots alone.
    if (opened && (m_useBaseNetwork != 0) == base) {
        // Slots and cached sets name meshes and links of one source.
        m_database.RemoveAllMeshes();
        m_areaLinkCache.clear();
        m_matchSlots.clear();
        m_activePath = path;
        m_activeKind = dataKind;
        m_activeSourceKind = kind;
    } else if (opened) {
        // The other source only checked its folder; the answering one answers again.
        m_database.Open(m_activePath.str(), m_activeKind);
    }
    // After a failure m_activeKind is unchanged, so the database is set to the kind that answered
    // before.
    m_database.SetDataKind(m_activeKind);
    if (!opened) return 1;
    m_areaLinks.clear();
    return 0;
}

int CRoadNetwork::UseBaseNetwork(VariantBool useBase)
{
    const int wanted = Flag(useBase);
    if (wanted == m_useBaseNetwork) return 0;
    // Must be set before the call below: OpenSource compares it with the source being opened to
    // decide whether that source takes over.
    m_useBaseNetwork = wanted;
    if (wanted)
        OpenMrdData(m_basePath, m_baseKind);
    else
        OpenMrxData(m_walkPath, m_walkKind);
    return 0;
}

int CRoadNetwork::SetMatchRadius(int metres)
{
    m_matchRadius = metres;
    return 0;
}

int CRoadNetwork::SetUsePrevLink(VariantBool on)
{
    m_usePrevLink = Flag(on);
    return 0;
}

int CRoadNetwork::SetPrevLinkRange(int metres)
{
    m_prevLinkRange = metres;
    return 0;
}

int CRoadNetwork::SetPrevLinkMargin(int metres)
{
    m_prevLinkMargin = metres;
    return 0;
}

int CRoadNetwork::SetWalkerFlag(int flag)
{
    m_walkerFlag = flag;
    return 0;
}

int CRoadNetwork::SetUseHighway(VariantBool on)
{
    m_useHighway = Flag(on);
    return 0;
}

int CRoadNetwork::GetUseHighway(VariantBool* on) const
{
    if (!on) return mapresult::kPointer;
    *on = m_useHighway == 1 ? kVariantTrue : kVariantFalse;
    return 0;
}

int CRoadNetwork::SetMeshLoadCallback(MeshLoadCallback callback)
{
    m_database.SetMeshLoadCallback(callback);
    return 0;
}

int CRoadNetwork::SetRouteResultFile(const CString& path)
{
    m_routeResultPath = path;
    return 0;
}

int CRoadNetwork::LoadMeshIndex(int code)
{
    // Codes are resolved in the answering source, whichever folder was opened last.
    return m_database.LoadMesh(m_activePath.str(), m_activeKind, code);
}

// mesh and link are written even on some failures, so callers may use them only after true. A link
// index counts as found only from 0 to the mesh's link count less one.
bool CRoadNetwork::FindMeshLink(int code, int linkNo, int& mesh, int& link)
{
    mesh = LoadMeshIndex(code);
    if (mesh < 0) return false;
    link = m_database.FindLink(mesh, linkNo);
    return link >= 0 && link < m_database.GetLinkCount(mesh);
}
