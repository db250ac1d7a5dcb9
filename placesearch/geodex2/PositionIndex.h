// The position index: entries of longitude, latitude and id in ascending longitude, with
// three levels of the largest (.il) and smallest (.is) longitude of each block below.
// Positions count entries from 0 over the whole index, across pieces.
#pragma once

#include "IndexSession.h"

#include <cstdint>
#include <vector>

namespace geodex {

struct PositionEntry {
    std::uint32_t longitude; // micro-degrees
    std::uint32_t latitude;
    std::uint32_t id; // address record number or establishment id
};

// Entries whose longitude lies in [lo, hi]: first is -1 when there is none at all.
struct Window {
    std::int64_t first;
    std::int64_t last;
};

// Module 4; a file that cannot be opened gives 110, a failed seek 112.
Code LookupWindow(const IndexSession& session, std::uint32_t lo, std::uint32_t hi, Window* window);

// Reads entries block by block, in ascending positions.
class EntryScanner {
public:
    EntryScanner(const IndexSession& session, Step step);
    // The entry at position; a missing entry is a read failure (111).
    Code Get(std::int64_t position, PositionEntry* entry);

private:
    Code LoadBlock(std::uint64_t block);

    const IndexSession& m_session;
    Step m_step;
    IndexFile m_file;
    std::uint64_t m_filePiece = UINT64_MAX;
    std::uint64_t m_block = UINT64_MAX;
    std::vector<unsigned char> m_bytes;
};

} // namespace geodex
