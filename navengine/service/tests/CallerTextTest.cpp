// Texts into the caller's fixed buffers: CP932, cut between characters, always ended.
#include "CallerText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace nve {

namespace {

// size counts bytes and includes the closing NUL, so the most text that fits is size - 1 bytes.
struct Case {
    std::u16string text;
    std::size_t size;
    std::string expected;
};

TEST(CallerText, CutsBetweenCharactersAndEndsWithNul)
{
    // "ONHAND" with size 7 just fits: six bytes and the NUL. 北北東 is six bytes too, so size 5
    // leaves four bytes for text and keeps two characters; size 4 leaves three, and the half
    // character is dropped.
    const Case cases[] = {
        { u"ONHAND", 64, "ONHAND" },
        { u"ONHAND", 7, "ONHAND" },
        { u"ONHAND", 6, "ONHAN" },
        { u"ONHAND", 1, "" },
        { u"北北東", 7, "\x96\x6b\x96\x6b\x93\x8c" },
        { u"北北東", 6, "\x96\x6b\x96\x6b" }, // the last character would lose its NUL
        { u"北北東", 5, "\x96\x6b\x96\x6b" },
        { u"北北東", 4, "\x96\x6b" },
        { u"aｱ北", 5, "a\xb1\x96\x6b" }, // half-width kana is one byte
        { u"aｱ北", 4, "a\xb1" },
        { u"", 1, "" },
    };
    for (const Case& c : cases) {
        char buffer[80];
        // The filler shows how far the copy wrote. The buffer must be longer than the largest size
        // in the table, 64, because buffer[c.size] is read below.
        std::memset(buffer, 0x7F, sizeof buffer);
        CopyToCaller(buffer, c.size, c.text);
        EXPECT_EQ(std::string(buffer), c.expected) << c.size;
        EXPECT_LT(std::strlen(buffer), c.size);
        EXPECT_EQ(buffer[c.size], 0x7F) << "nothing written past the size";
    }
    char untouched = 0x7F;
    // With size 0 there is no room even for the NUL, so nothing may be written.
    CopyToCaller(&untouched, 0, u"x");
    EXPECT_EQ(untouched, 0x7F);
    CopyToCaller(nullptr, 10, u"x");
}

TEST(CallerText, ReadsCallerTextUpToALimit)
{
    EXPECT_EQ(FromCaller("\x96\x6b\x90\xbc", 10), u"北西");
    EXPECT_EQ(FromCaller("abcdef", 3), u"abc");
    EXPECT_EQ(FromCaller(nullptr, 3), u"");
}

} // namespace

} // namespace nve
