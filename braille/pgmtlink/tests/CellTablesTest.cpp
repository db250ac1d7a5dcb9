// The cell tables against liblouis's North American braille ASCII table, read in the
// dot layout of each display family.
#include "CellTables.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace pgmtlink {

namespace {

// liblouis's "display <character> <dots>" lines: character to dot numbers.
std::map<char, std::string> ReadDisplayTable(const std::string& path)
{
    std::map<char, std::string> dots;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string opcode, character, numbers;
        // Comments, blank lines, other opcodes and lines of fewer than three words are passed
        // over. A file that cannot be opened gives an empty map, which the size check in the test
        // catches.
        if (!(words >> opcode >> character >> numbers) || opcode != "display") continue;
        // The table escapes the space and the backslash, as neither could stand as a plain word
        // there.
        if (character == "\\s")
            character = " ";
        else if (character == "\\\\")
            character = "\\";
        EXPECT_EQ(character.size(), 1u) << line;
        dots[character[0]] = numbers;
    }
    return dots;
}

// Dot numbers as a cell; "0" is the empty cell.
int Cell(const std::string& numbers, const int (&bitOfDot)[6])
{
    int cell = 0;
    for (char dot : numbers)
        if (dot >= '1' && dot <= '6') cell |= bitOfDot[dot - '1'];
    return cell;
}

TEST(CellTables, AreTheBrailleAsciiOfLiblouis)
{
    const std::map<char, std::string> table = ReadDisplayTable(LIBLOUIS_BRF_TABLE);
    ASSERT_EQ(table.size(), 64u) << LIBLOUIS_BRF_TABLE;
    // Bit of dots 1 to 6 in each layout. Dots 125 make 0x01 + 0x02 + 0x10 = 0x13 in kLow, 0xC4 in
    // kHigh and 0x32 in kPattern.
    constexpr int kLow[6] = { 0x01, 0x02, 0x04, 0x08, 0x10, 0x20 };
    constexpr int kHigh[6] = { 0x80, 0x40, 0x20, 0x08, 0x04, 0x02 };
    constexpr int kPattern[6] = { 0x20, 0x10, 0x08, 0x04, 0x02, 0x01 };
    for (const auto& [character, numbers] : table) {
        // Keeps the index within 0 to 63. With 64 different characters in the map, these bounds
        // also mean that the whole range is covered.
        ASSERT_GE(character, 0x20);
        ASSERT_LE(character, 0x5F);
        const std::size_t index = static_cast<std::size_t>(character - 0x20);
        EXPECT_EQ(AsciiToCell[index], Cell(numbers, kLow)) << character;
        EXPECT_EQ(BrailleAsciiToDotsHigh[index], Cell(numbers, kHigh)) << character;
        // This table goes the other way, from cell to character, so the cell is the index.
        EXPECT_EQ(DotsToBrailleAscii[static_cast<std::size_t>(Cell(numbers, kPattern))], character)
            << character;
        // 0x60 to 0x7F must read as 0x40 to 0x5F: 'a' (0x61) gives the cell of 'A' (0x41).
        // Characters below 0x40 are tried as they are.
        const auto lower = static_cast<std::uint8_t>(character >= 0x40 ? character + 0x20 : character);
        EXPECT_EQ(TextCell(lower, AsciiToCell), AsciiToCell[index]) << character;
    }
    for (int byte : { 0x00, 0x1F, 0x80, 0xC1, 0xFF })
        EXPECT_EQ(TextCell(static_cast<std::uint8_t>(byte), AsciiToCell), 0) << byte;
}

} // namespace

} // namespace pgmtlink
