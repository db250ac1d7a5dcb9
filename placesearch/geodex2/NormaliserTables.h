// The normaliser's tables and word lists, parsed from the CP932 bytes that the build makes
// out of data/NormaliserTables.tsv.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace geodex {

struct NormaliserTables {
    // The table lines as characters, for the tests.
    std::vector<std::string> table1From; // one-byte characters
    std::vector<std::string> table1To; // their two-byte replacements
    std::vector<std::string> table2From; // two-byte characters
    std::vector<std::string> table2To;
    std::vector<std::string> keFollowers; // characters after which ガ is read as ケ
    std::vector<std::string> separators; // words dropped before a level name, in test order
    std::vector<std::string> noFollowers; // what may follow a dropped の or ノ
    std::vector<std::string> numberSeparators;
    std::vector<std::string> prefectures;

    // Lookups made from the lines above: the first entry of a character wins.
    std::array<std::string, 256> oneByte; // replacement of a one-byte character, or ""
    std::vector<std::pair<std::uint16_t, std::uint16_t>> twoByte; // sorted by the first
    std::vector<std::uint16_t> keFollowerCodes; // sorted
};

// The build's CP932 bytes of the tables.
std::string_view NormaliserTableBytes();

// Splits the lines into the lists; the separator words are appended to noFollowers.
NormaliserTables ParseNormaliserTables(std::string_view cp932);

// The tables of the build, parsed once.
const NormaliserTables& Tables();

} // namespace geodex
