// Rows of a lookup table grouped by their first cell, each group in table order: the first
// row of the group that matches at a position is the first row of the whole table that
// matches there, and only the rows that can match are tried.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace daisy {

template <std::size_t N> class FirstCellIndex {
public:
    // Indexes the N entries by firstCell(entry); entries keep their order within a group.
    template <typename Entries, typename FirstCell>
    constexpr FirstCellIndex(const Entries& entries, FirstCell firstCell)
    {
        for (const auto& entry : entries)
            ++m_start[static_cast<unsigned char>(firstCell(entry)) + 1u];
        for (std::size_t c = 1; c < m_start.size(); ++c)
            m_start[c] += m_start[c - 1];
        std::array<std::uint16_t, 256> next {};
        for (std::size_t c = 0; c < next.size(); ++c)
            next[c] = m_start[c];
        std::uint16_t i = 0;
        for (const auto& entry : entries)
            m_entries[next[static_cast<unsigned char>(firstCell(entry))]++] = i++;
        if (i != N) throw "the index is sized for another number of entries";
    }

    // The entries whose first cell is c, in table order.
    constexpr std::span<const std::uint16_t> EntriesFor(char c) const
    {
        const auto u = static_cast<unsigned char>(c);
        return { m_entries.data() + m_start[u], m_entries.data() + m_start[u + 1u] };
    }

private:
    std::array<std::uint16_t, 257> m_start {};
    std::array<std::uint16_t, N> m_entries {};
};

} // namespace daisy
