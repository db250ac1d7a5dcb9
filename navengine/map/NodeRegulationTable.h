// Node traffic regulations of a base-map mesh ("%s_kisei_n.csv"): sequences of
// (mesh code, node number) pairs that a route may not pass in this order, sorted by their
// last pair.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

struct MeshNodePair {
    int meshCode;
    int node;
};

// Three pairs or more.
using NodeRegulation = std::vector<MeshNodePair>;

class CNodeRegulationTable {
public:
    // Adds the rows of a regulation file (device path) of the mesh: a row of at least 3
    // fields with n = field 2 of at least 1, at least 2n + 9 fields and field 2n + 3 reading
    // 0 gives (mesh, field 0), (mesh, field 1), (field 3, field 4) ... (field 2n + 1,
    // field 2n + 2). 1 when the file was read, else 0.
    int Load(const char16_t* path, int meshCode);
    void LoadText(std::string_view bytes, int meshCode);
    void Insert(NodeRegulation regulation);

    // 1 when a stored regulation equals the last pairs of the route (n pairs, oldest first),
    // else 0; a route of fewer than 3 pairs gives 0.
    int Match(const int* meshCodes, const int* nodes, int n) const;
    // A pair as a key in the pairs' order.
    static std::uint64_t PairKey(const MeshNodePair& pair);
    // The keys of the regulations' last pairs, in order (with repeats): a route ending at
    // none of them matches none.
    const std::vector<std::uint64_t>& LastPairKeys() const { return m_lastKeys; }

    const std::vector<NodeRegulation>& Regulations() const { return m_regulations; }
    void RemoveAll();

private:
    // The index of the first regulation ending at the pair or after it.
    std::size_t LowerBound(const MeshNodePair& last) const;
    void IndexLastPairs();

    std::vector<NodeRegulation> m_regulations;
    // The regulations' last pairs as keys, side by side with them: a lookup reads one
    // array.
    std::vector<std::uint64_t> m_lastKeys;
};
