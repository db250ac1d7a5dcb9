// The text header of a .dic file: decimal fields, each followed by "_", checked before use.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace taclex {

struct DicHeader {
    int headerLength = 0;
    int k = 0;
    int serial = 0;
    int field4 = 0;
    int field5 = 0;
    int cellsPerBlock = 0;
    int recordCount = 0;
    int recordWidth = 0;
    int field10 = 0;
    int searchMode = 0;
    std::vector<int> groupCounts;
    std::vector<int> initials; // character code of each group's initial
    std::u16string values; // the 64 trailing values, each plus 10, that nothing reads

    int BlockBytes() const { return cellsPerBlock / 4 * 3; }
};

// The header length (field 1) from the file's first 10 bytes; -1 when they hold no field 1.
int DicHeaderLength(std::string_view first10);

// Parses a whole header of a file of fileSize bytes. False, with a reason, when a field is
// missing or the counts, widths or sizes would lead outside the file.
bool ParseDicHeader(std::string_view header, std::uint64_t fileSize, DicHeader& out, std::string& why);

} // namespace taclex
