/*
 * Fetches one establishment record by id, and one name by name number. A name takes two steps,
 * since the number indexes a table of offsets and the offset found there leads to the text.
 */
#include "EstabRecords.h"

#include "IndexLayout.h"
#include "NameReader.h"

namespace geodex {

Code ReadEstabRecord(const IndexSession& session, std::uint32_t id, EstabRecord* record)
{
    IndexFile file;
    if (Code code = session.Open(file, "estab_info.dat", kModuleEstabRecord, kStepEstabRecord)) return code;
    unsigned char bytes[kEstabRecordSize];
    // Widened before multiplying: id 400000000 starts at byte 4800000000, beyond 32 bits.
    if (Code code = file.ReadExact(std::uint64_t { id } * kEstabRecordSize, bytes, sizeof bytes,
            kModuleEstabRecord, kStepEstabRecord))
        return code;
    record->nameNumber = LoadI32(bytes);
    record->latitude = LoadI32(bytes + 4);
    record->longitude = LoadI32(bytes + 8);
    return kSuccess;
}

Code ReadEstabName(const IndexSession& session, std::int32_t nameNumber, std::string* name)
{
    IndexFile offsets;
    IndexFile names;
    if (Code code = session.Open(offsets, "estab_name.idx", kModuleEstabName, kStepEstabName)) return code;
    if (Code code = session.Open(names, "estab_name.dat", kModuleEstabName, kStepEstabName)) return code;
    unsigned char bytes[4];
    // Offsets are four bytes wide, so name number 5 is read at byte 20. The unsigned cast comes
    // first to avoid sign extension to 64 bits.
    std::uint64_t at = std::uint64_t { static_cast<std::uint32_t>(nameNumber) } * 4;
    if (Code code = offsets.ReadExact(at, bytes, sizeof bytes, kModuleEstabName, kStepEstabName)) return code;
    return ReadNameAt(names, LoadU32(bytes), kEstabNameMax, name, kModuleEstabName, kStepEstabName);
}

} // namespace geodex
