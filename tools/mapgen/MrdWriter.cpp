/*
 * Encodes a finished plan as the base map: for each mesh a file of fixed-width records and a CSV
 * of turn regulations, then three CSV masters pooled over all meshes. MeshWriter gathers the rows
 * of one mesh in memory, with name records first, then nodes, then links. The plan must already be
 * numbered and checked, as the field widths rest on its limits. Rows pass through Joined before
 * they are written, which may shuffle them.
 */
#include "MrdWriter.h"

#include "OutputFiles.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace mapgen {

namespace {

constexpr std::size_t kRecord = 256;
// Each point takes ten characters from offset 41, so 21 points end at 251, within the 256 of a
// record.
constexpr int kPointsPerRecord = 21;

// Folder names of the two layouts.
struct MrdLayout {
    const char* meshes;
    const char* regulations;
    const char* attrNames;
    const char* bridges;
    const char* crossings;
};

// The five names are matched to the fields by position alone, so both layouts must keep the order
// of MrdLayout.
constexpr MrdLayout kNumbered { "00Base_DB", "06All_Node_Traffic_Control", "13Link_Attrib_Name_Info",
    "19Bridge_Tunnel_Info", "12Intersection_Info" };
constexpr MrdLayout kJapanese { "基本DB", "全道路ノード規制情報", "リンク内属性名称マスタ",
    "橋トンネルマスタ", "交差点マスタ" };

// A record of blanks filled field by field.
class Record {
public:
    explicit Record(const char* kind)
        : m_bytes(kRecord, ' ')
    {
        Text(0, kind, 2);
    }
    // Pads with zeros on the left: 42 in width 5 becomes 00042. The value must not be negative or
    // need more digits than width, as exactly width characters are copied.
    void Number(std::size_t offset, int width, int value)
    {
        char text[16];
        std::snprintf(text, sizeof text, "%0*d", width, value);
        std::memcpy(&m_bytes[offset], text, static_cast<std::size_t>(width));
    }
    // Longer text is cut at width; shorter text leaves the blanks behind it.
    void Text(std::size_t offset, std::string_view text, std::size_t width)
    {
        std::memcpy(&m_bytes[offset], text.data(), std::min(text.size(), width));
    }
    void Char(std::size_t offset, char c) { m_bytes[offset] = c; }
    std::string Take() { return std::move(m_bytes); }

private:
    std::string m_bytes;
};

// A name of 2-byte characters in at most 20 bytes: (length in characters, bytes).
std::pair<int, std::string> MeshName(std::u16string_view name)
{
    // Rounds up to whole 2-byte characters: 20 bytes count as 10.
    std::string bytes = SjisPrefix(name, 20);
    return { static_cast<int>((bytes.size() + 1) / 2), bytes };
}

// The character depends on the direction of storage, so a one-way link written from its end to its
// start swaps 4 and 5. The other values have no direction.
char RegulationChar(int traffic, bool reversed)
{
    if (traffic == 1) return reversed ? '5' : '4';
    if (traffic == 2) return reversed ? '4' : '5';
    return traffic == 3 ? '2' : '0';
}

std::string Digits(int value)
{
    return std::to_string(value);
}

struct MeshWriter {
    const MapDescription& d;
    const MeshPlan& mesh;
    std::vector<std::string> records;
    std::string crossingRows, attrRows, bridgeRows;

    void Nodes();
    void NodeNames();
    void Links();
    void LinkNames(const PlanLink& link);
    std::string Regulations() const;
};

void MeshWriter::NodeNames()
{
    for (std::size_t i = 0; i < mesh.nodes.size(); ++i) {
        const PlanNode& node = mesh.nodes[i];
        // Border nodes and twins have no description node, so a name is written only in the
        // crossing's home mesh.
        if (node.desc < 0) continue;
        const NodeItem& item = d.nodes[static_cast<std::size_t>(node.desc)];
        if (item.name.empty()) continue;
        const int number = static_cast<int>(i + 1);
        // Every name goes to the master; names of up to 10 characters also to the mesh.
        crossingRows += CsvLine({ Digits(mesh.code), Digits(number), Digits(node.at.lat), Digits(node.at.lon),
            Sjis(item.name), Sjis(item.reading) });
        const auto [length, text] = MeshName(item.name);
        Record r("21");
        r.Number(2, 4, number);
        r.Number(6, 2, 1);
        r.Number(153, 2, length);
        r.Text(155, text, 20);
        records.push_back(r.Take());
    }
}

void MeshWriter::Nodes()
{
    for (std::size_t i = 0; i < mesh.nodes.size(); ++i) {
        const PlanNode& node = mesh.nodes[i];
        Record r("31");
        r.Number(2, 5, static_cast<int>(i + 1));
        // Nodes are written under index + 1, the number that links and twins refer to.
        r.Number(18, 6, node.neighbourMesh);
        // A node without a twin gets zeros in both fields.
        r.Number(24, 5, node.neighbourNode);
        r.Number(29, 1, static_cast<int>(node.links.size()));
        for (std::size_t k = 0; k < node.links.size(); ++k) {
            const PlanLink& link = mesh.links[static_cast<std::size_t>(node.links[k])];
            // Writes the link's other end, whichever way the link runs. Eight neighbours of five
            // digits fill offsets 30 to 69.
            r.Number(30 + 5 * k, 5, link.from == static_cast<int>(i + 1) ? link.to : link.from);
        }
        records.push_back(r.Take());
    }
}

void MeshWriter::LinkNames(const PlanLink& link)
{
    const LinkItem& item = d.links[static_cast<std::size_t>(link.desc)];
    // A link can have a number, a name or both; each gets its own record under the same two keys.
    if (item.route > 0) {
        Record r("22");
        r.Number(2, 4, link.key1);
        r.Number(6, 4, link.key2);
        r.Number(10, 2, 1);
        r.Number(14, 4, item.route);
        records.push_back(r.Take());
    }
    if (item.name.empty()) return;
    (item.bridge ? bridgeRows : attrRows)
        += CsvLine({ Digits(mesh.code), Digits(link.key1), "1", Digits(link.key2),
            std::string(1, RoadKindOf(item)), "0", "0", "0", "0", Sjis(item.name), Sjis(item.reading) });
    Record r("23");
    r.Number(2, 4, link.key1);
    r.Number(6, 4, link.key2);
    r.Number(12, 2, 1);
    // The reading first, in a group of code "06", then the name in a group of code "01".
    std::vector<std::pair<const char*, std::u16string_view>> groups;
    // Without a reading the name moves into the first group, and the group count says 1.
    if (!item.reading.empty()) groups.emplace_back("06", item.reading);
    groups.emplace_back("01", item.name);
    r.Number(14, 2, static_cast<int>(groups.size()));
    for (std::size_t g = 0; g < groups.size(); ++g) {
        // Groups are 70 characters apart: the second starts at 86, with its length at 112 and its
        // text at 114.
        const std::size_t at = 16 + 70 * g;
        const auto [length, text] = MeshName(groups[g].second);
        r.Text(at, groups[g].first, 2);
        r.Number(at + 26, 2, length);
        r.Text(at + 28, text, 20);
    }
    records.push_back(r.Take());
}

void MeshWriter::Links()
{
    for (const PlanLink& link : mesh.links) {
        const LinkItem& item = d.links[static_cast<std::size_t>(link.desc)];
        // The base map stores a link from its lower node number to its higher one.
        const bool reversed = link.from > link.to;
        // Works on a copy, because the plan keeps the description's direction and is shared with
        // the other writer.
        std::vector<UnitPoint> points = link.points;
        if (reversed) std::reverse(points.begin(), points.end());
        const int count = static_cast<int>(points.size());
        // A long shape runs over several records: 50 points take three, with 21, 21 and 8 points
        // and sequence numbers 1 to 3. The limit of 999 points gives 48 records, which fits the
        // two digits.
        for (int first = 0, sequence = 1; first < count; first += kPointsPerRecord, ++sequence) {
            Record r("32");
            r.Number(2, 5, std::min(link.from, link.to));
            r.Number(7, 5, std::max(link.from, link.to));
            r.Number(12, 2, sequence);
            r.Char(15, RoadKindOf(item));
            r.Char(28, RegulationChar(item.traffic, reversed));
            r.Number(30, 4, link.key1);
            r.Number(34, 4, link.key2);
            // The count is that of the whole link and is repeated in each of its records.
            r.Number(38, 3, count);
            for (int k = 0; k < kPointsPerRecord; ++k) {
                // Slots after the last point are written as zeros, not left blank.
                const bool used = first + k < count;
                const UnitPoint p = used ? points[static_cast<std::size_t>(first + k)] : UnitPoint {};
                r.Number(41 + 10 * static_cast<std::size_t>(k), 5, used ? MrdEast(mesh, p) : 0);
                r.Number(46 + 10 * static_cast<std::size_t>(k), 5, used ? MrdNorth(mesh, p) : 0);
            }
            records.push_back(r.Take());
        }
        // Key 0 in both fields means no name or number, so there is nothing to add.
        if (link.key1 || link.key2) LinkNames(link);
    }
}

std::string MeshWriter::Regulations() const
{
    std::string rows;
    for (const PlanRegulation& regulation : mesh.regulations) {
        // The first two nodes are written as bare numbers, as their mesh is the one the file is
        // named after; n counts the pairs after them. Nodes 12, 7 and 30 in mesh 533945 give 12,
        // 7, 1, 533945, 30 and six zeros.
        const int n = static_cast<int>(regulation.size()) - 2;
        std::vector<std::string> fields { Digits(regulation[0].second), Digits(regulation[1].second),
            Digits(n) };
        for (std::size_t i = 2; i < regulation.size(); ++i) {
            fields.push_back(Digits(regulation[i].first));
            fields.push_back(Digits(regulation[i].second));
        }
        // The regulation holds at all times: the six fields after the pairs are 0.
        fields.insert(fields.end(), 6, "0");
        rows += CsvLine(fields);
    }
    return rows;
}

std::string Joined(std::vector<std::string> rows, const MrdOptions& options, std::uint32_t salt)
{
    // The salt varies the seed between kinds of file, and between meshes for the record files, so
    // that they need not share one order.
    MaybeShuffle(rows, options.shuffle, options.seed + salt);
    std::string text;
    for (const std::string& row : rows)
        text += row;
    return text;
}

// Splits CSV text into its lines, so that rows of all meshes can be shuffled together.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        // The line break stays with its row, so joining the rows again restores the text. Each row
        // must end in CR LF.
        const std::size_t end = text.find("\r\n", start) + 2;
        lines.push_back(text.substr(start, end - start));
        start = end;
    }
    return lines;
}

} // namespace

int MrdEast(const MeshPlan& mesh, UnitPoint point)
{
    // Scales the mesh width of 450000 to 10000 steps of 45 units, rounded to the nearest: 100
    // units from the west edge give 122 / 45 = 2. The east edge gives 10000, hence five digits.
    return (point.lon - mesh.west + 22) / 45;
}

int MrdNorth(const MeshPlan& mesh, UnitPoint point)
{
    // The same for the height of 300000 in steps of 30 units, with halves rounded up: 45 gives 60
    // / 30 = 2.
    return (point.lat - mesh.south + 15) / 30;
}

bool WriteMrd(const MapDescription& description, const MapPlan& plan, const std::filesystem::path& folder,
    const MrdOptions& options, std::string& error)
{
    const MrdLayout& layout = options.layout == 8000 ? kJapanese : kNumbered;
    std::string crossings, attrs, bridges;
    for (const MeshPlan& mesh : plan.meshes) {
        MeshWriter writer { description, mesh, {}, {}, {}, {} };
        Record head("11");
        head.Number(2, 6, mesh.code);
        writer.records.push_back(head.Take());
        writer.NodeNames();
        writer.Nodes();
        writer.Links();
        const std::string code = Digits(mesh.code);
        if (!WriteFile(
                folder / layout.meshes / (code + ".mrd"), Joined(writer.records, options, mesh.code), error)
            || !WriteFile(folder / layout.regulations / (code + "_kisei_n.csv"),
                Joined(Lines(writer.Regulations()), options, 1), error))
            return false;
        // The masters cover all meshes, so their rows are collected here and written once after
        // the loop.
        crossings += writer.crossingRows;
        attrs += writer.attrRows;
        bridges += writer.bridgeRows;
    }
    // Stops at the first file that fails; files written before it stay in the folder.
    return WriteFile(folder / layout.crossings / "Kousaten.csv", Joined(Lines(crossings), options, 2), error)
        && WriteFile(folder / layout.attrNames / "Link_Attr.csv", Joined(Lines(attrs), options, 3), error)
        && WriteFile(
            folder / layout.bridges / "Link_Attr_All.csv", Joined(Lines(bridges), options, 4), error);
}

} // namespace mapgen
