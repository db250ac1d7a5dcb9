/*
 * Answers two questions about addresses given level by level: which names come next, and where a
 * full address lies. Names are first resolved to ids, which serve as keys into files sorted by
 * those ids. Three index levels narrow the key to one block, and from there the code either scans
 * forward for children or looks for the exact record. Both paths share the descent and differ in
 * how it treats an equal key.
 */
#include "LevelSearch.h"

#include "AddressRecords.h"
#include "IndexLayout.h"
#include "NameReader.h"

namespace geodex {

namespace {

constexpr std::size_t kDescentRecords = kBlockRecords + 1;

// A multi-level index of id records (".ix3" .. ".ix1" over a sorted record file).
struct KeyedIndex {
    std::string base; // "addr_addr12" .. "addr_addr12345", or "addr_addr" for the records
    std::size_t recordSize; // bytes of one index record
};

// Orders a record against the key id by id, as signed numbers, and returns -1, 0 or 1 from the
// record's side. With a count smaller than the ids in the record this is a prefix match: ids 3, 7,
// 9 equal the key 3, 7.
int CompareIds(const unsigned char* record, const std::int32_t* key, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        std::int32_t id = LoadI32(record + 4 * i);
        if (id != key[i]) return id < key[i] ? -1 : 1;
    }
    return 0;
}

// Walks .ix3, .ix2, .ix1 to the block of the record file to scan from. With passEqual the
// first record above the key counts, else the first at or above. *ended when a lower
// level starts above the key.
Code DescendToBlock(const IndexSession& session, const KeyedIndex& index, const std::int32_t* key,
    std::size_t count, bool passEqual, std::uint64_t* block, bool* ended, Step step)
{
    *block = 0;
    *ended = false;
    // Room for 129 records, a block and the first record of the next. If all 129 pass, j - 1 is
    // 128 and the descent moves on to that next block.
    std::vector<unsigned char> bytes(kDescentRecords * index.recordSize);
    for (int level = 3; level >= 1; --level) {
        IndexFile file;
        if (Code code = session.Open(file, index.base + ".ix" + std::to_string(level), kModuleLevel, step))
            return code;
        std::size_t got = 0;
        if (Code code = file.ReadAt(*block * kBlockRecords * index.recordSize, bytes.data(), bytes.size(),
                &got, kModuleLevel, step))
            return code;
        std::size_t read = got / index.recordSize;
        std::size_t j = 0;
        while (j < read) {
            int order = CompareIds(bytes.data() + j * index.recordSize, key, count);
            // For firsts 10, 20, 30 and key 20, passEqual stops at j = 2 and picks child 1, which
            // starts at 20. Without it j is 1 and child 0 is picked, because matches for a prefix
            // may already begin at the end of the block before.
            if (order > 0 || (order == 0 && !passEqual)) break;
            ++j;
        }
        // Block 0 is exempt, since a key below the very first record still has to be scanned for
        // from the start. The caller must look at *ended before using *block.
        if (*block != 0 && j == 0) {
            *ended = true;
            return kSuccess;
        }
        *block = *block * kBlockRecords + (j < 2 ? 0 : j - 1);
    }
    return kSuccess;
}

// Reads block b of the address records; *got = 0 past the last piece's end. *missing when
// the piece file is not there.
Code ReadRecordBlock(const IndexSession& session, std::uint64_t block, std::vector<unsigned char>* bytes,
    std::size_t* got, bool* missing, Step step)
{
    IndexFile piece;
    *missing = false;
    // A piece holds 32768 blocks, so block 32769 is block 1 of piece 1, at byte 4096. The open
    // failure is returned along with *missing, which leaves it to the caller whether that is an
    // error or the end of the data.
    if (Code code
        = session.Open(piece, AddressPieceName(block / kRecordBlocksPerPiece), kModuleLevel, step)) {
        *missing = true;
        return code;
    }
    bytes->resize(kBlockRecords * kAddressRecordSize);
    std::uint64_t offset = (block % kRecordBlocksPerPiece) * kBlockRecords * kAddressRecordSize;
    return piece.ReadAt(offset, bytes->data(), bytes->size(), got, kModuleLevel, step);
}

// Reads one block of a sorted record file; an open file is kept for the next block.
class BlockSource {
public:
    virtual ~BlockSource() = default;
    // *got = 0 ends the scan normally.
    virtual Code Read(std::uint64_t block, std::vector<unsigned char>* bytes, std::size_t* got) = 0;
};

class PrefixBlocks : public BlockSource {
public:
    // A constructor cannot return a code, so a failed open is kept in m_open and handed out by
    // Read.
    PrefixBlocks(const IndexSession& session, const std::string& name, std::size_t recordSize)
        : m_recordSize(recordSize)
    {
        m_open = session.Open(m_file, name, kModuleLevel, kStepPrefixScan);
    }
    Code Read(std::uint64_t block, std::vector<unsigned char>* bytes, std::size_t* got) override
    {
        if (m_open) return m_open;
        // The buffer stays at full block size even after a short read; *got tells how many bytes
        // are valid.
        bytes->resize(kBlockRecords * m_recordSize);
        return m_file.ReadAt(
            block * bytes->size(), bytes->data(), bytes->size(), got, kModuleLevel, kStepPrefixScan);
    }

private:
    IndexFile m_file;
    std::size_t m_recordSize;
    Code m_open;
};

// The address records over their pieces: a piece that is not there after one was read
// ends the scan.
class RecordBlocks : public BlockSource {
public:
    explicit RecordBlocks(const IndexSession& session)
        : m_session(session)
    {
    }
    Code Read(std::uint64_t block, std::vector<unsigned char>* bytes, std::size_t* got) override
    {
        bool missing = false;
        Code code = ReadRecordBlock(m_session, block, bytes, got, &missing, kStepPrefixScan);
        // When the last piece is exactly full, the next block falls into a piece that does not
        // exist, and that is the normal end. Before any successful read the same failure is a real
        // error and is passed on.
        if (missing && m_readOne) {
            *got = 0;
            return kSuccess;
        }
        m_readOne = m_readOne || code == kSuccess;
        return code;
    }

private:
    // Held by reference, so the session must outlive this object.
    const IndexSession& m_session;
    bool m_readOne = false;
};

// Scans records from a block on: records equal to the key in their first count ids give
// their next id as a child, whose name is read from the child level's name file.
Code ScanChildren(const IndexSession& session, BlockSource& source, std::size_t recordSize,
    std::uint64_t block, const std::vector<std::int32_t>& key, std::vector<LevelNameItem>* items)
{
    // The key length also fixes the child level: two ids given means names come from level 3.
    std::size_t count = key.size();
    IndexFile names;
    if (Code code
        = session.Open(names, LevelNameFile(static_cast<int>(count) + 1), kModuleLevel, kStepChildName))
        return code;
    // Remembered so that the not-found test looks at this scan alone and not at items the caller
    // already had.
    std::size_t before = items->size();
    std::vector<unsigned char> bytes;
    for (;; ++block) {
        std::size_t got = 0;
        if (Code code = source.Read(block, &bytes, &got)) return code;
        // Less than one whole record means the data has run out, which ends the scan with success.
        if (got < recordSize) return kSuccess;
        for (std::size_t at = 0; at + recordSize <= got; at += recordSize) {
            int order = CompareIds(bytes.data() + at, key.data(), count);
            // The descent may start one block early, so smaller records are expected and skipped.
            if (order < 0) continue;
            // Records are sorted, so no match can follow. It is not-found just when this scan
            // added nothing.
            if (order > 0)
                return items->size() == before ? MakeCode(kModuleLevel, kStepPrefixScan, kReasonNotFound)
                                               : kSuccess;
            // The child id follows the matched ids: byte 8 for two ids, or byte 20 for five, the
            // last id before the position in an address record.
            std::int32_t child = LoadI32(bytes.data() + at + 4 * count);
            std::string name;
            if (Code code = ReadNameAt(names, static_cast<std::uint32_t>(child), kLevelNameMax, &name,
                    kModuleLevel, kStepChildName))
                return code;
            items->push_back({ child, std::move(name) });
        }
    }
}

// Level 1 has no parent to search by, so its whole id file is listed in stored order. A block
// shorter than 128 ids ends the listing.
Code ListFirstLevel(const IndexSession& session, std::vector<LevelNameItem>* items)
{
    IndexFile ids;
    IndexFile names;
    if (Code code = session.Open(ids, LevelIdFile(1), kModuleLevel, kStepFirstLevelList)) return code;
    if (Code code = session.Open(names, LevelNameFile(1), kModuleLevel, kStepFirstLevelList)) return code;
    unsigned char bytes[4 * kBlockRecords];
    for (std::uint64_t offset = 0;; offset += sizeof bytes) {
        std::size_t got = 0;
        if (Code code = ids.ReadAt(offset, bytes, sizeof bytes, &got, kModuleLevel, kStepFirstLevelList))
            return code;
        for (std::size_t at = 0; at + 4 <= got; at += 4) {
            std::int32_t id = LoadI32(bytes + at);
            std::string name;
            if (Code code = ReadNameAt(names, static_cast<std::uint32_t>(id), kFirstLevelNameMax, &name,
                    kModuleLevel, kStepFirstLevelList))
                return code;
            items->push_back({ id, std::move(name) });
        }
        if (got < sizeof bytes) return kSuccess;
    }
}

} // namespace

// Resolves a level name by binary search over the level's sorted offsets. The id is the offset of
// the name in the name file, not its rank in the search, which is why ReadNameAt can take an id
// directly.
Code LevelIdOf(const IndexSession& session, int level, std::string_view name, std::int32_t* id)
{
    IndexFile ids;
    std::uint64_t size = 0;
    // Tested before the open, whose failure would otherwise be reported as a size error.
    if (!session.HasFolder()) return MakeCode(kModuleLevel, kStepNoFolder, kReasonOpen);
    if (session.Open(ids, LevelIdFile(level), kModuleLevel, kStepLevelIdSize) || !ids.Size(&size))
        return MakeCode(kModuleLevel, kStepLevelIdSize, kReasonSize);
    IndexFile names;
    if (Code code = session.Open(names, LevelNameFile(level), kModuleLevel, kStepLevelIdSearch)) return code;
    std::int64_t position = -1;
    std::uint32_t offset = 0;
    if (Code code = FindSortedName(
            ids, size / 4, names, name, kLevelNameMax, kModuleLevel, kStepLevelIdSearch, &position, &offset))
        return code;
    if (position < 0) return MakeCode(kModuleLevel, kStepLevelIdSearch, kReasonNotFound);
    *id = static_cast<std::int32_t>(offset);
    return kSuccess;
}

// Lists the children of a prefix of 0 to 5 ids. One to four ids use a prefix file one level deeper
// than the key: two ids read "addr_addr123" with records of 12 bytes. Five ids use the address
// records themselves, whose index entries hold the 24-byte key while the scanned records take 32
// bytes with the position.
Code ListNextLevel(
    const IndexSession& session, const std::vector<std::int32_t>& ids, std::vector<LevelNameItem>* items)
{
    std::size_t k = ids.size();
    if (k == 0) return ListFirstLevel(session, items);
    bool records = k == 5;
    KeyedIndex index = records ? KeyedIndex { "addr_addr", kAddressKeySize }
                               : KeyedIndex { PrefixIndexBase(static_cast<int>(k) + 1), 4 * (k + 1) };
    std::uint64_t block = 0;
    bool ended = false;
    if (Code code = DescendToBlock(session, index, ids.data(), k, false, &block, &ended, kStepPrefixDescent))
        return code;
    // No record has this prefix; the list stays empty and the call succeeds.
    if (ended) return kSuccess;
    if (records) {
        RecordBlocks source(session);
        return ScanChildren(session, source, kAddressRecordSize, block, ids, items);
    }
    PrefixBlocks source(session, index.base + ".srt", index.recordSize);
    return ScanChildren(session, source, index.recordSize, block, ids, items);
}

// Finds the number of the record that has exactly these six ids. The descent lets equal keys pass,
// so it lands on the last block starting at or below the key, and searching that single block is
// enough.
Code FindRecord(const IndexSession& session, const LevelIds& ids, std::uint32_t* number)
{
    std::uint64_t block = 0;
    bool ended = false;
    if (Code code = DescendToBlock(session, { "addr_addr", kAddressKeySize }, ids.data(), 6, true, &block,
            &ended, kStepRecordDescent))
        return code;
    if (ended) return MakeCode(kModuleLevel, kStepRecordDescent, kReasonNotFound);
    std::vector<unsigned char> bytes;
    std::size_t got = 0;
    bool missing = false;
    if (Code code = ReadRecordBlock(session, block, &bytes, &got, &missing, kStepRecordBlock)) return code;
    if (got == 0) return MakeCode(kModuleLevel, kStepRecordBlock, kReasonRead);
    for (std::size_t i = 0; (i + 1) * kAddressRecordSize <= got; ++i) {
        if (CompareIds(bytes.data() + i * kAddressRecordSize, ids.data(), 6) == 0) {
            *number = static_cast<std::uint32_t>(block * kBlockRecords + i);
            return kSuccess;
        }
    }
    return MakeCode(kModuleLevel, kStepRecordBlock, kReasonNotFound);
}

Code NextLevelAddr(const char* const (&levels)[5], GeodexResult2* list)
{
    IndexSession session;
    std::vector<std::int32_t> ids;
    for (const char* level : levels) {
        // The first null ends the prefix, and names after it are ignored. The ids found so far
        // give the level of the next name.
        if (!level) break;
        std::int32_t id = 0;
        if (Code code = LevelIdOf(session, static_cast<int>(ids.size()) + 1, level, &id)) return code;
        ids.push_back(id);
    }
    std::vector<LevelNameItem> items;
    Code code = ListNextLevel(session, ids, &items);
    // Items are handed over before the code is returned, so a listing that fails midway still
    // delivers the names read up to then.
    for (LevelNameItem& item : items)
        list->Append(std::move(item));
    return code;
}

Code PosByLevelAddr(const char* const (&levels)[6], GeodexResult* result)
{
    IndexSession session;
    LevelIds ids;
    for (int i = 0; i < 6; ++i) {
        // Checked in level order together with the lookups, so an unknown level 2 name is reported
        // before a missing level 4.
        if (!levels[i]) return MakeCode(kModuleLevel, kStepLevelNames, kReasonFewLevels);
        if (Code code = LevelIdOf(session, i + 1, levels[i], &ids[i])) return code;
    }
    std::uint32_t number = 0;
    if (Code code = FindRecord(session, ids, &number)) return code;
    // The result is first written here; an earlier failure leaves it as the caller passed it.
    return FillFromRecord(session, number, result);
}

} // namespace geodex
