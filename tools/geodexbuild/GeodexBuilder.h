// Writes the address and place index files from address and establishment rows: the
// level name files, the level-prefix indexes, the address records in pieces, the two
// position indexes and the establishment files, with the orders, block and piece sizes
// the search library reads.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace geodexbuild {

// Texts are CP932; positions micro-degrees (degrees * 1,000,000 truncated toward zero).
struct AddressRow {
    std::array<std::string, 6> names; // prefecture first; "" for an empty level
    std::int32_t latitude;
    std::int32_t longitude;
    // False for a row that is found by its names only (the point of a whole 丁目): it gets
    // no position entry, so no position is answered with it.
    bool positionEntry = true;
};

struct EstabRow {
    std::string name;
    std::int32_t latitude;
    std::int32_t longitude;
};

struct BuildOptions {
    // Zero records in front of the address records and zero entries in front of the
    // address position index, written as holes, so that a small test index reaches the
    // later pieces. Every level name file then starts with the empty name at offset 0.
    std::uint64_t padRecords = 0;
    std::uint64_t padEntries = 0;
};

// Rows with the same six names make one address record, at the position of the first;
// every row with a position entry keeps its own, which names that record. Position entries are
// ordered by longitude, then latitude, then id (unsigned). Establishment ids are the row
// numbers; address record numbers count the padding.

// Replaces the index files in a host folder (made when missing). False with a message
// on bad rows (a level name over 127 bytes, an establishment name over 103, a NUL in a
// name, too many rows) or a write failure.
bool BuildIndex(const std::string& folder, const std::vector<AddressRow>& addresses,
    const std::vector<EstabRow>& establishments, const BuildOptions& options, std::string* error);

} // namespace geodexbuild
