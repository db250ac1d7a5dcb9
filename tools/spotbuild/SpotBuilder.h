// Builds the spot database's column files from a CSV of spots.
//
// CSV lines are "code,latitude,longitude,name": the category code, the position in
// milliseconds of arc (Tokyo datum) and the name in UTF-8; blank lines, lines starting
// with "#" and a header line starting with "code" are skipped. Names are stored in CP932.
// Each category code has its slot (1 to 22: 0 to 21, 99: 22, 23 to 63: itself); slot 64
// holds every spot. Rows of a slot are in descending order of latitude (CSV order among
// equals), lon entries in descending order of longitude (row order among equals), and the
// names are coded with the words of a word list that occur in the slot (at most 31).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace spotbuild {

constexpr int kAllSpotsSlot = 64;
constexpr int kMaxWords = 31;

struct SpotRecord {
    int code = 0;
    std::int32_t lat = 0; // milliseconds of arc
    std::int32_t lon = 0;
    std::string name; // CP932
    int line = 0; // 1-based line of the CSV
};

// The contents of one slot's column files; latlon only for slot 64.
struct SlotFiles {
    std::string lat, lon, name, latlon;
};

// The slot of a category code, -1 for a code that has none.
int SlotOfCode(int code);

// "lat07.dat", "name.dat" (slot 64)...
std::string ColumnFileName(std::string_view column, int slot);

// Parses the CSV (see above); false with the line and reason in error.
bool ParseSpotCsv(std::string_view text, std::vector<SpotRecord>& records, std::string& error);

// One word per line, UTF-8, converted to CP932; blank lines and "#" lines skipped.
std::vector<std::string> ParseWordList(std::string_view text);

// UTF-8 to CP932; false when a character has no CP932 form.
bool Utf8ToCp932(std::string_view utf8, std::string& cp932);

// A name file of the given row texts (CP932, row order), coded with those of the words
// that occur in them, in the word list's order. Equal texts are stored once, in the order
// of their first row.
std::string BuildNameFile(const std::vector<std::string>& rowNames, const std::vector<std::string>& words);

// The files of every slot that has spots, by slot number.
std::map<int, SlotFiles> BuildSpotColumns(
    const std::vector<SpotRecord>& records, const std::vector<std::string>& words);

// Writes the files into a host folder (made when missing) after removing the column
// files of an earlier build; false with the reason in error.
bool WriteSpotDatabase(const std::string& folder, const std::map<int, SlotFiles>& slots, std::string& error);

} // namespace spotbuild
