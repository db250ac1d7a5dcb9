// The three cell tables against liblouis's braille-ASCII display table (en-us-brf.dis),
// read as the oracle: "display <character> <dots>" per cell.
#include "CellTables.h"

#include <gtest/gtest.h>
#include <map>

#include "tivtest.h"

namespace {

TEST(CellTables, EqualLibloiusBrailleAscii)
{
    std::map<int, char> oracle = tiv::test::ReadBrailleDisplayTable(LOU_BRF_TABLE);
    ASSERT_EQ(oracle.size(), 64u) << LOU_BRF_TABLE;
    for (const auto& [bits, character] : oracle) {
        SCOPED_TRACE(testing::Message() << "dots " << bits << " '" << character << "'");
        EXPECT_EQ(pgmt::CellToAscii[bits], character);
        EXPECT_EQ(pgmt::AsciiToCell[character - 0x20], bits);
        EXPECT_EQ(pgmt::CellByte(character), 0xA0 + bits);
        if (bits == 0) continue;
        // The BMT dot byte of these dots: dots 1-3 in bits 4-6, dots 4-6 in bits 0-2.
        int byte = ((bits & 0x07) << 4) | (bits >> 3);
        EXPECT_EQ(pgmt::DotByteToAscii[pgmt::DotByteIndex(byte)], character);
    }
}

} // namespace
