/*
 * Turns CSV rows into forbidden node sequences and tells whether the end of a route equals one of
 * them. Rows are parsed into a batch, merged into m_regulations in the order of their last pairs,
 * and mirrored as integer keys in m_lastKeys. Match searches the keys and uses the position found
 * as an index into m_regulations, so whatever changes one array must bring the other into step
 * before the next lookup.
 */
#include "NodeRegulationTable.h"

#include "CsvLines.h"
#include "DecimalText.h"
#include "MapFileIo.h"
#include "SortedTable.h"

#include <algorithm>
#include <cstdint>
#include <tuple>

namespace {

bool PairLess(const MeshNodePair& a, const MeshNodePair& b)
{
    return std::tie(a.meshCode, a.node) < std::tie(b.meshCode, b.node);
}

// Only the last pairs count, so regulations of different lengths ending at the same node are
// equivalent here. back() needs a non-empty sequence.
bool Less(const NodeRegulation& a, const NodeRegulation& b)
{
    return PairLess(a.back(), b.back());
}

bool ReadRow(char** fields, int count, int meshCode, NodeRegulation& out)
{
    if (count < 3) return false;
    const std::int64_t n = ParseDecimal(fields[2]);
    // The count test stands before the read of field 2n + 3 and keeps that index in range. With n
    // = 1 a row needs 11 fields, field 5 must read 0, and three pairs result.
    if (n < 1 || count < 2 * n + 9 || ParseDecimal(fields[2 * n + 3]) != 0) return false;
    // The caller reuses this vector after moving from it, which leaves its content unspecified.
    out.clear();
    out.push_back({ meshCode, ParseDecimal(fields[0]) });
    out.push_back({ meshCode, ParseDecimal(fields[1]) });
    for (std::int64_t i = 0; i < n; ++i)
        out.push_back({ ParseDecimal(fields[3 + 2 * i]), ParseDecimal(fields[4 + 2 * i]) });
    return true;
}

} // namespace

int CNodeRegulationTable::Load(const char16_t* path, int meshCode)
{
    return navmap::LoadFile(path, [&](std::string_view bytes) { LoadText(bytes, meshCode); });
}

void CNodeRegulationTable::LoadText(std::string_view bytes, int meshCode)
{
    std::vector<NodeRegulation> rows;
    NodeRegulation regulation;
    navmap::ForEachCsvLine(bytes, [&](char** fields, int count) {
        if (ReadRow(fields, count, meshCode, regulation)) rows.push_back(std::move(regulation));
    });
    navmap::SortedInsertAll(m_regulations, std::move(rows), Less);
    IndexLastPairs();
}

void CNodeRegulationTable::Insert(NodeRegulation regulation)
{
    // An empty sequence has no last pair, and both the ordering and the key read back().
    if (regulation.empty()) return;
    navmap::SortedInsert(m_regulations, std::move(regulation), Less);
    IndexLastPairs();
}

// The sign bits flipped keep signed order unsigned.
std::uint64_t CNodeRegulationTable::PairKey(const MeshNodePair& p)
{
    // The mesh code fills the upper half and so decides first, as in PairLess. Node -1 becomes
    // 0x7FFFFFFF and node 0 becomes 0x80000000, so -1 still sorts first.
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(p.meshCode) ^ 0x80000000u) << 32)
        | (static_cast<std::uint32_t>(p.node) ^ 0x80000000u);
}

void CNodeRegulationTable::RemoveAll()
{
    m_regulations.clear();
    m_lastKeys.clear();
}

void CNodeRegulationTable::IndexLastPairs()
{
    m_lastKeys.clear();
    m_lastKeys.reserve(m_regulations.size());
    for (const NodeRegulation& r : m_regulations)
        m_lastKeys.push_back(PairKey(r.back()));
}

std::size_t CNodeRegulationTable::LowerBound(const MeshNodePair& last) const
{
    return static_cast<std::size_t>(
        std::lower_bound(m_lastKeys.begin(), m_lastKeys.end(), PairKey(last)) - m_lastKeys.begin());
}

int CNodeRegulationTable::Match(const int* meshCodes, const int* nodes, int n) const
{
    if (n < 3 || !meshCodes || !nodes || m_regulations.empty()) return 0;
    const MeshNodePair last { meshCodes[n - 1], nodes[n - 1] };
    std::size_t pos = LowerBound(last);
    for (; pos < m_regulations.size(); ++pos) {
        const NodeRegulation& r = m_regulations[pos];
        // The order is ascending, so no later regulation can end at this pair.
        if (PairLess(last, r.back())) break;
        const std::size_t k = r.size();
        // Length is no part of the order: a shorter regulation with the same last pair may still
        // follow, so the scan goes on.
        if (k > static_cast<std::size_t>(n)) continue;
        bool equal = true;
        for (std::size_t i = 0; i < k && equal; ++i) {
            // Aligns the regulation with the route's end: for n = 5 and k = 3 it is compared with
            // route pairs 2, 3 and 4.
            const std::size_t at = static_cast<std::size_t>(n) - k + i;
            equal = r[i].meshCode == meshCodes[at] && r[i].node == nodes[at];
        }
        if (equal) return 1;
    }
    return 0;
}
