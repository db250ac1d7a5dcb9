// The map data behind the road network: the store of the road networks (".mrx" meshes) and
// the store of the base road map (".mrd" meshes). The active data kind decides which store
// answers the mesh queries; loading names its data kind; the load callback, releasing and
// keeping go to both stores. Both may be open at once. No locks: the owner calls from one
// thread at a time.
#pragma once

#include "MeshDataKind.h"
#include "MeshQueries.h"
#include "MrdMeshStore.h"
#include "MrxMeshStore.h"

#include <string>
#include <string_view>

class CMeshDatabase {
public:
    // Both stores closed and empty; no data kind answers until the owner sets one.
    CMeshDatabase();
    CMeshDatabase(const CMeshDatabase&) = delete;
    CMeshDatabase& operator=(const CMeshDatabase&) = delete;

    MeshDataKind GetDataKind() const { return m_dataKind; }
    // The owner's starting kind; afterwards only a successful Open changes it.
    void SetDataKind(MeshDataKind kind);

    // Opens the store of the kind on the folder; a result not 0 makes the kind the active
    // one. Returns the store's result, 0 for an unknown kind.
    int Open(std::u16string_view folder, MeshDataKind kind);

    // The index of the loaded mesh in the kind's store, loading it when needed; -1 when it
    // cannot be loaded or for an unknown kind. The code as narrow decimal text or a number.
    int LoadMeshByText(std::u16string_view folder, MeshDataKind kind, const char* codeText);
    int LoadMesh(std::u16string_view folder, MeshDataKind kind, int code);
    // Load the meshes around a point (radius in metres) or meeting a rectangle, in map angle
    // units or in degrees (× 3,600,000, truncated towards zero). 1, or 0 for an unknown kind.
    int LoadMeshesAround(std::u16string_view folder, MeshDataKind kind, int lat, int lon, double radius);
    int LoadMeshesAround(
        std::u16string_view folder, MeshDataKind kind, double lat, double lon, double radius);
    int LoadMeshesInRect(
        std::u16string_view folder, MeshDataKind kind, int north, int south, int east, int west);
    int LoadMeshesInRect(
        std::u16string_view folder, MeshDataKind kind, double north, double south, double east, double west);

    // On both stores, the network store first.
    void SetMeshLoadCallback(MeshLoadCallback callback);
    void RemoveAllMeshes();
    // Latitudes and longitudes in degrees, radii in metres.
    void KeepMeshesAround(const double* lats, const double* lons, const int* radii, int count);

    // The store that answers the queries: that of the active kind, or one that gives the
    // fixed "no data" values.
    const CMeshQueries& Queries() const { return *m_active; }

    // The queries on the active kind (see MeshQueries.h).
    int GetMeshCount() const { return m_active->GetMeshCount(); }
    void GetMeshRect(int mesh, double* west, double* east, double* south, double* north) const
    {
        m_active->GetMeshRect(mesh, west, east, south, north);
    }
    int GetMeshCode(int mesh) const { return m_active->GetMeshCode(mesh); }
    int GetLinkCount(int mesh) const { return m_active->GetLinkCount(mesh); }
    int GetLinkId(int mesh, int link) const { return m_active->GetLinkId(mesh, link); }
    int FindLink(int mesh, int linkId) const { return m_active->FindLink(mesh, linkId); }
    int GetLinkStartNode(int mesh, int link) const { return m_active->GetLinkStartNode(mesh, link); }
    int GetLinkEndNode(int mesh, int link) const { return m_active->GetLinkEndNode(mesh, link); }
    int GetLinkPointCount(int mesh, int link) const { return m_active->GetLinkPointCount(mesh, link); }
    double GetLinkPointLatitude(int mesh, int link, int k) const
    {
        return m_active->GetLinkPointLatitude(mesh, link, k);
    }
    double GetLinkPointLongitude(int mesh, int link, int k) const
    {
        return m_active->GetLinkPointLongitude(mesh, link, k);
    }
    int IsLinkMatchExcluded(int mesh, int link) const { return m_active->IsLinkMatchExcluded(mesh, link); }
    int GetLinkRoadClass(int mesh, int link) const { return m_active->GetLinkRoadClass(mesh, link); }
    int GetLinkOneWay(int mesh, int link) const { return m_active->GetLinkOneWay(mesh, link); }
    int GetLinkTrafficRule(int mesh, int link) const { return m_active->GetLinkTrafficRule(mesh, link); }
    int GetLinkAttribute(int mesh, int link) const { return m_active->GetLinkAttribute(mesh, link); }
    int FindNode(int mesh, int nodeId) const { return m_active->FindNode(mesh, nodeId); }
    int GetNodeLinkCount(int mesh, int node) const { return m_active->GetNodeLinkCount(mesh, node); }
    int GetNodeLink(int mesh, int node, int k) const { return m_active->GetNodeLink(mesh, node, k); }
    int GetNodeNeighbourMesh(int mesh, int node) const { return m_active->GetNodeNeighbourMesh(mesh, node); }
    int GetNodeNeighbourNode(int mesh, int node) const { return m_active->GetNodeNeighbourNode(mesh, node); }
    int HasLinkAttributeKeys(int mesh, int link) const { return m_active->HasLinkAttributeKeys(mesh, link); }
    int GetNodeNameCount(int mesh) const { return m_active->GetNodeNameCount(mesh); }
    int CheckRouteRegulation(const int* meshCodes, const int* nodeNumbers, int count) const
    {
        return m_active->CheckRouteRegulation(meshCodes, nodeNumbers, count);
    }
    bool MayEndRegulation(int meshCode, int nodeNumber) const
    {
        return m_active->MayEndRegulation(meshCode, nodeNumber);
    }
    std::u16string GetLinkName(int mesh, int link) const { return m_active->GetLinkName(mesh, link); }
    std::u16string GetNodeName(int mesh, int node) const { return m_active->GetNodeName(mesh, node); }

    CMrxMeshStore& NetworkStore() { return m_networks; }
    CMrdMeshStore& BaseMapStore() { return m_baseMap; }
    const CMrxMeshStore& NetworkStore() const { return m_networks; }
    const CMrdMeshStore& BaseMapStore() const { return m_baseMap; }

private:
    CMrxMeshStore m_networks;
    CMrdMeshStore m_baseMap;
    MeshDataKind m_dataKind;
    const CMeshQueries* m_active;
};
