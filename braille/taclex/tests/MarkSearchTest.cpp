// Mark lists and the search for their patterns.
#include "MarkSearch.h"

#include <gtest/gtest.h>

namespace taclex {
namespace {

TEST(MarkSearch, ListsAsStored)
{
    EXPECT_TRUE(ParseMarkList(u" 7#").empty()) << "no \"a\": no pattern";
    // An "a" ends a pattern and is not part of it. The "#" after the last "a" is never ended and
    // so is dropped.
    EXPECT_EQ(ParseMarkList(u"#4/a 99 a#"), (MarkList { u"#4/", u" 99 " }));
    const MarkList& german = MarkListFor(16, 1);
    ASSERT_EQ(german.size(), 32u);
    EXPECT_EQ(german.front(), u";ADJ4");
    EXPECT_EQ(german[24], u"7;I7");
    EXPECT_EQ(german.back(), u"7VIII7");
    const MarkList& french = MarkListFor(18, 1);
    ASSERT_EQ(french.size(), 22u);
    EXPECT_EQ(french[0], u"63333");
    EXPECT_EQ(french[1], u" IT[4");
    EXPECT_EQ(french.back(), u" [N%4");
    EXPECT_EQ(MarkListFor(3, 3), (MarkList { u"_8", u"_\"X", u"_>3" }));
    EXPECT_EQ(MarkListFor(5, 4).front(), u"#z(/");
    EXPECT_EQ(MarkListFor(6, 4).front(), u"#y/");
    for (int kind : { 13, 27, 29, 31, 33, 34, 0, 35, -1 })
        EXPECT_TRUE(MarkListFor(kind, 1).empty()) << kind;
    // The levels go up to 4; a level above that gives an empty list and not an error.
    EXPECT_TRUE(MarkListFor(2, 5).empty());
}

TEST(MarkSearch, Patterns)
{
    // The marks start at 2, 10, 15, 20, 25 and 31. The letter in "#A/" counts as a digit and the 7
    // in "#7/" does not, so "#y/" matches at 10, 15 and 25 but passes over 20.
    const std::u16string_view text = u"AB #A4 CD #(/E #7/F #A/G #X/H  _*7END";
    EXPECT_EQ(FindMark(text, u" #x4 ", 0), 2);
    // The search begins behind the start, so a mark at the start itself isn't found again.
    // Returning the start means that nothing was found.
    EXPECT_EQ(FindMark(text, u" #x4 ", 2), 2) << "none after 2: the start stays";
    EXPECT_EQ(FindMark(text, u"#y/", 0), 10) << "y: not a #, _ or digit";
    EXPECT_EQ(FindMark(text, u"#y/", 15), 25);
    // The "(" at 10 is excluded here, which makes "#7/" at 15 the first match.
    EXPECT_EQ(FindMark(text, u"#z(/", 0), 15) << "z(: not a #, a digit or (";
    EXPECT_EQ(FindMark(text, u"#(/", 0), 10);
    EXPECT_EQ(FindMark(text, u"", 4), 4);
    EXPECT_EQ(FindMark(text, u"AB", 0), 0) << "a mark at 0 is never found";
    const MarkList list = ParseMarkList(u"#y/a_*7a");
    // With several patterns the nearest match of any of them counts: "#y/" gives 10, 15 and 25,
    // "_*7" gives 31.
    EXPECT_EQ(FindNextMark(text, list, 0), 10);
    EXPECT_EQ(FindNextMark(text, list, 15), 25);
    EXPECT_EQ(FindNextMark(text, list, 25), 31);
    EXPECT_EQ(FindNextMark(text, list, 31), 31);
    EXPECT_EQ(FindPreviousMark(text, list, 31), 25);
    EXPECT_EQ(FindPreviousMark(text, list, 25), 15);
    EXPECT_EQ(FindPreviousMark(text, list, 10), 10) << "no mark before the first";
    EXPECT_EQ(FindPreviousMark(u"", list, 0), 0);
}

} // namespace
} // namespace taclex
