/*
 * Fetches names from a name file and looks one up by binary search, going through a second file
 * that holds only offsets in name order. Each probe of the search costs two reads, one for the
 * offset and one for the name through the single-name reader, and nothing is kept between calls.
 */
#include "NameReader.h"

#include "Sjis.h"

#include <cstring>
#include <vector>

namespace geodex {

Code ReadNameAt(
    const IndexFile& file, std::uint64_t offset, std::size_t max, std::string* name, Module module, Step step)
{
    // The extra byte gives a name of exactly max bytes room to show its NUL.
    std::vector<char> buffer(max + 1);
    std::size_t got = 0;
    if (Code code = file.ReadAt(offset, buffer.data(), buffer.size(), &got, module, step)) return code;
    if (got == 0) return MakeCode(module, step, kReasonRead);
    std::string_view text(buffer.data(), got);
    if (auto nul = text.find('\0'); nul != std::string_view::npos)
        text = text.substr(0, nul);
    else
        text = text.substr(0, CutLength(text, max));
    name->assign(text);
    return kSuccess;
}

Code FindSortedName(const IndexFile& offsets, std::uint64_t entries, const IndexFile& names,
    std::string_view name, std::size_t max, Module module, Step step, std::int64_t* position,
    std::uint32_t* offset)
{
    *position = -1;
    std::int64_t lo = 0;
    // Signed, so that zero entries give hi = -1 and the loop never starts.
    std::int64_t hi = static_cast<std::int64_t>(entries) - 1;
    while (lo <= hi) {
        std::int64_t mid = (lo + hi) / 2;
        unsigned char bytes[4];
        if (Code code = offsets.ReadExact(static_cast<std::uint64_t>(mid) * 4, bytes, 4, module, step))
            return code;
        std::string stored;
        if (Code code = ReadNameAt(names, LoadU32(bytes), max, &stored, module, step)) return code;
        // Compares bytes as unsigned values, so the offsets must be sorted in that order.
        int order = std::string_view(stored).compare(name);
        if (order == 0) {
            *position = mid;
            *offset = LoadU32(bytes);
            return kSuccess;
        }
        if (order < 0)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    // A missing name is still success: *position stays -1 and *offset is not written.
    return kSuccess;
}

void CopyToField(std::string_view text, char* field, std::size_t fieldSize)
{
    if (fieldSize == 0) return;
    std::size_t length = CutLength(text, fieldSize - 1);
    std::memcpy(field, text.data(), length);
    field[length] = '\0';
}

} // namespace geodex
