/*
 * Parses a mesh file into sorted node, link and attribute tables and looks records up by
 * identifier. LoadBytes reads the sections in file order through a bounds-checked cursor, and a
 * failure anywhere empties the whole object. Links are sorted into place before the attributes are
 * read, because each attribute item is matched to its link by search. The name and direction
 * queries then go from a link through its attribute identifiers to the attribute records. Each
 * table must be searched with the same signed or unsigned order it was sorted by.
 */
#include "MrxRecords.h"

#include "MapFileIo.h"
#include "SortedTable.h"

#include <algorithm>
#include <cstring>

namespace {

// Little-endian reads that stop for good at the end of the bytes.
class LeCursor {
public:
    // Only points into the bytes, which must outlive the cursor.
    explicit LeCursor(std::string_view bytes)
        : m_p(reinterpret_cast<const unsigned char*>(bytes.data()))
        , m_left(bytes.size())
    {
    }

    bool Ok() const { return m_ok; }
    std::size_t Left() const { return m_left; }

    void Text(char* out, std::size_t n)
    {
        // A failed read still gives the field a defined value, all zeros, so callers can read a
        // whole record and check Ok once at its end.
        if (!Take(n)) return std::memset(out, 0, n), void();
        // Take has already moved past the field, so its bytes lie just behind m_p.
        std::memcpy(out, m_p - n, n);
    }
    std::int16_t I16()
    {
        if (!Take(2)) return 0;
        // The bytes 34 12 give 0x1234, and FF FF gives -1 through the cast.
        return static_cast<std::int16_t>(m_p[-2] | m_p[-1] << 8);
    }
    std::int32_t I32()
    {
        if (!Take(4)) return 0;
        // Widened to unsigned first, so that shifting the top byte into bit 31 does not overflow a
        // signed int.
        const std::uint32_t v = std::uint32_t { m_p[-4] } | std::uint32_t { m_p[-3] } << 8
            | std::uint32_t { m_p[-2] } << 16 | std::uint32_t { m_p[-1] } << 24;
        return static_cast<std::int32_t>(v);
    }
    // Room for count records of at least size bytes each.
    bool Holds(std::int64_t count, std::int64_t size) const
    {
        // The 64-bit product cannot overflow for the 32-bit counts of the file. Three points of 12
        // bytes need 36 bytes left; a negative count needs none, as the loops then do not run.
        return count <= 0 || count * size <= static_cast<std::int64_t>(m_left);
    }

private:
    bool Take(std::size_t n)
    {
        // The failure is sticky: after one read too long, a shorter one that would still fit fails
        // too, so no later field is taken from the wrong place.
        if (!m_ok || n > m_left) return m_ok = false;
        m_p += n;
        m_left -= n;
        return true;
    }

    const unsigned char* m_p;
    std::size_t m_left;
    bool m_ok = true;
};

// Reads field by field in file order, 256 bytes in total; changing the order or size of one read
// shifts all that follow.
void ReadHeader(LeCursor& in, MrxHeader& h)
{
    in.Text(h.keptText0, sizeof h.keptText0);
    h.kept8 = in.I16();
    h.kept10 = in.I16();
    h.kept12 = in.I32();
    in.Text(h.meshCode, sizeof h.meshCode);
    h.west = in.I32();
    h.east = in.I32();
    h.south = in.I32();
    h.north = in.I32();
    in.Text(h.keptText48, sizeof h.keptText48);
    in.Text(h.keptText64, sizeof h.keptText64);
    in.Text(h.keptText80, sizeof h.keptText80);
    h.kept128 = in.I32();
    h.nodeCount = in.I32();
    h.kept136 = in.I32();
    h.linkCount = in.I32();
    h.kept144 = in.I32();
    h.attrCount = in.I32();
    in.Text(reinterpret_cast<char*>(h.kept152), sizeof h.kept152);
}

// Bytes of each record without its variable list. For a node: 2+4+8+8+16+12+8+4+2 before the links
// and 2 after them, 66 in all.
constexpr std::int64_t kNodeFixed = 66, kLinkFixed = 58, kAttrFixed = 50;

bool ReadNode(LeCursor& in, MrxNodeRecord& n)
{
    n.kept0 = in.I16();
    n.id = in.I32();
    in.Text(n.kindCode, sizeof n.kindCode);
    in.Text(n.keptText14, sizeof n.keptText14);
    in.Text(n.keptText22, sizeof n.keptText22);
    in.Text(n.keptText38, sizeof n.keptText38);
    in.Text(n.neighbourMesh, sizeof n.neighbourMesh);
    n.neighbourNode = in.I32();
    n.linkCount = in.I16();
    // Checked before the loop, so a wrong count fails at once instead of filling the vector with
    // zeros.
    if (!in.Holds(n.linkCount, 4)) return false;
    for (int i = 0; i < n.linkCount; ++i)
        n.links.push_back(in.I32());
    n.keptEnd = in.I16();
    return in.Ok();
}

bool ReadLink(LeCursor& in, MrxLinkRecord& l)
{
    l.kept0 = in.I16();
    l.id = in.I32();
    in.Text(l.kindCode, sizeof l.kindCode);
    in.Text(l.keptText14, sizeof l.keptText14);
    in.Text(l.keptText22, sizeof l.keptText22);
    l.kept38 = in.I32();
    l.startNode = in.I32();
    l.endNode = in.I32();
    l.kept50 = in.I16();
    l.kept52 = in.I16();
    l.pointCount = in.I32();
    // Each point takes three 32-bit values in the file, longitude before latitude.
    if (!in.Holds(l.pointCount, 12)) return false;
    for (std::int32_t i = 0; i < l.pointCount; ++i) {
        MrxShapePoint p;
        p.lon = in.I32();
        p.lat = in.I32();
        p.kept = in.I32();
        l.points.push_back(p);
    }
    return in.Ok();
}

bool ReadAttr(LeCursor& in, MrxAttrRecord& a)
{
    a.kept0 = in.I16();
    a.id = in.I32();
    in.Text(a.code, sizeof a.code);
    in.Text(a.keptText14, sizeof a.keptText14);
    in.Text(a.nameKey, sizeof a.nameKey);
    a.kept38 = in.I16();
    a.kept40 = in.I16();
    a.kept42 = in.I32();
    a.itemCount = in.I32();
    // An item takes 4+2 bytes in the file; in memory the struct may be padded, so the items are
    // read one field at a time.
    if (!in.Holds(a.itemCount, 6)) return false;
    for (std::int32_t i = 0; i < a.itemCount; ++i) {
        MrxAttrItem item;
        item.link = in.I32();
        item.direction = in.I16();
        a.items.push_back(item);
    }
    return in.Ok();
}

bool UnsignedLess(std::int32_t a, std::int32_t b)
{
    // An identifier of -1 counts as 4294967295 and sorts last, as FindById expects.
    return static_cast<std::uint32_t>(a) < static_cast<std::uint32_t>(b);
}

bool MrxNodeLess(const MrxNodeRecord& a, const MrxNodeRecord& b)
{
    return UnsignedLess(a.id, b.id);
}

bool MrxLinkLess(const MrxLinkRecord& a, const MrxLinkRecord& b)
{
    // Signed, unlike nodes and attributes, to match the search in FindLink.
    return a.id < b.id;
}

bool MrxAttrLess(const MrxAttrRecord& a, const MrxAttrRecord& b)
{
    return UnsignedLess(a.id, b.id);
}

// A text field up to its first NUL.
std::string_view FieldText(const char* field, std::size_t size)
{
    return std::string_view(field, strnlen(field, size));
}

} // namespace

CMrxRecords::CMrxRecords()
{
    Reset();
}

void CMrxRecords::Reset()
{
    std::memset(&m_header, 0, sizeof m_header);
    m_nodes.clear();
    m_links.clear();
    m_attrs.clear();
}

int CMrxRecords::Load(const char16_t* path)
{
    Reset();
    std::string bytes;
    if (!navmap::ReadWholeFile(path, bytes)) return 0;
    return LoadBytes(bytes);
}

int CMrxRecords::LoadBytes(std::string_view bytes)
{
    Reset();
    LeCursor in(bytes);
    ReadHeader(in, m_header);
    const MrxHeader& h = m_header;
    // Rejects counts that cannot fit before any record is built: 2 nodes and 1 link need at least
    // 2*66+58 = 190 bytes after the header. Negative counts are taken as 0, so that they cannot
    // offset the need of the other sections.
    bool ok = in.Ok()
        && in.Holds(std::max(h.nodeCount, 0) * kNodeFixed + std::max(h.linkCount, 0) * kLinkFixed
                + std::max(h.attrCount, 0) * kAttrFixed,
            1);
    std::vector<MrxNodeRecord> nodes;
    for (std::int32_t i = 0; ok && i < h.nodeCount; ++i)
        ok = ReadNode(in, nodes.emplace_back());
    std::vector<MrxLinkRecord> links;
    for (std::int32_t i = 0; ok && i < h.linkCount; ++i)
        ok = ReadLink(in, links.emplace_back());
    if (ok) {
        // Must be done before the attribute loop, since FindLink searches m_links.
        navmap::SortedInsertAll(m_nodes, std::move(nodes), MrxNodeLess);
        navmap::SortedInsertAll(m_links, std::move(links), MrxLinkLess);
    }
    std::vector<MrxAttrRecord> attrs;
    for (std::int32_t i = 0; ok && i < h.attrCount; ++i) {
        MrxAttrRecord& a = attrs.emplace_back();
        ok = ReadAttr(in, a);
        for (const MrxAttrItem& item : a.items) {
            const int link = FindLink(item.link);
            // Stores the identifier, not the position, because the attributes are sorted only
            // afterwards. Items that name an unknown link are passed over here but stay in the
            // record.
            if (ok && link >= 0) m_links[static_cast<std::size_t>(link)].attrs.push_back(a.id);
        }
    }
    if (!ok) {
        Reset();
        return 0;
    }
    navmap::SortedInsertAll(m_attrs, std::move(attrs), MrxAttrLess);
    return 1;
}

namespace {

template <class T> int FindById(const std::vector<T>& table, std::int32_t id)
{
    // The key is made unsigned like the elements, to agree with the order the table was sorted in.
    const auto key = static_cast<std::uint32_t>(id);
    return static_cast<int>(
        navmap::FindEqual(table, key, [](const T& e) { return static_cast<std::uint32_t>(e.id); }));
}

} // namespace

int CMrxRecords::FindNode(std::int32_t id) const
{
    return FindById(m_nodes, id);
}

int CMrxRecords::FindLink(std::int32_t id) const
{
    return static_cast<int>(navmap::FindEqual(m_links, id, [](const MrxLinkRecord& l) { return l.id; }));
}

int CMrxRecords::FindAttr(std::int32_t id) const
{
    return FindById(m_attrs, id);
}

std::u16string CMrxRecords::GetLinkName(std::int32_t link) const
{
    const int at = FindLink(link);
    if (at < 0) return {};
    // The identifiers stand in the file order of the attribute records, so that order decides
    // which name key wins.
    for (std::int32_t attrId : m_links[static_cast<std::size_t>(at)].attrs) {
        const int a = FindAttr(attrId);
        if (a < 0) continue;
        const MrxAttrRecord& attr = m_attrs[static_cast<std::size_t>(a)];
        const std::string_view key = FieldText(attr.nameKey, sizeof attr.nameKey);
        if (!key.empty()) return navmap::AnsiToWide(key);
    }
    return {};
}

int CMrxRecords::GetAttrDirection(std::int32_t link, const char* code) const
{
    const int at = FindLink(link);
    if (at < 0 || !code) return 0;
    bool forward = false, backward = false;
    for (std::int32_t attrId : m_links[static_cast<std::size_t>(at)].attrs) {
        const int a = FindAttr(attrId);
        if (a < 0) continue;
        const MrxAttrRecord& attr = m_attrs[static_cast<std::size_t>(a)];
        if (FieldText(attr.code, sizeof attr.code) != code) continue;
        for (const MrxAttrItem& item : attr.items) {
            // One attribute record can list many links; only the items for this one count.
            if (item.link != link) continue;
            forward |= item.direction == 1;
            backward |= item.direction == 2;
        }
    }
    // Only 1s give 1 and only 2s give 2; a 1 together with a 2 sets both flags and gives 0, the
    // same as no match at all.
    return forward == backward ? 0 : forward ? 1 : 2;
}
