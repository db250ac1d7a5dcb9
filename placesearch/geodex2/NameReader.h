// Names stored NUL-terminated at byte offsets of the name files.
#pragma once

#include "IndexFile.h"

#include <string>
#include <string_view>

namespace geodex {

// Reads the name at offset of an open name file: up to its NUL, at most max bytes (a
// longer one is cut on a character boundary). No data at the offset is a read failure.
Code ReadNameAt(const IndexFile& file, std::uint64_t offset, std::size_t max, std::string* name,
    Module module, Step step);

// Binary search of a file of uint32 name offsets sorted by name (entries of them) over
// its name file: *position is the entry holding name, -1 when none does; *offset its offset.
Code FindSortedName(const IndexFile& offsets, std::uint64_t entries, const IndexFile& names,
    std::string_view name, std::size_t max, Module module, Step step, std::int64_t* position,
    std::uint32_t* offset);

// Copies text into a fixed field, cut on a character boundary to leave room for the NUL.
void CopyToField(std::string_view text, char* field, std::size_t fieldSize);

} // namespace geodex
