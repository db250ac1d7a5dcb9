/*
 * Turns the text records of a mesh file into typed tables. LoadBytes cuts the bytes into records,
 * picks a reader by the two-digit code at the start of each and collects the results in a
 * NewRecords, then merges them into the member tables. The sort order matters outside this code
 * too: the mesh store searches by it and names links by their position. Loading more records can
 * move positions, so whatever is derived from them must be worked out afterwards.
 */
#include "MrdRecords.h"

#include "DecimalText.h"
#include "MapFileIo.h"
#include "SortedTable.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <tuple>

namespace {

std::int16_t Short(const char* record, int offset, int width)
{
    return static_cast<std::int16_t>(ParseFixedInt(record + offset, width));
}

int Int(const char* record, int offset, int width)
{
    return ParseFixedInt(record + offset, width);
}

// Records of one file in read order, sorted into the tables at the end.
struct NewRecords {
    std::vector<MrdMeshRecord> meshes;
    std::vector<MrdNodeNameRecord> nodeNames;
    std::vector<MrdLinkAttrRecord> linkAttrs;
    std::vector<MrdLinkNameRecord> linkNames;
    std::vector<MrdNodeRecord> nodes;
    std::vector<MrdLinkRecord> links;
};

void ReadMesh(const char* r, NewRecords& out)
{
    out.meshes.push_back({ 11, Int(r, 2, 6) });
}

void ReadNodeName(const char* r, NewRecords& out)
{
    MrdNodeNameRecord n {};
    n.kind = 21;
    n.node = Short(r, 2, 4);
    n.subNumber = Short(r, 6, 2);
    n.nameLength = Int(r, 153, 2);
    // Copied raw, perhaps without a closing NUL, so a reader must stay within nameLength and the
    // field size.
    std::memcpy(n.name, r + 155, sizeof n.name);
    out.nodeNames.push_back(n);
}

void ReadLinkAttr(const char* r, NewRecords& out)
{
    out.linkAttrs.push_back({ 22, Short(r, 2, 4), Short(r, 6, 4), Short(r, 10, 2), Short(r, 14, 4) });
}

void ReadLinkName(const char* r, NewRecords& out)
{
    MrdLinkNameRecord n {};
    n.kind = 23;
    n.key1 = Short(r, 2, 4);
    n.key2 = Short(r, 6, 4);
    n.subKey = Short(r, 12, 2);
    n.groupCount = Short(r, 14, 2);
    for (int g = 0; g < 3; ++g) {
        // The groups start at bytes 16, 86 and 156. One of code "06" keeps its text but gets
        // length 0, which makes GetLinkName pass over it.
        const char* group = r + 16 + 70 * g;
        const bool reading = group[0] == '0' && group[1] == '6';
        n.groups[g].nameLength = reading ? 0 : Int(group, 26, 2);
        std::memcpy(n.groups[g].name, group + 28, sizeof n.groups[g].name);
    }
    out.linkNames.push_back(n);
}

void ReadNode(const char* r, NewRecords& out)
{
    MrdNodeRecord n {};
    n.kind = 31;
    n.node = Int(r, 2, 5);
    n.neighbourMesh = Int(r, 18, 6);
    n.neighbourNode = Int(r, 24, 5);
    // A record may claim more links than it has room for; only eight are read.
    n.linkCount = std::clamp(Int(r, 29, 1), 0, MrdNodeRecord::kMaxLinks);
    // All eight places are filled whatever the count says; only the first linkCount of them are
    // meant to be used.
    for (int i = 0; i < MrdNodeRecord::kMaxLinks; ++i)
        n.adjacent[i] = Int(r, 30 + 5 * i, 5);
    out.nodes.push_back(n);
}

void ReadLink(const char* r, NewRecords& out)
{
    MrdLinkRecord l {};
    l.kind = 32;
    l.startNode = Int(r, 2, 5);
    l.endNode = Int(r, 7, 5);
    l.sequence = Short(r, 12, 2);
    // Kept as characters, not numbers: the store compares roadKind with '3', '4' and '6'.
    l.roadKind = r[15];
    l.regulation = r[28];
    l.key1 = Short(r, 30, 4);
    l.key2 = Short(r, 34, 4);
    l.pointCount = Int(r, 38, 3);
    // Point 20, the last, takes bytes 241 to 250, still inside the record. All 21 places are
    // filled even when the link has fewer points.
    for (int i = 0; i < MrdLinkRecord::kPointsPerRecord; ++i) {
        l.points[i].east = Short(r, 41 + 10 * i, 5);
        l.points[i].north = Short(r, 46 + 10 * i, 5);
    }
    out.links.push_back(l);
}

struct RecordKind {
    char code[3];
    void (*read)(const char*, NewRecords&);
};

// LoadBytes skips a record whose code is not listed here, without an error.
constexpr RecordKind kKinds[] = {
    { "11", ReadMesh },
    { "21", ReadNodeName },
    { "22", ReadLinkAttr },
    { "23", ReadLinkName },
    { "31", ReadNode },
    { "32", ReadLink },
};

unsigned Unsigned(int value)
{
    return static_cast<unsigned>(value);
}

bool NodeNameLess(const MrdNodeNameRecord& a, const MrdNodeNameRecord& b)
{
    return std::tie(a.node, a.subNumber) < std::tie(b.node, b.subNumber);
}

template <class T> bool KeyLess(const T& a, const T& b)
{
    return std::tie(a.key1, a.key2, a.subKey) < std::tie(b.key1, b.key2, b.subKey);
}

// FindNode searches by this same unsigned order, so the two must change together; a negative
// number would sort behind the others.
bool NodeLess(const MrdNodeRecord& a, const MrdNodeRecord& b)
{
    return Unsigned(a.node) < Unsigned(b.node);
}

// Puts the records of a link next to each other in sequence order, which PointCounts and Point in
// the mesh store rely on.
bool LinkLess(const MrdLinkRecord& a, const MrdLinkRecord& b)
{
    return std::tie(a.startNode, a.endNode, a.sequence) < std::tie(b.startNode, b.endNode, b.sequence);
}

} // namespace

int CMrdRecords::Load(const char16_t* path)
{
    return navmap::LoadFile(path, [this](std::string_view bytes) { LoadBytes(bytes); });
}

void CMrdRecords::LoadBytes(std::string_view bytes)
{
    NewRecords fresh;
    // Room for the links and nodes at once: their records are large.
    std::size_t links = 0, nodes = 0;
    // Of 600 bytes the records at 0 and 256 are read and the last 88 bytes ignored; both passes
    // must use the same bound.
    for (std::size_t at = 0; at + kRecordSize <= bytes.size(); at += kRecordSize) {
        links += bytes[at] == '3' && bytes[at + 1] == '2';
        nodes += bytes[at] == '3' && bytes[at + 1] == '1';
    }
    fresh.links.reserve(links);
    fresh.nodes.reserve(nodes);
    for (std::size_t at = 0; at + kRecordSize <= bytes.size(); at += kRecordSize) {
        const char* record = bytes.data() + at;
        for (const RecordKind& kind : kKinds)
            if (record[0] == kind.code[0] && record[1] == kind.code[1]) {
                kind.read(record, fresh);
                break;
            }
    }
    // Mesh records stay in file order, as the store takes the first one for the mesh that the file
    // names.
    m_meshes.insert(m_meshes.end(), fresh.meshes.begin(), fresh.meshes.end());
    navmap::SortedInsertAll(m_nodeNames, std::move(fresh.nodeNames), NodeNameLess);
    navmap::SortedInsertAll(m_linkAttrs, std::move(fresh.linkAttrs), KeyLess<MrdLinkAttrRecord>);
    navmap::SortedInsertAll(m_linkNames, std::move(fresh.linkNames), KeyLess<MrdLinkNameRecord>);
    navmap::SortedInsertAll(m_nodes, std::move(fresh.nodes), NodeLess);
    navmap::SortedInsertAll(m_links, std::move(fresh.links), LinkLess);
}

int CMrdRecords::FindNode(int node) const
{
    return static_cast<int>(
        navmap::FindEqual(m_nodes, Unsigned(node), [](const MrdNodeRecord& n) { return Unsigned(n.node); }));
}
