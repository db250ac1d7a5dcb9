// Random marked-up entries of every kind at widths 10 to 40: every line consumes text, paging
// back with 12 visits the lines that paging on with 10 found, in reverse, and any sequence
// of commands and requests ends.
#include "DicIndex.h"

#include "tivtest.h"

#include <gtest/gtest.h>

#include <random>
#include <string_view>

namespace taclex {
namespace {

using tiv::test::Utf8;

// The markup of all kinds, and text around it.
constexpr std::u16string_view kCodes[] = { u"# ", u"##", u"#1 ", u",# ", u",#", u"#/", u"#2/", u"#4/", u"#6/",
    u"#7/", u"#-/", u"#[/", u"#5/", u"#(/", u"#/(", u"#K/", u"#/K", u"#Q/", u"#/Q", u"#*/", u"#/*", u"#O/",
    u"#</", u"#L/", u"#/L", u"#=/", u"#]/", u"#%/", u"#:/", u"#/:", u"#3/", u"#/3", u"#?/", u"#/?", u"#_R",
    u"_R", u"_S2", u"_S4", u"_*7", u"_*", u"_7", u"_8", u"_P4", u"_\"X", u"_>3", u"33O ", u"8#", u"0 ",
    u"99 ", u" 4", u";2 8", u";2 ", u"#=", u"#8", u"#;", u"55", u";8", u";0", u"30 ", u"==", u" #(/", u" #*/",
    u"#A", u"#1", u"7#C7", u"#L/7=@M37" };

// Codes that act differently at the start of a line.
constexpr std::u16string_view kLineStartCodes[]
    = { u"#7/", u"#-/", u"#[/", u"#4/", u"#5/", u"#(/", u"_", u" 4", u";2 " };

// Builds an entry of codes and words up to a drawn length of 0 to 399. The last piece may run past
// that length, and the entry may also be empty or a lone line-start code.
std::u16string RandomEntry(std::mt19937& random)
{
    std::u16string entry;
    if (random() % 2) entry = kLineStartCodes[random() % std::size(kLineStartCodes)];
    const std::size_t length = random() % 400;
    while (entry.size() < length) {
        if (random() % 5 < 2) {
            entry += kCodes[random() % std::size(kCodes)];
            continue;
        }
        // Three words in four have 1 to 9 signs and the rest 1 to 40, so some are longer than a
        // narrow line. Two signs in three are letters; the others are any of the 64 cells from the
        // blank to "_", which can form codes by chance.
        for (int n = 1 + static_cast<int>(random() % (random() % 4 ? 9 : 40)); n > 0; --n)
            entry += static_cast<char16_t>(random() % 3 ? u'A' + random() % 26 : u' ' + random() % 64);
        if (random() % 3) entry += u' ';
    }
    return entry;
}

// A failed ASSERT leaves only this helper and the test runs on, so the loops that call it need
// bounds of their own.
void ExpectLineConsumed(const DicIndex& index)
{
    ASSERT_GE(index.lineStart, 0);
    ASSERT_LE(index.linePos, index.textLength);
    // At the end of the text there is nothing to consume, as with an empty entry, where both
    // positions are 0.
    if (index.lineStart < index.textLength) {
        ASSERT_GT(index.linePos, index.lineStart) << "a line that consumes nothing";
    }
}

TEST(DisplayProperty, PagingBothWaysAndCommandsEnd)
{
    std::mt19937 random(tiv::test::Seed());
    // One state serves all 400 rounds, so whatever one entry leaves in it is there when the next
    // entry, often of another kind and width, is shown.
    SharedDisplayState shared;
    for (int round = 0; round < 400; ++round) {
        const int dicNo = 1 + static_cast<int>(random() % 35);
        const int width = 10 + static_cast<int>(random() % 31);
        const std::u16string entry = RandomEntry(random);
        DicIndex index(u"\\flashdisk\\taclex\\none.dic", dicNo, width, &shared);
        index.displayMode = random() % 8 == 0 ? 1 : 0;
        SCOPED_TRACE("kind " + std::to_string(dicNo) + " width " + std::to_string(width) + " mode "
            + std::to_string(index.displayMode) + " entry \"" + Utf8(entry) + "\"");
        index.PrepareEntry(CString(entry));
        ExpectLineConsumed(index);

        // The two lists run in parallel, and their first element is the line that PrepareEntry
        // shows.
        std::vector<int> starts { index.lineStart };
        std::vector<CString> lines { index.line };
        // Lines that each consume a sign can start at no more than textLength + 1 places: a text
        // of 3 has starts 0, 1, 2 and 3. The loop may store one start more, which lets the ASSERT
        // after it fail instead of the loop running forever.
        while (starts.size() <= static_cast<std::size_t>(index.textLength) + 1) {
            const CString line = index.DisplayString(10);
            ExpectLineConsumed(index);
            // On the last line, command 10 leaves the start where it was, and that ends the walk.
            if (index.lineStart == starts.back()) break;
            starts.push_back(index.lineStart);
            lines.push_back(line);
        }
        ASSERT_LE(starts.size(), static_cast<std::size_t>(index.textLength) + 1) << "10 never stopped";
        // The walk back begins on the last line, so each 12 must show the element before. It ends
        // on the first line, from which 14 then has to jump to the last.
        for (std::size_t i = starts.size() - 1; i > 0; --i) {
            const CString line = index.DisplayString(12);
            ASSERT_EQ(index.lineStart, starts[i - 1]);
            ASSERT_EQ(line, lines[i - 1]) << "the same line both ways";
        }
        index.DisplayString(14);
        EXPECT_EQ(index.lineStart, starts.back());

        constexpr int kCommands[] = { 10, 11, 12, 13, 14, 25, 26, 27, 28, 29, 30, 31, 32, 33 };
        for (int step = 0; step < 60; ++step) {
            if (random() % 6 == 0) {
                const int request = random() % 2 ? 34 + static_cast<int>(random() % 2) : 38;
                // The positions run from -2 to width + 1, so some lie off either end of the line.
                // Half the requests use one position twice; in the others the second may come
                // before the first.
                const int from = static_cast<int>(random() % (width + 4)) - 2;
                index.SearchOnArrow(
                    request, from, random() % 2 ? from : static_cast<int>(random() % (width + 4)) - 2);
                // After a request only the start of the line is checked, not how much text the
                // line consumes.
                ASSERT_GE(index.lineStart, 0);
                ASSERT_LE(index.lineStart, index.textLength);
                continue;
            }
            index.DisplayString(kCommands[random() % std::size(kCommands)]);
            ExpectLineConsumed(index);
        }
    }
}

} // namespace
} // namespace taclex
