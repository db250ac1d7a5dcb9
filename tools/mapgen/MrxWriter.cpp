/*
 * Turns each planned mesh into one binary network file and one name table, then stores them under
 * every requested network type. WriteMrx gives each mesh a Mesh, whose Directions and Names
 * collect the attribute records and name rows; File then packs nodes, links and attributes through
 * Bytes. Ids are one-based positions in the plan's lists, and records refer to each other by them.
 * The bytes are built once per mesh and reused, so the types differ only in folder and file names.
 */
#include "MrxWriter.h"

#include "KindTable.h"
#include "OutputFiles.h"

#include "codepage.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace mapgen {

namespace {

// Names that vary by network type. stemSuffix follows the mesh code, as in 533945w.mrx for the
// pedestrian network.
struct NetworkFolder {
    const char* folder;
    const char* meshFrameTable;
    const char* linkKindTable;
    const char* attrClassTable;
    const char* stemSuffix;
};

// Indexed directly by the network type, so the row order must follow the type numbers in
// MrxOptions.
constexpr NetworkFolder kNetworkFolders[] = {
    { "10000", "10000_mbd.csv", "10000_fcd_mrx.csv", "mrx_acd.csv", "" },
    { "25000", "25000_mbd.csv", "25000_fcd_mrx.csv", "mrx_acd.csv", "" },
    { "歩行者NW", "10000_mbd.csv", "10000_fcd_mrxw.csv", "mrxw_acd.csv", "w" },
};

constexpr const char* kPedestrianVariants[] = { "", "二条化", "非二条化" };

// Little-endian bytes of a record.
class Bytes {
public:
    // Keeps the low 16 bits, low byte first: 74 becomes 4A 00.
    void I16(int v)
    {
        m_bytes += static_cast<char>(v & 0xFF);
        m_bytes += static_cast<char>((v >> 8) & 0xFF);
    }
    void I32(std::int64_t v)
    {
        for (int shift = 0; shift < 32; shift += 8)
            m_bytes += static_cast<char>((v >> shift) & 0xFF);
    }
    // A text field of exactly size bytes, NUL-padded.
    void Text(std::string_view text, std::size_t size)
    {
        // Longer text is cut at size bytes. Text that fills the field leaves no closing NUL, as a
        // 16-byte name key does.
        std::string field(text.substr(0, size));
        field.resize(size, '\0');
        m_bytes += field;
    }
    // Moves the buffer out, so call it once, after the last field.
    std::string Take() { return std::move(m_bytes); }

private:
    std::string m_bytes;
};

struct Attr {
    std::string code;
    std::string nameKey;
    std::vector<std::pair<int, int>> items; // link id, direction
};

// Holds references, so the description and the plan must outlive it. Directions and Names fill
// attrs and nameRows and must both have run before File packs attrs.
struct Mesh {
    const MapDescription& d;
    const MeshPlan& plan;
    std::vector<Attr> attrs;
    std::string nameRows;

    void Names();
    void Directions();
    std::string File(const MrxOptions& options) const;
};

void Mesh::Names()
{
    std::map<std::u16string, std::size_t> byName;
    for (std::size_t i = 0; i < plan.links.size(); ++i) {
        const LinkItem& item = d.links[static_cast<std::size_t>(plan.links[i].desc)];
        if (item.name.empty()) continue;
        // The stored value is the index the new record will get in attrs, read before the
        // push_back below. It differs from the key number: after two direction records the first
        // name has index 2 but key number 1.
        auto [it, added] = byName.emplace(item.name, attrs.size());
        if (added) {
            const std::string key = NameKey(static_cast<int>(byName.size()));
            attrs.push_back({ kNameAttrCode, key, {} });
            // Kind, route and reading come from the first link with this name in the mesh; later
            // links of the same name only add an item to its record.
            nameRows += CsvLine({ key, NetKindOf(item), std::to_string(item.route), Sjis(item.reading), "0",
                "0", "0", "0", Sjis(item.name) });
        }
        attrs[it->second].items.emplace_back(static_cast<int>(i + 1), 1);
    }
}

void Mesh::Directions()
{
    for (std::size_t i = 0; i < plan.links.size(); ++i) {
        const LinkItem& item = d.links[static_cast<std::size_t>(plan.links[i].desc)];
        const int id = static_cast<int>(i + 1);
        if (item.traffic == 1 || item.traffic == 2)
            attrs.push_back({ kTrafficAttrCode, "", { { id, item.traffic } } });
        // Closed both ways: items of both directions.
        if (item.traffic == 3) attrs.push_back({ kTrafficAttrCode, "", { { id, 1 }, { id, 2 } } });
        // Independent of the traffic test, so a link with both settings gets two records.
        if (item.oneway) attrs.push_back({ kOneWayAttrCode, "", { { id, item.oneway } } });
    }
}

std::string NodeRecord(const MeshPlan& plan, std::size_t i)
{
    const PlanNode& node = plan.nodes[i];
    Bytes b;
    // The length counts its own two bytes: 66 for the fixed fields and 4 per link, so a node with
    // two links gives 74. Adding or resizing a field means changing the 66 too.
    b.I16(66 + 4 * static_cast<int>(node.links.size()));
    b.I32(static_cast<std::int64_t>(i + 1));
    b.Text("nd0@@@@", 8);
    b.Text("", 8);
    b.Text("", 16);
    b.Text("", 12);
    b.Text(node.neighbourMesh ? std::to_string(node.neighbourMesh) : "", 8);
    b.I32(node.neighbourNode);
    b.I16(static_cast<int>(node.links.size()));
    // node.links holds zero-based indexes, so one is added to get link ids. neighbourNode above is
    // a one-based number already.
    for (int link : node.links)
        b.I32(link + 1);
    b.I16(0);
    return b.Take();
}

std::string LinkRecord(const MapDescription& d, const MeshPlan& plan, std::size_t i)
{
    const PlanLink& link = plan.links[i];
    Bytes b;
    // 58 fixed bytes, the length field included, and 12 per point: a straight link of two points
    // gives 82.
    b.I16(58 + 12 * static_cast<int>(link.points.size()));
    b.I32(static_cast<std::int64_t>(i + 1));
    b.Text(NetKindOf(d.links[static_cast<std::size_t>(link.desc)]), 8);
    b.Text("", 8);
    b.Text("", 16);
    b.I32(0);
    // The plan numbers end nodes from one, which matches the ids in NodeRecord, so nothing is
    // added here.
    b.I32(link.from);
    b.I32(link.to);
    b.I16(0);
    b.I16(0);
    b.I32(static_cast<std::int64_t>(link.points.size()));
    for (const UnitPoint& p : link.points) {
        b.I32(p.lon);
        b.I32(p.lat);
        b.I32(0);
    }
    return b.Take();
}

std::string AttrRecord(const Attr& attr, int id)
{
    Bytes b;
    // 50 fixed bytes, the length field included, and 6 per item: a link closed both ways has two
    // items and gives 62.
    b.I16(50 + 6 * static_cast<int>(attr.items.size()));
    b.I32(id);
    b.Text(attr.code, 8);
    b.Text("", 8);
    b.Text(attr.nameKey, 16);
    b.I16(0);
    b.I16(0);
    b.I32(0);
    b.I32(static_cast<std::int64_t>(attr.items.size()));
    for (const auto& [link, direction] : attr.items) {
        b.I32(link);
        b.I16(direction);
    }
    return b.Take();
}

std::string Mesh::File(const MrxOptions& options) const
{
    std::vector<std::string> nodes, links, attrRecords;
    for (std::size_t i = 0; i < plan.nodes.size(); ++i)
        nodes.push_back(NodeRecord(plan, i));
    for (std::size_t i = 0; i < plan.links.size(); ++i)
        links.push_back(LinkRecord(d, plan, i));
    for (std::size_t i = 0; i < attrs.size(); ++i)
        attrRecords.push_back(AttrRecord(attrs[i], static_cast<int>(i + 1)));
    // Shuffling is harmless to the references because each record already carries its id. The
    // different offsets give each section its own random sequence.
    MaybeShuffle(nodes, options.shuffle, options.seed + 11);
    MaybeShuffle(links, options.shuffle, options.seed + 12);
    MaybeShuffle(attrRecords, options.shuffle, options.seed + 13);
    // The header fields add up to 256 bytes, the last 104 of them padding; a new field has to be
    // taken out of that padding to keep the size.
    Bytes head;
    head.Text("MRX0100", 8);
    head.I16(1);
    head.I16(0);
    head.I32(0);
    head.Text(std::to_string(plan.code), 16);
    head.I32(plan.west);
    head.I32(plan.east);
    head.I32(plan.south);
    head.I32(plan.north);
    head.Text("TOKYO", 16);
    head.Text("20240401", 16);
    head.Text("mapgen", 48);
    head.I32(0);
    head.I32(static_cast<std::int64_t>(nodes.size()));
    head.I32(0);
    head.I32(static_cast<std::int64_t>(links.size()));
    head.I32(0);
    head.I32(static_cast<std::int64_t>(attrRecords.size()));
    head.Text("", 104);
    std::string file = head.Take();
    // The sections follow in the same order as their counts in the header.
    for (const auto* section : { &nodes, &links, &attrRecords })
        for (const std::string& record : *section)
            file += record;
    return file;
}

// The link-kind definition table, in UTF-8 with a byte-order mark.
std::string LinkKindTable()
{
    // The byte-order mark announces UTF-8, so the class paths are converted with CP_UTF8 and not
    // with Sjis as in the attribute table.
    std::string text = "\xEF\xBB\xBF" + CsvLine({ "10", "リンク種別コード", "リンク種別" });
    for (const LinkKind& kind : LinkKinds())
        text += CsvLine({ "21", std::string(kind.netKind), WideToMb(kind.classPath, CP_UTF8) });
    return text;
}

std::string AttrClassTable()
{
    return CsvLine({ kTrafficAttrCode, Sjis(u"通行方向") }) + CsvLine({ kOneWayAttrCode, Sjis(u"昇降方向") })
        + CsvLine({ kNameAttrCode, Sjis(u"路線名称") });
}

} // namespace

std::string NameKey(int number)
{
    char text[24];
    std::snprintf(text, sizeof text, "R%015d", number);
    return text;
}

bool WriteMrx(const MapDescription& description, const MapPlan& plan, const std::filesystem::path& folder,
    const MrxOptions& options, std::string& error)
{
    std::vector<Mesh> meshes;
    std::string frames;
    for (const MeshPlan& m : plan.meshes) {
        // The reference is good only within this pass, since the next emplace_back may move the
        // elements.
        Mesh& mesh = meshes.emplace_back(Mesh { description, m, {}, {} });
        // Direction records come first, so that a named link's first record has no name key.
        mesh.Directions();
        mesh.Names();
        frames += CsvLine({ std::to_string(m.code), std::to_string(m.west), std::to_string(m.east),
            std::to_string(m.south), std::to_string(m.north) });
    }
    std::vector<std::string> files;
    for (const Mesh& mesh : meshes)
        files.push_back(mesh.File(options));
    for (int type : options.types) {
        // Checked as each type comes up, so files of the types before a bad one have already been
        // written.
        if (type < 0 || type > 2) return error = "no network type " + std::to_string(type), false;
        const NetworkFolder& names = kNetworkFolders[type];
        const std::filesystem::path top = folder / names.folder;
        const std::filesystem::path manage = top / "管理ファイル";
        if (!WriteFile(manage / "図郭定義" / names.meshFrameTable, frames, error)
            || !WriteFile(manage / "リンク種別定義" / names.linkKindTable, LinkKindTable(), error)
            || !WriteFile(manage / "属性分類定義" / names.attrClassTable, AttrClassTable(), error))
            return false;
        // Out-of-range variants are pulled to the nearest valid one: 0 gives the first folder, 9
        // the third.
        const char* variant
            = type == 2 ? kPedestrianVariants[std::clamp(options.pedestrianVariant, 1, 3) - 1] : "";
        for (std::size_t i = 0; i < meshes.size(); ++i) {
            const Mesh& mesh = meshes[i];
            const std::string stem = std::to_string(mesh.plan.code) + names.stemSuffix;
            const std::filesystem::path nameTable = options.fallbackNames
                ? top / "CSV" / variant / (stem + "_csv") / "路線.csv"
                : top / "MDB" / variant / (stem + ".csv");
            if (!WriteFile(top / "MRX" / variant / (stem + ".mrx"), files[i], error)
                || !WriteFile(nameTable, mesh.nameRows, error))
                return false;
        }
    }
    return true;
}

} // namespace mapgen
