// The road networks' store: ".mrx" meshes of one network folder (types 0, 1 and 2) read on
// first use, with the folder's management tables, and the answers to the mesh queries.
#pragma once

#include "CsvTable.h"
#include "MeshCode.h"
#include "MeshDataKind.h"
#include "MeshQueries.h"
#include "MrxRecords.h"
#include "RoadClass.h"

#include <string>
#include <string_view>
#include <vector>

// What the accessors need of one network link, worked out when its mesh loads (the class
// again whenever the store's link-kind table changes).
struct MrxLinkInfo {
    int roadClass;
    int oneWay; // 0, 1 or 2
    int trafficRule; // 0, 1 or 2
    bool matchExcluded;
};

// One loaded network mesh: its records and its name table.
struct MrxMesh {
    CMrxRecords records;
    CCsvTable names;
    std::string codeText; // the header's, up to its first NUL
    std::vector<MrxLinkInfo> links; // per link index
};

class CMrxMeshStore : public CMeshQueries {
public:
    // 1 when the folder is (now) open with the management tables of the type. The folder
    // that is open already gives 1 at once, whatever the type.
    int Open(std::u16string_view folder, NetworkType type);
    // Empties the management tables and closes; loaded meshes stay.
    void Clear();

    // The index of the loaded mesh with this code text (at most 15 characters are used),
    // reading its files under the folder when it is not loaded (the callback sees 1 and 2
    // around the read); -1 when its files cannot be read, the file names another mesh, or the
    // type is unknown (then without callback).
    int LoadMesh(std::u16string_view folder, NetworkType type, std::string_view codeText);
    int LoadMeshByWideText(std::u16string_view folder, NetworkType type, std::u16string_view codeText);
    // Load the meshes of the mesh-frame table around a point (map angle units, metres) or
    // meeting a rectangle; return 1.
    int LoadMeshesAround(std::u16string_view folder, NetworkType type, int lat, int lon, double radius);
    int LoadMeshesInRect(
        std::u16string_view folder, NetworkType type, int north, int south, int east, int west);
    // As the base map's: every mesh away from all keep points goes, later indexes move up.
    void KeepMeshesAround(const double* lats, const double* lons, const int* radii, int count);
    void RemoveAllMeshes() { m_meshes.clear(); }
    void SetMeshLoadCallback(MeshLoadCallback callback) { m_callback = callback; }

    bool IsOpen() const { return m_open; }
    const std::u16string& GetFolder() const { return m_folder; }
    const CCsvTable& GetLinkKindTable() const { return m_linkKinds; }
    const MrxMesh* GetMesh(int mesh) const;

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
    int IsLinkMatchExcluded(int mesh, int link) const override;
    int GetLinkRoadClass(int mesh, int link) const override;
    int GetLinkOneWay(int mesh, int link) const override;
    int GetLinkTrafficRule(int mesh, int link) const override;
    int GetLinkAttribute(int, int) const override { return -1; }
    int HasLinkAttributeKeys(int, int) const override { return 0; }
    int FindNode(int mesh, int nodeId) const override;
    int GetNodeLinkCount(int mesh, int node) const override;
    int GetNodeLink(int mesh, int node, int k) const override;
    int GetNodeNeighbourMesh(int mesh, int node) const override;
    int GetNodeNeighbourNode(int mesh, int node) const override;
    int GetNodeNameCount(int) const override { return 0; }
    int CheckRouteRegulation(const int*, const int*, int) const override { return 0; }
    bool MayEndRegulation(int, int) const override { return false; }
    std::u16string GetLinkName(int mesh, int link) const override;
    std::u16string GetNodeName(int, int) const override { return {}; }

private:
    const MrxLinkRecord* Link(int mesh, int link) const;
    const MrxLinkInfo* Info(int mesh, int link) const;
    const MrxShapePoint* Point(int mesh, int link, int k) const;
    const MrxNodeRecord* Node(int mesh, int node) const;
    int FindLoaded(std::string_view codeText) const;
    bool ReadMeshFiles(
        std::u16string_view folder, NetworkType type, std::string_view codeText, MrxMesh& mesh) const;
    void ClassifyLinks(MrxMesh& mesh) const;
    void LoadRows(std::u16string_view folder, NetworkType type, const std::vector<std::size_t>& rows);

    CCsvTable m_linkKinds;
    CCsvTable m_meshFrames;
    CCsvTable m_attrClasses;
    CLinkKindClasses m_classes; // of m_linkKinds
    // The rows of m_meshFrames that have every field needed: frames and code texts.
    std::vector<MeshFrame> m_frames;
    std::vector<std::string> m_frameCodes;
    std::vector<MrxMesh> m_meshes;
    bool m_open = false;
    std::u16string m_folder;
    MeshLoadCallback m_callback = nullptr;
};
