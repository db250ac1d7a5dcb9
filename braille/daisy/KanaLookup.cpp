/*
 * Finds the kana for the braille cells at one position, using keys and an index built from the
 * kana table at compile time. Each key holds a row's braille upper-cased with its length, and the
 * index groups the keys by first cell. FindKana then tries just the group of the cell at the
 * position, in table order.
 */
#include "KanaLookup.h"

#include "BackTranslation.h"
#include "BrailleCells.h"
#include "FirstCellIndex.h"
#include "KanaTable.h"

#include <array>

namespace daisy {
namespace {

// Rows 0 and 1, the two marks alone, are never looked up.
constexpr std::size_t kFirstLookupRow = 2;
constexpr std::size_t kLookupRows = std::size(kKanaTable) - kFirstLookupRow;

// A row's braille upper-cased as the lines are, with its length.
struct KanaKey {
    char braille[4] = {};
    std::size_t cells = 0;
    std::string_view kana;
};

constexpr std::array<KanaKey, kLookupRows> kKanaKeys = [] {
    std::array<KanaKey, kLookupRows> keys {};
    for (std::size_t i = 0; i < kLookupRows; ++i) {
        const KanaRow& row = kKanaTable[kFirstLookupRow + i];
        for (; row.braille[keys[i].cells] != '\0'; ++keys[i].cells)
            keys[i].braille[keys[i].cells] = UpperCell(row.braille[keys[i].cells]);
        keys[i].kana = row.kana;
    }
    return keys;
}();

constexpr FirstCellIndex<kLookupRows> kKanaIndex(
    kKanaKeys, [](const KanaKey& key) { return key.braille[0]; });

} // namespace

KanaMatch FindKana(std::string_view line, std::size_t pos)
{
    if (pos >= line.size()) return {};
    for (std::uint16_t entry : kKanaIndex.EntriesFor(line[pos])) {
        const KanaKey& key = kKanaKeys[entry];
        // The first match wins, so ">" gives ﾖ from row 12 and never ﾖ's small form from row 153.
        if (CellsAt(line, pos, { key.braille, key.cells })) return { key.kana, key.cells };
    }
    return {};
}

int CountBrailleTable()
{
    std::size_t rows = 0;
    // Stops at row 167, so the result, 168, counts the "$$$" row too.
    while (rows < std::size(kKanaTable) && std::string_view(kKanaTable[rows].kana) != "$$$")
        ++rows;
    return static_cast<int>(rows + 1);
}

} // namespace daisy
