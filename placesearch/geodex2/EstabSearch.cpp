/*
 * Finds establishments whose stored name equals the given one. A binary search turns the name into
 * its number, three index levels narrow down where that number's entries begin, and a forward scan
 * gathers their establishment ids. Each id is then resolved to its record and name for the result
 * list. The steps depend on the name-info entries being sorted by name number.
 */
#include "EstabSearch.h"

#include "EstabRecords.h"
#include "IndexLayout.h"
#include "NameReader.h"

#include <vector>

namespace geodex {

namespace {

// One block of 128 values plus the first value of the next block.
constexpr std::size_t kDescentValues = kBlockRecords + 1;

// Binary search of the sorted name offsets: the name number, or -1.
Code FindNameNumber(const IndexSession& session, std::string_view name, std::int64_t* number)
{
    *number = -1;
    // Checked first so that an unset folder is reported as such and not as a failed size query.
    if (!session.HasFolder()) return MakeCode(kModuleEstabName, kStepNoFolder, kReasonOpen);
    IndexFile offsets;
    std::uint64_t size = 0;
    if (session.Open(offsets, "estab_name.idx", kModuleEstabName, kStepEstabNameSize) || !offsets.Size(&size))
        return MakeCode(kModuleEstabName, kStepEstabNameSize, kReasonSize);
    IndexFile names;
    if (Code code = session.Open(names, "estab_name.dat", kModuleEstabName, kStepEstabNameSearch))
        return code;
    std::uint32_t offset = 0;
    // The file is a plain array of 4-byte offsets, so size / 4 is the number of names.
    return FindSortedName(offsets, size / 4, names, name, kEstabNameMax, kModuleEstabName,
        kStepEstabNameSearch, number, &offset);
}

// .ix3 to .ix1: the block of the name-info entries to scan from; the bare 1 when a level
// holds 129 values below the name number.
Code DescendNameInfo(const IndexSession& session, std::int32_t number, std::uint64_t* block)
{
    *block = 0;
    for (int level = 3; level >= 1; --level) {
        IndexFile file;
        if (Code code = session.Open(file, "estab_name_info.ix" + std::to_string(level), kModuleEstabName,
                kStepEstabNameInfoDescent))
            return code;
        unsigned char bytes[4 * kDescentValues];
        std::size_t got = 0;
        if (Code code = file.ReadAt(*block * kBlockRecords * 4, bytes, sizeof bytes, &got, kModuleEstabName,
                kStepEstabNameInfoDescent))
            return code;
        std::size_t read = got / 4;
        std::size_t j = 0;
        // Counts the values below the number, then steps back one. For number 50 and values 10,
        // 30, 50, 70, j is 2 and block 1 is taken, the one that starts at 30, because entries for
        // 50 may already begin at its end.
        while (j < read && LoadI32(bytes + 4 * j) < number)
            ++j;
        if (j == kDescentValues) return kNotFound;
        *block = *block * kBlockRecords + (j < 2 ? 0 : j - 1);
    }
    return kSuccess;
}

// The establishment ids of the name number, in entry order.
Code CollectIds(
    const IndexSession& session, std::int32_t number, std::uint64_t block, std::vector<std::uint32_t>* ids)
{
    IndexFile file;
    if (Code code = session.Open(file, "estab_name_info.srt", kModuleEstabName, kStepEstabNameInfoScan))
        return code;
    unsigned char bytes[kNameInfoSize * kBlockRecords];
    // Entries of one name number can run over a block boundary, so the scan goes on until a larger
    // number or a short read.
    for (std::uint64_t offset = block * sizeof bytes;; offset += sizeof bytes) {
        std::size_t got = 0;
        if (Code code
            = file.ReadAt(offset, bytes, sizeof bytes, &got, kModuleEstabName, kStepEstabNameInfoScan))
            return code;
        for (std::size_t at = 0; at + kNameInfoSize <= got; at += kNameInfoSize) {
            std::int32_t entry = LoadI32(bytes + at);
            // Entries are sorted, so nothing after a larger number can match.
            if (entry > number) return kSuccess;
            if (entry == number) ids->push_back(LoadU32(bytes + at + 4));
        }
        if (got < sizeof bytes) return kSuccess;
    }
}

} // namespace

Code EstabByName(std::string_view name, GeodexResult3* list)
{
    IndexSession session(DataKind::Estab);
    std::int64_t number = -1;
    if (Code code = FindNameNumber(session, name, &number)) return code;
    if (number < 0) return kSuccess;
    auto nameNumber = static_cast<std::int32_t>(number);
    std::uint64_t block = 0;
    if (Code code = DescendNameInfo(session, nameNumber, &block)) return code;
    // Ids are gathered completely before any record is read, so a failure up to here leaves the
    // list untouched. A failure in the loop below keeps the items appended so far.
    std::vector<std::uint32_t> ids;
    ids.reserve(4);
    if (Code code = CollectIds(session, nameNumber, block, &ids)) return code;
    for (std::uint32_t id : ids) {
        EstabRecord record;
        if (Code code = ReadEstabRecord(session, id, &record)) return code;
        std::string stored;
        if (Code code = ReadEstabName(session, record.nameNumber, &stored)) return code;
        list->Append({ "", std::move(stored), record.latitude * 0.000001, record.longitude * 0.000001 });
    }
    return kSuccess;
}

} // namespace geodex
