// Address records by number, their level names, and a result filled from a record.
#pragma once

#include "IndexSession.h"
#include "geodex2.h"

#include <array>
#include <cstdint>
#include <string>

namespace geodex {

struct AddressRecord {
    std::array<std::int32_t, 6> ids; // levels 1 to 6
    std::int32_t latitude; // micro-degrees
    std::int32_t longitude;
};

AddressRecord DecodeAddressRecord(const unsigned char* bytes);

// Micro-degrees, read as signed so that a negative position comes back as it went in.
inline double MicroToDegrees(std::uint32_t micro)
{
    return static_cast<std::int32_t>(micro) * 0.000001;
}

// Record r in piece r >> 22; module 1.
Code ReadAddressRecord(const IndexSession& session, std::uint32_t number, AddressRecord* record);

// The name of a level id (level 1 to 6), at most 127 bytes.
Code ReadLevelName(
    const IndexSession& session, int level, std::int32_t id, std::string* name, Module module, Step step);

// The six level names joined with ","; module 1.
Code JoinRecordAddress(const IndexSession& session, const AddressRecord& record, std::string* address);

// id := number, distance 0, texts emptied, then the record's position and address.
Code FillFromRecord(const IndexSession& session, std::uint32_t number, GeodexResult* result);

// Clears id, position, distance and the first byte of both texts.
void ClearResult(GeodexResult* result);

} // namespace geodex
