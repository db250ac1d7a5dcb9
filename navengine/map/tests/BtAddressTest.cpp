/*
 * Runs ParseBtAddress over a table of texts and compares both its result and the number it leaves
 * behind. Leading blanks are skipped, then twelve hex digits in either case are needed, followed
 * by the end of the text or a blank. A second test covers wide character text and null arguments.
 */
#include "BtAddress.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    // The value counts on failure too, since digits read before the stop are kept: eleven digits
    // ending in 1 give result 0 and value 0x1.
    const char16_t* text;
    int result;
    uint64_t value;
};

TEST(BtAddressTest, Table)
{
    const Case cases[] = {
        { u"00000000001F", 1, 0x1F },
        { u"00000000001f", 1, 0x1F },
        { u"0123456789aB", 1, 0x0123456789AB },
        { u"FFFFFFFFFFFF", 1, 0xFFFFFFFFFFFF },
        { u"  00000000001F", 1, 0x1F },
        { u"00000000001F ", 1, 0x1F },
        { u"00000000001F trailing words", 1, 0x1F },
        { u"\t00000000001F", 0, 0 }, // only blanks are skipped
        { u"00:00:00:00:00:1F", 0, 0 }, // stops at the first colon, keeping "00"
        { u"00 00 00 00 00 1F", 0, 0 },
        { u"00000000001", 0, 0x1 },
        { u"00000000001F0", 0, 0x1F },
        { u"00000000001F:", 0, 0x1F },
        { u"0000000000G1", 0, 0 },
        { u"", 0, 0 },
        { u"   ", 0, 0 },
        // Full-width digits and letters are not address digits.
        { u"00000000001\uFF26", 0, 0x1 },
        { u"\uFF10\uFF10\uFF10\uFF10\uFF10\uFF10\uFF10\uFF10\uFF10\uFF10\uFF11\uFF26", 0, 0 },
    };
    for (const Case& c : cases) {
        // No row expects this number, so a call that leaves the output unwritten fails even where
        // 0 is expected.
        uint64_t value = 0xDEAD;
        EXPECT_EQ(ParseBtAddress(nullptr, c.text, &value), c.result);
        EXPECT_EQ(value, c.value);
    }
}

TEST(BtAddressTest, WideCharTextAndMissingArguments)
{
    uint64_t value = 0;
    EXPECT_EQ(ParseBtAddress(nullptr, L" 0000000000A0", &value), 1);
    EXPECT_EQ(value, 0xA0u);
    EXPECT_EQ(ParseBtAddress(nullptr, static_cast<const char16_t*>(nullptr), &value), 0);
    EXPECT_EQ(ParseBtAddress(nullptr, u"00000000001F", nullptr), 0);
}

} // namespace
