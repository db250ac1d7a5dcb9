// Sizes, names and piece arithmetic of the index files. All integers are 32-bit little
// endian; many files come in blocks of 128 records.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace geodex {

constexpr std::uint32_t kBlockRecords = 128;

// Longest names as read: level names, establishment names, names of the level-1 listing.
constexpr std::size_t kLevelNameMax = 127;
constexpr std::size_t kEstabNameMax = 103;
constexpr std::size_t kFirstLevelNameMax = 99;

// Address records: six level ids, latitude, longitude; pieces of 4,194,304 records.
constexpr std::size_t kAddressRecordSize = 32;
constexpr std::size_t kAddressKeySize = 24;
constexpr std::uint64_t kRecordsPerPiece = 4194304;
constexpr std::uint64_t kRecordBlocksPerPiece = kRecordsPerPiece / kBlockRecords;

// Position entries: longitude, latitude, id; pieces of 86,016 blocks.
constexpr std::size_t kEntrySize = 12;
constexpr std::size_t kEntryBlockBytes = kEntrySize * kBlockRecords;
constexpr std::uint64_t kEntryBlocksPerPiece = 86016;
constexpr std::uint64_t kEntriesPerPiece = kEntryBlocksPerPiece * kBlockRecords;

// Establishment records: name number, latitude, longitude.
constexpr std::size_t kEstabRecordSize = 12;
// Name-info entries: name number, establishment id.
constexpr std::size_t kNameInfoSize = 8;

inline std::string PieceName(const char* format, std::uint64_t piece)
{
    char name[64];
    std::snprintf(name, sizeof name, format, static_cast<unsigned long long>(piece));
    return name;
}

inline std::string AddressPieceName(std::uint64_t piece)
{
    return PieceName("addr_piece%02llu.srt", piece);
}

inline std::string PositionPieceName(std::uint64_t piece)
{
    return PieceName("lonlat_piece%02llu.dat", piece);
}

inline std::string LevelNameFile(int level)
{
    return "addr_addr" + std::to_string(level) + ".dat";
}

inline std::string LevelIdFile(int level)
{
    return "addr_addr" + std::to_string(level) + ".idx";
}

// "addr_addr12" for two levels up to "addr_addr12345" for five.
inline std::string PrefixIndexBase(int levels)
{
    std::string name = "addr_addr";
    for (int i = 1; i <= levels; ++i)
        name += static_cast<char>('0' + i);
    return name;
}

} // namespace geodex
