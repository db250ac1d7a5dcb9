/*
 * Turns one list of dot numbers per character into two character-to-cell tables and one
 * pattern-to-character table. The layouts differ only in the six bit values that Cell combines, so
 * a change to a character's dots reaches all three tables. TextCell is the lookup step for text
 * and brings a byte into the tables' range first.
 */
#include "CellTables.h"

#include <string_view>

namespace pgmtlink {

namespace {

// The dots of each braille ASCII character, space to underscore.
constexpr std::string_view kDots[64] = {
    "", "2346", "5", "3456", "1246", "146", "12346", "3", // space ! " # $ % & '
    "12356", "23456", "16", "346", "6", "36", "46", "34", // ( ) * + , - . /
    "356", "2", "23", "25", "256", "26", "235", "2356", // 0-7
    "236", "35", "156", "56", "126", "123456", "345", "1456", // 8 9 : ; < = > ?
    "4", "1", "12", "14", "145", "15", "124", "1245", // @ A-G
    "125", "24", "245", "13", "123", "134", "1345", "135", // H-O
    "1234", "12345", "1235", "234", "2345", "136", "1236", "2456", // P-W
    "1346", "13456", "1356", "246", "1256", "12456", "45", "456", // X Y Z [ \ ] ^ _
};

// Where dots 1 to 6 go in each layout.
constexpr std::uint8_t kLowBits[6] = { 0x01, 0x02, 0x04, 0x08, 0x10, 0x20 };
// Bits 0x10 and 0x01 are left out because dots 7 and 8 use them, so a character alone never looks
// marked.
constexpr std::uint8_t kHighBits[6] = { 0x80, 0x40, 0x20, 0x08, 0x04, 0x02 };
constexpr std::uint8_t kPatternBits[6] = { 0x20, 0x10, 0x08, 0x04, 0x02, 0x01 };

constexpr std::uint8_t Cell(std::string_view dots, const std::uint8_t (&bits)[6])
{
    std::uint8_t cell = 0;
    for (char dot : dots)
        cell |= bits[dot - '1'];
    return cell;
}

constexpr std::array<std::uint8_t, 64> Table(const std::uint8_t (&bits)[6])
{
    std::array<std::uint8_t, 64> table {};
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = Cell(kDots[i], bits);
    return table;
}

constexpr std::array<char, 64> Inverse()
{
    std::array<char, 64> table {};
    // The 64 dot patterns all differ, so each slot is filled exactly once: C is dots 1 and 4,
    // pattern 0x24, and slot 0x24 gets 0x43.
    for (std::size_t i = 0; i < table.size(); ++i)
        table[Cell(kDots[i], kPatternBits)] = static_cast<char>(0x20 + i);
    return table;
}

} // namespace

const std::array<std::uint8_t, 64> AsciiToCell = Table(kLowBits);
const std::array<std::uint8_t, 64> BrailleAsciiToDotsHigh = Table(kHighBits);
const std::array<char, 64> DotsToBrailleAscii = Inverse();

std::uint8_t TextCell(std::uint8_t byte, const std::array<std::uint8_t, 64>& table)
{
    // The fold has to come before the range check: 0x61 becomes 0x41 and reads entry 0x21, dot 1.
    if (byte >= 0x60 && byte <= 0x7F) byte -= 0x20;
    if (byte < 0x20 || byte > 0x5F) return 0;
    return table[byte - 0x20];
}

} // namespace pgmtlink
