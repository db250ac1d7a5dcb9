/*
 * Tests the mapping between six-dot braille key codes and ASCII characters in both directions.
 * Fixed rows pin down single values, then two loops run over the 63 chords and the printable
 * characters, so a missing or doubled entry shows up.
 */
#include <gtest/gtest.h>

#include "tivctrl.h"

namespace {

using namespace tiv::brlkey;

struct Row {
    UINT key;
    char16_t ch;
};

// Spot rows of the table, key codes built from the dot bits.
constexpr Row kRows[] = {
    { Dot1, u'a' },
    { Dot1 | Dot2, u'b' },
    { Dot1 | Dot3 | Dot5 | Dot6, u'z' },
    { Dot2, u'1' },
    { Dot3 | Dot5 | Dot6, u'0' },
    { Dot4, u'@' },
    { Dot2 | Dot3 | Dot4 | Dot6, u'!' },
    { Dot5, u'"' },
    { Dot6, u',' },
    { Dot4 | Dot5 | Dot6, u'_' },
    { Dot1 | Dot2 | Dot5 | Dot6, u'\\' },
    { Dot1 | Dot2 | Dot3 | Dot4 | Dot5 | Dot6, u'=' },
};

TEST(BrailleAscii, SpotRows)
{
    for (const Row& r : kRows) {
        EXPECT_EQ(tiv::BrailleKeyToAscii(r.key), r.ch) << r.key;
        EXPECT_EQ(tiv::AsciiToBrailleKey(r.ch), r.key) << static_cast<int>(r.ch);
    }
    EXPECT_EQ(tiv::BrailleKeyToAscii(44), u'f'); // a menu hot key of the programs
    EXPECT_EQ(tiv::BrailleKeyToAscii(234), u'y');
}

TEST(BrailleAscii, EveryChordRoundTrips)
{
    std::u16string seen;
    // Each bit of cell selects one dot, so 5 (bits 0 and 2) gives Dot1 | Dot3. Building the key
    // from the constants keeps the loop free of their numeric values.
    for (int cell = 1; cell < 64; ++cell) {
        UINT key = 0;
        const UINT bits[6] = { Dot1, Dot2, Dot3, Dot4, Dot5, Dot6 };
        for (int dot = 0; dot < 6; ++dot)
            if (cell & (1 << dot)) key |= bits[dot];
        char16_t ch = tiv::BrailleKeyToAscii(key);
        ASSERT_NE(ch, 0) << key;
        EXPECT_EQ(tiv::AsciiToBrailleKey(ch), key) << key;
        // A character already seen would mean two chords share it, and the way back could then
        // reach just one of them.
        EXPECT_EQ(seen.find(ch), std::u16string::npos) << "two chords give " << static_cast<int>(ch);
        seen += ch;
    }
}

// The 94 characters fit on 63 chords because 31 of them share a cell: 26 capitals with their small
// letters, and five signs with five others.
TEST(BrailleAscii, EveryPrintableCharacterRoundTrips)
{
    for (char16_t ch = u'!'; ch <= u'~'; ++ch) {
        UINT key = tiv::AsciiToBrailleKey(ch);
        ASSERT_NE(key, 0u) << static_cast<int>(ch);
        char16_t back = tiv::BrailleKeyToAscii(key);
        if (ch >= u'A' && ch <= u'Z')
            EXPECT_EQ(back, ch + 0x20);
        else if (ch >= u'`' && ch <= u'~' && !(ch >= u'a' && ch <= u'z'))
            EXPECT_EQ(back, ch - 0x20); // "`{|}~" share the cells of "@[\]^"
        else
            EXPECT_EQ(back, ch);
    }
}

TEST(BrailleAscii, CommandKeysAndOutsideCharactersHaveNoMapping)
{
    // 0 means no mapping, also for a dot pressed together with Space or Backspace.
    for (UINT key : { 0u, Space, Backspace, Enter, ScrollUp, ScrollDown, Space | Dot1, Backspace | Dot1 })
        EXPECT_EQ(tiv::BrailleKeyToAscii(key), 0) << key;
    for (char16_t ch : { u' ', u'\t', u'\x7f', u'あ', u'\0' })
        EXPECT_EQ(tiv::AsciiToBrailleKey(ch), 0u) << static_cast<int>(ch);
}

} // namespace
