// Records of a ".mrx" road-network mesh file: a little-endian 256-byte header, then node,
// link and attribute sections whose counts the header gives. Each table is kept sorted by
// identifier; every link lists the attribute records that name it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The header as laid out in the file. Fields named kept* are read and kept, never used.
struct MrxHeader {
    char keptText0[8];
    std::int16_t kept8;
    std::int16_t kept10;
    std::int32_t kept12;
    char meshCode[16]; // decimal text
    std::int32_t west; // 1/3,600,000 degree
    std::int32_t east;
    std::int32_t south;
    std::int32_t north;
    char keptText48[16];
    char keptText64[16];
    char keptText80[48];
    std::int32_t kept128;
    std::int32_t nodeCount;
    std::int32_t kept136;
    std::int32_t linkCount;
    std::int32_t kept144;
    std::int32_t attrCount;
    std::uint8_t kept152[104];
};
static_assert(sizeof(MrxHeader) == 256, "the header is read as laid out in the file");

struct MrxShapePoint {
    std::int32_t lon; // 1/3,600,000 degree
    std::int32_t lat;
    std::int32_t kept;
};

struct MrxNodeRecord {
    std::int16_t kept0;
    std::int32_t id;
    char kindCode[8];
    char keptText14[8];
    char keptText22[16];
    char keptText38[12];
    char neighbourMesh[8]; // decimal text; where a node on the mesh border continues
    std::int32_t neighbourNode;
    std::int16_t linkCount;
    std::vector<std::int32_t> links;
    std::int16_t keptEnd;
};

struct MrxLinkRecord {
    std::int16_t kept0;
    std::int32_t id;
    char kindCode[8]; // seven characters and NUL
    char keptText14[8];
    char keptText22[16];
    std::int32_t kept38;
    std::int32_t startNode;
    std::int32_t endNode;
    std::int16_t kept50;
    std::int16_t kept52;
    std::int32_t pointCount;
    std::vector<MrxShapePoint> points;
    std::vector<std::int32_t> attrs; // identifiers of the attribute records naming the link
};

struct MrxAttrItem {
    std::int32_t link;
    std::int16_t direction; // 1 forward, 2 backward
};

struct MrxAttrRecord {
    std::int16_t kept0;
    std::int32_t id;
    char code[8]; // such as "bff@@@@" or "bfg@@@@"
    char keptText14[8];
    char nameKey[16]; // key of a row of the mesh's name table; NUL-padded
    std::int16_t kept38;
    std::int16_t kept40;
    std::int32_t kept42;
    std::int32_t itemCount;
    std::vector<MrxAttrItem> items;
};

class CMrxRecords {
public:
    CMrxRecords();

    // Reads a file (device path). 1 when it was read whole; 0 when it could not be opened or
    // is shorter than its counts say, and then nothing of it is kept (zeroed header, empty
    // tables).
    int Load(const char16_t* path);
    int LoadBytes(std::string_view bytes);

    int FindNode(std::int32_t id) const; // identifiers compared unsigned
    int FindLink(std::int32_t id) const; // compared signed
    int FindAttr(std::int32_t id) const; // compared unsigned

    // The name key of the first attribute record on the link that has one, as wide text;
    // empty when the link is unknown or none has a key.
    std::u16string GetLinkName(std::int32_t link) const;
    // Directions of the link's attribute records of this code: 1 when only forward items
    // name the link, 2 when only backward ones, 0 when both, neither, or the link is unknown.
    int GetAttrDirection(std::int32_t link, const char* code) const;

    const MrxHeader& Header() const { return m_header; }
    const std::vector<MrxNodeRecord>& Nodes() const { return m_nodes; }
    const std::vector<MrxLinkRecord>& Links() const { return m_links; }
    const std::vector<MrxAttrRecord>& Attrs() const { return m_attrs; }

private:
    void Reset();

    MrxHeader m_header;
    std::vector<MrxNodeRecord> m_nodes;
    std::vector<MrxLinkRecord> m_links;
    std::vector<MrxAttrRecord> m_attrs;
};
