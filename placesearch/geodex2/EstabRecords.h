// Establishment records and names by id and name number.
#pragma once

#include "IndexSession.h"

#include <cstdint>
#include <string>

namespace geodex {

struct EstabRecord {
    std::int32_t nameNumber;
    std::int32_t latitude; // micro-degrees
    std::int32_t longitude;
};

// The 12-byte record of an establishment id; module 3.
Code ReadEstabRecord(const IndexSession& session, std::uint32_t id, EstabRecord* record);

// The name of a name number, at most 103 bytes; module 2.
Code ReadEstabName(const IndexSession& session, std::int32_t nameNumber, std::string* name);

} // namespace geodex
