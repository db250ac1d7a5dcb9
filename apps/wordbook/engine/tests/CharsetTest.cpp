// The engine's JIS X 0208 and Shift-JIS conversions against the web programs' one.
#include "LexTestSupport.h"

#include "JapaneseCharsets.h"

namespace lextest {
namespace {

TEST(Charsets, EveryCodeBothWaysAsTheWebCharsets)
{
    for (int row = 0x21; row <= 0x7E; ++row)
        for (int cell = 0x21; cell <= 0x7E; ++cell) {
            const auto code = static_cast<std::uint16_t>(row << 8 | cell);
            const std::uint16_t sjis = lex::Engine::cdjis2sjis(code);
            unsigned char lead = static_cast<unsigned char>(sjis >> 8),
                          trail = static_cast<unsigned char>(sjis);
            // This check has to come before SjisPairToJis, which overwrites lead and trail with
            // the JIS code.
            ASSERT_EQ(lex::Engine::cdsjis2jis(lead, trail), code) << std::hex << code;
            SjisPairToJis(lead, trail);
            ASSERT_EQ(lead << 8 | trail, code) << std::hex << code;
        }
    // Code 0 becomes two blanks, and a code outside rows and cells 0x21 to 0x7E becomes two
    // question marks. 0x2120 and 0x7E7F miss the cell range by one, 0x7F21 the row range.
    EXPECT_EQ(lex::Engine::cdjis2sjis(0x0000), 0x2020);
    for (std::uint16_t outside : { 0x0001, 0x2120, 0x7E7F, 0x7F21, 0xA121, 0xFFFF })
        EXPECT_EQ(lex::Engine::cdjis2sjis(outside), 0x3F3F) << std::hex << outside;
}

} // namespace
} // namespace lextest
