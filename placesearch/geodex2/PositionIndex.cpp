/*
 * Finds the stretch of the longitude-sorted index that a longitude range covers, then hands out
 * its entries one at a time. Each end of the range is found by its own descent through three
 * levels of block extremes to an entry block, where every step picks one value and so names the
 * block to read next. The resulting positions are what the scanner takes; it keeps one file open
 * and one block in memory, so neighbouring positions cost no further reads.
 */
#include "PositionIndex.h"

#include "IndexLayout.h"

#include <string>

namespace geodex {

namespace {

constexpr std::size_t kLookupValues = 256;

enum class Side { First, Last };

const char* IndexBase(DataKind kind)
{
    return kind == DataKind::Address ? "addr_lonlat" : "estab_lonlat";
}

// The file and offset of entry block b: address pieces of 86,016 blocks, or one file.
std::string EntryFile(DataKind kind, std::uint64_t block, std::uint64_t* offset)
{
    if (kind == DataKind::Estab) {
        *offset = block * kEntryBlockBytes;
        return "estab_lonlat.dat";
    }
    *offset = (block % kEntryBlocksPerPiece) * kEntryBlockBytes;
    // With 86,016 blocks to a piece, block 86,017 is the second block of piece 1, at offset
    // kEntryBlockBytes.
    return PositionPieceName(block / kEntryBlocksPerPiece);
}

// First: the first value >= bound, else the last one. Last: the last value <= bound, else 0.
std::uint64_t Pick(const std::vector<std::uint32_t>& values, Side side, std::uint32_t bound)
{
    // For values 10, 20, 30, First with bound 15 and Last with bound 25 both give index 1; First
    // with bound 35 falls back to index 2. values must not be empty for First, as size() - 1 would
    // wrap.
    if (side == Side::First) {
        for (std::size_t i = 0; i < values.size(); ++i)
            if (values[i] >= bound) return i;
        return values.size() - 1;
    }
    for (std::size_t i = values.size(); i-- > 0;)
        if (values[i] <= bound) return i;
    return 0;
}

// Reads up to 256 values of a level, or the longitudes of up to 256 entries at level 0.
Code ReadLevel(const IndexSession& session, Side side, int level, std::uint64_t block, Step step,
    std::vector<std::uint32_t>* values)
{
    values->clear();
    std::string name;
    std::uint64_t offset = 0;
    // An entry begins with its longitude, so stepping by the entry size and loading four bytes
    // reads just the longitudes.
    std::size_t width = level == 0 ? kEntrySize : 4;
    if (level == 0) {
        name = EntryFile(session.Kind(), block, &offset);
    } else {
        name = std::string(IndexBase(session.Kind())) + (side == Side::First ? ".il" : ".is")
            + std::to_string(level);
        offset = block * kBlockRecords * 4;
    }
    IndexFile file;
    if (Code code = session.Open(file, name, kModulePosition, step)) return code;
    std::vector<unsigned char> bytes(kLookupValues * width);
    std::size_t got = 0;
    Code code = file.ReadAt(offset, bytes.data(), bytes.size(), &got, kModulePosition, step);
    // Only a failed seek is passed on. After another read failure values stays empty and the
    // caller sees an empty block.
    if (ReasonOf(code) == kReasonSeek) return code;
    for (std::size_t i = 0; code == kSuccess && (i + 1) * width <= got; ++i)
        values->push_back(LoadU32(bytes.data() + i * width));
    return kSuccess;
}

Code Descend(const IndexSession& session, Side side, std::uint32_t bound, std::int64_t* position)
{
    Step step = side == Side::First ? kStepFirstPosition : kStepLastPosition;
    std::uint64_t block = 0;
    std::vector<std::uint32_t> values;
    // The index picked at one level is the block to read at the next. With R = kBlockRecords,
    // picks 1, 0, 2, 5 give position ((1 * R + 0) * R + 2) * R + 5.
    for (int level = 3; level >= 0; --level) {
        if (Code code = ReadLevel(session, side, level, block, step, &values)) return code;
        if (values.empty() && side == Side::First) {
            *position = -1;
            return kSuccess;
        }
        // Only Last gets here without values, and it goes on with index 0.
        std::uint64_t index = values.empty() ? 0 : Pick(values, side, bound);
        block = block * kBlockRecords + index;
    }
    *position = static_cast<std::int64_t>(block);
    return kSuccess;
}

} // namespace

Code LookupWindow(const IndexSession& session, std::uint32_t lo, std::uint32_t hi, Window* window)
{
    // Entries at 10 and 30 with the range 15 to 25 give first = 1 and last = 0, so first > last
    // means nothing lies between. If every longitude is below lo, first names the last entry.
    if (Code code = Descend(session, Side::First, lo, &window->first)) return code;
    // window->last is not written in this case, so first has to be tested before last is used.
    if (window->first < 0) return kSuccess;
    return Descend(session, Side::Last, hi, &window->last);
}

// Keeps a reference to the session, which must outlive the scanner.
EntryScanner::EntryScanner(const IndexSession& session, Step step)
    : m_session(session)
    , m_step(step)
{
}

Code EntryScanner::LoadBlock(std::uint64_t block)
{
    std::uint64_t offset = 0;
    std::string name = EntryFile(m_session.Kind(), block, &offset);
    std::uint64_t piece = m_session.Kind() == DataKind::Address ? block / kEntryBlocksPerPiece : 0;
    if (piece != m_filePiece) {
        // Forgets the old piece before opening, so that after a failed open the next load tries
        // again instead of taking the file for the right one.
        m_filePiece = UINT64_MAX;
        if (Code code = m_session.Open(m_file, name, kModulePosition, m_step)) return code;
        m_filePiece = piece;
    }
    m_bytes.resize(kEntryBlockBytes);
    std::size_t got = 0;
    if (Code code = m_file.ReadAt(offset, m_bytes.data(), m_bytes.size(), &got, kModulePosition, m_step))
        return code;
    // Drops an incomplete entry at the end of the data, leaving a whole number of entries.
    m_bytes.resize(got - got % kEntrySize);
    m_block = block;
    return kSuccess;
}

Code EntryScanner::Get(std::int64_t position, PositionEntry* entry)
{
    // position must not be negative: the cast would turn the -1 of an empty window into a huge
    // number.
    auto p = static_cast<std::uint64_t>(position);
    if (p / kBlockRecords != m_block)
        if (Code code = LoadBlock(p / kBlockRecords)) return code;
    std::size_t at = (p % kBlockRecords) * kEntrySize;
    // Catches positions past the end of a short last block.
    if (at + kEntrySize > m_bytes.size()) return MakeCode(kModulePosition, m_step, kReasonRead);
    entry->longitude = LoadU32(m_bytes.data() + at);
    entry->latitude = LoadU32(m_bytes.data() + at + 4);
    entry->id = LoadU32(m_bytes.data() + at + 8);
    return kSuccess;
}

} // namespace geodex
