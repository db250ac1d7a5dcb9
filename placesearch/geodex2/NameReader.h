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

// Copies text into a fixed field, cut on a character boundary to leave room for the NUL.
void CopyToField(std::string_view text, char* field, std::size_t fieldSize);

} // namespace geodex
