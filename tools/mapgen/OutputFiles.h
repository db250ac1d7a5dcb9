// Writing the generated files: host files with their folders, Shift-JIS text, CSV lines with
// CR LF, and the seeded shuffle of rows and records.
#pragma once

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace mapgen {

// Writes the bytes, making the folders on the way; false with a message on failure.
bool WriteFile(const std::filesystem::path& path, std::string_view bytes, std::string& error);

// Shift-JIS bytes of a text.
std::string Sjis(std::u16string_view text);
// At most max bytes of the Shift-JIS text, never half a character.
std::string SjisPrefix(std::u16string_view text, std::size_t max);

// Fields joined by commas, ended by CR LF.
std::string CsvLine(const std::vector<std::string>& fields);

// Reorders items with the seed when shuffle is set; leaves them as they are otherwise.
template <class T> void MaybeShuffle(std::vector<T>& items, bool shuffle, std::uint32_t seed)
{
    if (!shuffle) return;
    std::mt19937 engine(seed);
    for (std::size_t i = items.size(); i > 1; --i)
        std::swap(items[i - 1], items[engine() % i]);
}

} // namespace mapgen
