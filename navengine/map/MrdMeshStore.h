// The base road map's store: ".mrd" meshes read on first use from a base-map folder, with
// the folder's link attribute, bridge and tunnel and crossing masters, and the answers to
// the mesh queries from them.
#pragma once

#include "AttrNameTable.h"
#include "CrossingNameTable.h"
#include "MeshCode.h"
#include "MeshQueries.h"
#include "MrdRecords.h"
#include "NodeRegulationTable.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// One loaded base-map mesh: its records and node regulations, and what the accessors need
// of them worked out once.
struct MrdMesh {
    CMrdRecords records;
    CNodeRegulationTable regulations;
    int code = 0; // of its first mesh record
    int west = 0; // the frame's south-west corner, map angle units (0 for a code out of range)
    int south = 0;
    // Per link record: the shape points that the records from it on hold for it; a link
    // whose continuation records are missing or belong to another link stops there.
    std::vector<int> pointCounts;
};

class CMrdMeshStore : public CMeshQueries {
public:
    // 1 when the folder is (now) open: a base-map folder with at least one mesh file. The
    // folder that is open already gives 1 at once. Masters that cannot be read stay empty.
    int Open(std::u16string_view folder);
    // Empties the masters and the mesh index, closes; loaded meshes stay.
    void Clear();

    // The index of the loaded mesh, reading its files under the folder when it is not
    // loaded (the callback sees 1 and 2 around the read); -1 when a file cannot be read or
    // the mesh file names no mesh or another one.
    int LoadMesh(std::u16string_view folder, int code);
    int LoadMeshByText(std::u16string_view folder, const char* codeText);
    // Load the meshes of the index around a point (map angle units, metres) or meeting a
    // rectangle; return 1.
    int LoadMeshesAround(std::u16string_view folder, int lat, int lon, double radius);
    int LoadMeshesInRect(std::u16string_view folder, int north, int south, int east, int west);
    // Releases every mesh that none of the keep points (degrees) lies in or has within its
    // radius (metres); with count 0 every mesh. Later indexes move up.
    void KeepMeshesAround(const double* lats, const double* lons, const int* radii, int count);
    void RemoveAllMeshes();
    void SetMeshLoadCallback(MeshLoadCallback callback) { m_callback = callback; }

    // MeshCodeToRect of wide decimal text, in map angle units.
    static int GetMeshFrameByText(std::u16string_view codeText, int* west, int* east, int* south, int* north);

    bool IsOpen() const { return m_open; }
    int GetLayout() const { return m_layout; }
    const std::u16string& GetFolder() const { return m_folder; }
    const std::vector<MeshFrame>& GetMeshIndex() const { return m_index; }
    const MrdMesh* GetMesh(int mesh) const;

    int GetMeshCount() const override { return static_cast<int>(m_meshes.size()); }
    bool GetMeshRect(int mesh, double* west, double* east, double* south, double* north) const override;
    int GetMeshCode(int mesh) const override;
    int GetLinkCount(int mesh) const override;
    int GetLinkId(int mesh, int link) const override;
    int FindLink(int mesh, int linkId) const override;
    int GetLinkStartNode(int mesh, int link) const override;
    int GetLinkEndNode(int mesh, int link) const override;
    int GetLinkPointCount(int mesh, int link) const override;
    double GetLinkPointLatitude(int mesh, int link, int k) const override;
    double GetLinkPointLongitude(int mesh, int link, int k) const override;
    int IsLinkMatchExcluded(int, int) const override { return 0; }
    int GetLinkRoadClass(int mesh, int link) const override;
    int GetLinkOneWay(int, int) const override { return 0; }
    int GetLinkTrafficRule(int mesh, int link) const override;
    int GetLinkAttribute(int mesh, int link) const override;
    int HasLinkAttributeKeys(int mesh, int link) const override;
    int FindNode(int mesh, int nodeId) const override;
    int GetNodeLinkCount(int mesh, int node) const override;
    int GetNodeLink(int mesh, int node, int k) const override;
    int GetNodeNeighbourMesh(int mesh, int node) const override;
    int GetNodeNeighbourNode(int mesh, int node) const override;
    int GetNodeNameCount(int mesh) const override;
    int CheckRouteRegulation(const int* meshCodes, const int* nodeNumbers, int count) const override;
    bool MayEndRegulation(int meshCode, int nodeNumber) const override;
    std::u16string GetLinkName(int mesh, int link) const override;
    std::u16string GetNodeName(int mesh, int node) const override;

private:
    const MrdLinkRecord* Link(int mesh, int link) const;
    const MrdNodeRecord* Node(int mesh, int node) const;
    const MrdShapePoint* Point(int mesh, int link, int k) const;
    int FindLoaded(int code) const;
    void IndexLoaded();
    void LoadIndexed(std::u16string_view folder, const std::vector<std::size_t>& selected);
    void IndexRegulationEnds();

    CAttrNameTable m_attrNames;
    CAttrNameTable m_bridgeNames;
    CCrossingNameTable m_crossingNames;
    std::vector<MrdMesh> m_meshes;
    std::unordered_map<int, int> m_loaded; // mesh code to index in m_meshes
    // Where the loaded meshes' turn regulations end, as sorted pair keys.
    std::vector<std::uint64_t> m_regulationEnds;
    std::vector<MeshFrame> m_index;
    int m_layout = 0;
    bool m_open = false;
    std::u16string m_folder;
    MeshLoadCallback m_callback = nullptr;
};
