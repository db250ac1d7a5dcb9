/*
 * Turns a record number into a position and a readable address. The number picks a piece file and
 * a slot in it, the slot decodes to six level ids and a position, and the ids are looked up one by
 * one in the name files of levels 1 to 6. The first step that fails passes its code straight up.
 */
#include "AddressRecords.h"

#include "IndexLayout.h"
#include "NameReader.h"

namespace geodex {

AddressRecord DecodeAddressRecord(const unsigned char* bytes)
{
    AddressRecord record;
    for (int i = 0; i < 6; ++i)
        record.ids[i] = LoadI32(bytes + 4 * i);
    record.latitude = LoadI32(bytes + 24);
    record.longitude = LoadI32(bytes + 28);
    return record;
}

Code ReadAddressRecord(const IndexSession& session, std::uint32_t number, AddressRecord* record)
{
    IndexFile piece;
    if (Code code
        = session.Open(piece, AddressPieceName(number / kRecordsPerPiece), kModuleAddress, kStepRecordRead))
        return code;
    unsigned char bytes[kAddressRecordSize];
    // Record 4194305 lies in piece 1 at slot 1, so its bytes start at 32. The 64-bit constant
    // keeps the product from wrapping.
    std::uint64_t offset = (number % kRecordsPerPiece) * kAddressRecordSize;
    if (Code code = piece.ReadExact(offset, bytes, sizeof bytes, kModuleAddress, kStepRecordRead))
        return code;
    *record = DecodeAddressRecord(bytes);
    return kSuccess;
}

Code ReadLevelName(
    const IndexSession& session, int level, std::int32_t id, std::string* name, Module module, Step step)
{
    IndexFile names;
    if (Code code = session.Open(names, LevelNameFile(level), module, step)) return code;
    return ReadNameAt(names, static_cast<std::uint32_t>(id), kLevelNameMax, name, module, step);
}

Code JoinRecordAddress(const IndexSession& session, const AddressRecord& record, std::string* address)
{
    address->clear();
    for (int level = 1; level <= 6; ++level) {
        std::string name;
        if (Code code
            = ReadLevelName(session, level, record.ids[level - 1], &name, kModuleAddress, kStepRecordName))
            return code;
        // An empty level name still gets its comma, so the order of the levels stays readable.
        if (level > 1) *address += ',';
        *address += name;
    }
    return kSuccess;
}

Code FillFromRecord(const IndexSession& session, std::uint32_t number, GeodexResult* result)
{
    // Set before the first read: if the record cannot be read, the caller gets the number,
    // distance 0 and empty texts, with latitude and longitude left as they were. If a name fails
    // later, the position is already filled in.
    result->id = static_cast<std::int32_t>(number);
    result->distance = 0;
    result->address[0] = '\0';
    result->name[0] = '\0';
    AddressRecord record;
    if (Code code = ReadAddressRecord(session, number, &record)) return code;
    result->latitude = record.latitude * 0.000001;
    result->longitude = record.longitude * 0.000001;
    std::string address;
    if (Code code = JoinRecordAddress(session, record, &address)) return code;
    CopyToField(address, result->address, sizeof result->address);
    return kSuccess;
}

void ClearResult(GeodexResult* result)
{
    result->id = 0;
    result->latitude = 0;
    result->longitude = 0;
    result->distance = 0;
    result->address[0] = '\0';
    result->name[0] = '\0';
}

} // namespace geodex
