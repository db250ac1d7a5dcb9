// Records of a ".mrd" base-map mesh file: 256-byte fixed-width text records, sorted into
// six tables by key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

struct MrdMeshRecord {
    int kind;
    int meshCode;
};

struct MrdNodeNameRecord {
    int kind;
    std::int16_t node;
    std::int16_t subNumber;
    int nameLength; // characters of 2 bytes
    char name[20];
};

struct MrdLinkAttrRecord {
    int kind;
    std::int16_t key1;
    std::int16_t key2;
    std::int16_t subKey;
    std::int16_t value;
};

struct MrdNameGroup {
    int nameLength; // characters of 2 bytes; 0 for a group of code "06"
    char name[20];
};

struct MrdLinkNameRecord {
    int kind;
    std::int16_t key1;
    std::int16_t key2;
    std::int16_t subKey;
    std::int16_t groupCount;
    MrdNameGroup groups[3];
};

struct MrdNodeRecord {
    static constexpr int kMaxLinks = 8;
    int kind;
    int node;
    int neighbourMesh;
    int neighbourNode;
    int linkCount; // adjacent nodes, at most kMaxLinks
    int adjacent[kMaxLinks];
};

struct MrdShapePoint {
    std::int16_t east; // 0 .. 10000 from the mesh's south-west corner
    std::int16_t north;
};

struct MrdLinkRecord {
    static constexpr int kPointsPerRecord = 21;
    int kind;
    int startNode;
    int endNode;
    std::int16_t sequence; // 1 for a link's first record
    char roadKind;
    char regulation;
    std::int16_t key1;
    std::int16_t key2;
    int pointCount; // of the whole link
    MrdShapePoint points[kPointsPerRecord];
};

class CMrdRecords {
public:
    static constexpr std::size_t kRecordSize = 256;

    // Adds the records of a file (device path); a short last record is ignored. 1 when the
    // file was read, 0 when it could not be (the tables are then unchanged).
    int Load(const char16_t* path);
    void LoadBytes(std::string_view bytes);

    // Index of the node in the node table (numbers compared unsigned), or -1.
    int FindNode(int node) const;

    const std::vector<MrdMeshRecord>& Meshes() const { return m_meshes; }
    const std::vector<MrdNodeNameRecord>& NodeNames() const { return m_nodeNames; }
    const std::vector<MrdLinkAttrRecord>& LinkAttrs() const { return m_linkAttrs; }
    const std::vector<MrdLinkNameRecord>& LinkNames() const { return m_linkNames; }
    const std::vector<MrdNodeRecord>& Nodes() const { return m_nodes; }
    const std::vector<MrdLinkRecord>& Links() const { return m_links; }

private:
    std::vector<MrdMeshRecord> m_meshes;
    std::vector<MrdNodeNameRecord> m_nodeNames;
    std::vector<MrdLinkAttrRecord> m_linkAttrs;
    std::vector<MrdLinkNameRecord> m_linkNames;
    std::vector<MrdNodeRecord> m_nodes;
    std::vector<MrdLinkRecord> m_links;
};
