/*
 * Checks the program's braille ASCII table against liblouis's display table, by dot index and
 * through the frame's conversion of keys to characters.
 */
#include <gtest/gtest.h>

#include "BrailleAsciiTable.h"
#include "DotKeys.h"
#include "MainFrame.h"
#include "tivtest.h"

namespace {

using namespace tiv::brlkey;

TEST(BrailleAsciiTable, EveryDotPatternAsLiblouisShowsIt)
{
    std::map<int, char> louis = tiv::test::ReadBrailleDisplayTable(BRF_TABLE);
    ASSERT_EQ(louis.size(), 64u);
    for (const auto& [bits, c] : louis) {
        const UINT key = sampletest::KeyOfDots(bits);
        // The other keys of a chord change nothing.
        for (UINT extra : { 0u, Space, Enter, Backspace }) {
            int index = sample::BrailleKeyDotIndex(key | extra);
            ASSERT_GE(index, 0);
            ASSERT_LT(index, 64);
            EXPECT_EQ(sample::BrailleAsciiTable[index], char16_t(c)) << "key " << key;
            // The blank is left out: the table has a character for it, but the frame returns 0 for
            // a key without dots.
            if (bits != 0) {
                EXPECT_EQ(CMainFrame::KeyToCharacter(key | extra), char16_t(c)) << "key " << key;
            }
        }
    }
    // The terminator follows the 64 patterns.
    EXPECT_EQ(sample::BrailleAsciiTable[64], u'\0');
    for (UINT key : { 0u, Space, Enter, Backspace, ScrollUp })
        EXPECT_EQ(CMainFrame::KeyToCharacter(key), 0) << "no dot: no character";
}

} // namespace
